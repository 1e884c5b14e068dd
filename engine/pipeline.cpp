#include "engine/pipeline.hpp"

#include "engine/error.hpp"
#include "engine/logo.hpp"
#include "engine/manifest.hpp"
#include "engine/package.hpp"
#include "engine/picture.hpp"
#include "engine/placeholders.hpp"
#include "engine/prepared_template.hpp"
#include "engine/template_filler.hpp"
#include "engine/template_package.hpp"
#include "engine/xml.hpp"

namespace tessaline::engine {

std::string generateDocument(std::string_view templateBytes, std::string_view formKey,
                             const nlohmann::ordered_json& engineData, const DocumentIdentity& identity,
                             FillOperation fill) {
    const std::shared_ptr<const PreparedTemplate> prepared = preparedTemplate(templateBytes);
    EntryMap entries = prepared->entries();
    XmlDocument document = prepared->content();
    TemplateFiller filler(document.get(), identity.providerNumbers);
    if (!fill) throw EngineError("unknown template: " + std::string(formKey));
    fill(filler, engineData);

    for (const Picture& picture : filler.pictures()) addPictureEntry(entries, picture);
    applyLogo(document.get(), entries, identity);
    entries.set("content.xml", substitutePlaceholders(serializeXml(document), identityPlaceholders(identity)));
    // styles.xml is written anew only when the footer changed it; otherwise it is copied as packed.
    const std::string& styles = *entries.find("styles.xml");
    if (std::string footed = substitutePlaceholders(styles, footerPlaceholders(identity)); footed != styles)
        entries.set("styles.xml", std::move(footed));

    entries.set("mimetype", std::string(textDocumentMediaType));
    entries.set(manifestPath, setRootMediaType(*entries.find(manifestPath), textDocumentMediaType));
    checkManifestListsOnlyWhatIsThere(entries);
    return repackage(entries);
}

}
