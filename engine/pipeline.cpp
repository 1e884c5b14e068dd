#include "engine/pipeline.hpp"

#include "engine/error.hpp"
#include "engine/logo.hpp"
#include "engine/manifest.hpp"
#include "engine/package.hpp"
#include "engine/placeholders.hpp"
#include "engine/template_filler.hpp"
#include "engine/xml.hpp"

namespace tessaline::engine {

std::string generateDocument(std::string_view templateBytes, std::string_view formKey,
                             const nlohmann::ordered_json& engineData, const DocumentIdentity& identity,
                             FillOperation fill) {
    EntryMap entries = readPackage(templateBytes);
    const std::string* content = entries.find("content.xml");
    XmlDocument document = parseXml(content ? std::string_view(*content) : std::string_view());
    TemplateFiller filler(document.get(), identity.providerNumbers);
    if (!fill) throw EngineError("unknown template: " + std::string(formKey));
    fill(filler, engineData);

    applyLogo(document.get(), entries, identity);
    entries.set("content.xml", substitutePlaceholders(serializeXml(document), identityPlaceholders(identity)));
    if (const std::string* styles = entries.find("styles.xml"))
        entries.set("styles.xml", substitutePlaceholders(*styles, footerPlaceholders(identity)));

    entries.set("mimetype", std::string(textDocumentMediaType));
    if (const std::string* manifest = entries.find(manifestPath))
        entries.set(manifestPath, setRootMediaType(*manifest, textDocumentMediaType));
    return repackage(entries);
}

}
