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

namespace {

// A thread writes each content document into the memory its last one used: a text of that size
// is neither grown again nor handed back to the system and faulted in anew.
struct ContentBuffers {
    std::string text;
    std::string spare;
};

ContentBuffers& contentBuffers() {
    thread_local ContentBuffers buffers;
    return buffers;
}

}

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
    ContentBuffers& buffers = contentBuffers();
    serializeXml(document, buffers.text);
    substitutePlaceholders(buffers.text, identityPlaceholders(identity), buffers.spare);
    entries.set("content.xml", std::move(buffers.text));
    // styles.xml is copied as packed unless the footer changes it.
    if (const auto styles = prepared->footedStyles(footerPlaceholders(identity)))
        entries.setPacked("styles.xml", styles->bytes, styles->packed);

    entries.set("mimetype", std::string(textDocumentMediaType));
    entries.set(manifestPath, setRootMediaType(*entries.find(manifestPath), textDocumentMediaType));
    checkManifestListsOnlyWhatIsThere(entries);
    std::string package = repackage(entries);
    buffers.text = entries.release("content.xml");
    return package;
}

}
