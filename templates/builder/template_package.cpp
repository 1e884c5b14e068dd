/*
 * Assembles the files of an ODF text template in memory from a source description and the skeleton
 * files in the templates folder. buildTemplatePackage parses the source, has buildContent fill the
 * placeholders of content.xml and has buildMeta fill meta.xml, then lists the results with fixed
 * files, a logo picture and a thumbnail. buildContent expands the source tree in place before
 * copying it, and buildMeta later reads attributes from that same element, so the source document
 * must outlive both calls. Errors from any step end the build as exceptions.
 */
#include "templates/builder/template_package.hpp"

#include "templates/builder/expand.hpp"
#include "templates/builder/fragment.hpp"
#include "templates/builder/odf_markup.hpp"
#include "templates/builder/png.hpp"
#include "templates/builder/source_tree.hpp"
#include "templates/builder/thumbnail.hpp"

#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>

namespace tessaline::templates {

namespace {

// Stored as the package's mimetype entry. ODF expects the manifest's media type for the package
// root to agree with it.
constexpr std::string_view templateMediaType = "application/vnd.oasis.opendocument.text-template";

// Empty folders office suites keep in a package; listed here so every template has them.
constexpr std::string_view configurationFolders[] = {
    "Configurations2/",           "Configurations2/accelerator/",    "Configurations2/floater/",
    "Configurations2/images/",    "Configurations2/images/Bitmaps/", "Configurations2/menubar/",
    "Configurations2/popupmenu/", "Configurations2/progressbar/",    "Configurations2/statusbar/",
    "Configurations2/toolbar/",   "Configurations2/toolpanel/",
};

// Text and comments beside the element are ignored, but a second element or one of another kind is
// an error. The returned node belongs to `source`.
xmlNode* theTemplate(xmlDoc* source, const std::filesystem::path& file) {
    xmlNode* found = nullptr;
    for (xmlNode* child = xmlDocGetRootElement(source)->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (found || !isSourceElement(child, "template"))
            throw std::runtime_error(file.string() + ": a template source holds one t:template element");
        found = child;
    }
    if (!found) throw std::runtime_error(file.string() + ": no t:template element");
    return found;
}

// Finds the first marker of that name in the skeleton. Callers insert content before it and then
// remove it, as requireFinished would reject a marker left behind.
xmlNode* placeholder(xmlDoc* content, std::string_view name) {
    for (xmlNode* element : descendants(xmlDocGetRootElement(content)))
        if (isSourceElement(element, name)) return element;
    throw std::runtime_error("package/content.xml: no t:" + std::string(name));
}

// Walks the links between declarations rather than the declarations, so the first entry can be cut
// out like any other. Call it only when no node uses the namespace any more, since such nodes
// would point to freed memory.
void dropSourceNamespace(xmlNode* root) {
    for (xmlNs** link = &root->nsDef; *link; link = &(*link)->next) {
        if (reinterpret_cast<const char*>((*link)->href) != sourceNamespace) continue;
        xmlNs* unused = *link;
        *link = unused->next;
        // Detaches the entry from the rest of the list, so that only this one declaration is
        // released.
        unused->next = nullptr;
        xmlFreeNs(unused);
        return;
    }
}

// Comments of the skeleton outside its root element say how it is used; they are not content.
void dropOuterComments(xmlDoc* document) {
    for (xmlNode* node = document->children; node;) {
        xmlNode* next = node->next;
        if (node->type == XML_COMMENT_NODE) removeNode(node);
        node = next;
    }
}

// The sentences a form's document shares with its print: the "texts" object of
// forms/data/<name>.json beside the templates folder, as ${texts.<member>} parameters.
Parameters sharedTexts(const std::filesystem::path& folder, xmlNode* source) {
    Parameters parameters;
    if (!hasPlainAttribute(source, "texts")) return parameters;
    // With the folder "assets/templates" and texts="claim" this reads
    // "assets/forms/data/claim.json".
    const std::filesystem::path file =
        folder.parent_path() / "forms" / "data" / (plainAttribute(source, "texts") + ".json");
    // The last argument turns off parse exceptions. Broken JSON then yields a discarded value,
    // which is no object and ends in the error below that names the file.
    const auto data = nlohmann::json::parse(readFile(file), nullptr, false);
    const auto texts = data.is_object() ? data.find("texts") : data.end();
    if (data.is_discarded() || texts == data.end() || !texts->is_object())
        throw std::runtime_error(file.string() + ": no \"texts\" object");
    for (const auto& [name, value] : texts->items()) {
        // Numbers, lists and nested objects are refused rather than converted, since each member
        // has to stand as text.
        if (!value.is_string()) throw std::runtime_error(file.string() + ": texts." + name + " is no text");
        parameters["texts." + name] = value.get<std::string>();
    }
    return parameters;
}

// Fills the skeleton in a fixed order: styles, body, checkboxes, forms, then clean-up and checks.
// `source` is changed on the way, so it cannot be used for a second build.
engine::XmlDocument buildContent(const std::filesystem::path& folder, xmlNode* source) {
    engine::XmlDocument content = parseDocument(folder / "package" / "content.xml");
    dropOuterComments(content.get());
    // libxml2 writes this value as standalone="yes" in the XML declaration.
    content->standalone = 1;
    xmlNode* root = xmlDocGetRootElement(content.get());

    xmlNode* stylesPlace = placeholder(content.get(), "layout-styles");
    // The attribute is a list separated by white space: styles="letter grid" copies
    // styles/letter.xml and then styles/grid.xml. Without the attribute no sheet is added.
    std::istringstream styleSheets(plainAttribute(source, "styles"));
    for (std::string sheet; styleSheets >> sheet;) {
        const engine::XmlDocument styles = parseFragment(folder / "styles" / (sheet + ".xml"));
        if (xmlNode* first = xmlDocGetRootElement(styles.get())->children) copyBefore(stylesPlace, first);
    }
    removeNode(stylesPlace);

    // Expanded where it was written, so that errors name the source file and line.
    expandBlocks(source, folder / "blocks");
    // Runs on the tree as expandBlocks left it, and before the copy into the content.
    substituteParameters(source, sharedTexts(folder, source));
    expandGrids(source);
    xmlNode* bodyPlace = placeholder(content.get(), "body");
    // The parent is remembered because the placeholder is freed before the checkbox pass needs the
    // body.
    xmlNode* text = bodyPlace->parent;
    if (source->children) copyBefore(bodyPlace, source->children);
    removeNode(bodyPlace);

    const CheckboxLook look = checkboxLookOf(source);
    // Works on the content's body, not on the source, so the controls and their models are created
    // in the document they stay in and the ids are unique across the whole body.
    const std::vector<xmlNode*> models = expandCheckboxes(text, look);
    xmlNode* formsPlace = placeholder(content.get(), "forms");
    // A template without checkboxes gets no office:forms element at all.
    if (!models.empty()) xmlAddPrevSibling(formsPlace, formsElement(content.get(), models, look));
    removeNode(formsPlace);

    normalizeWhiteSpace(root);
    // Must precede dropSourceNamespace, because it reads the namespace of each element and that
    // declaration is freed next.
    requireFinished(root);
    dropSourceNamespace(root);
    return content;
}

std::string buildMeta(const std::filesystem::path& folder, xmlNode* source) {
    engine::XmlDocument meta = parseDocument(folder / "package" / "meta.xml");
    xmlNode* root = xmlDocGetRootElement(meta.get());
    Parameters parameters;
    // All three names are set even if the attribute is absent; the value is then empty.
    for (const char* name : {"title", "subject", "description"}) parameters[name] = plainAttribute(source, name);
    substituteParameters(root, parameters);
    requireFinished(root);
    return engine::serializeXml(meta);
}

}

PackageEntries buildTemplatePackage(const std::filesystem::path& templatesFolder, const std::filesystem::path& source) {
    const engine::XmlDocument sourceDocument = parseFragment(source);
    xmlNode* description = theTemplate(sourceDocument.get(), source);
    const std::filesystem::path package = templatesFolder / "package";

    const engine::XmlDocument content = buildContent(templatesFolder, description);
    const std::string styles = readFile(package / "styles.xml");

    PackageEntries entries;
    // ODF wants the mimetype to be the first entry of the package, so nothing may be added before
    // it.
    entries.emplace_back("mimetype", std::string(templateMediaType));
    // A name ending in a slash with no data stands for a folder.
    for (std::string_view folder : configurationFolders) entries.emplace_back(folder, "");
    entries.emplace_back("Pictures/", "");
    // The Logo frame's picture: without it an office suite refuses the template itself.
    entries.emplace_back("Pictures/userlogo.png", logoPlaceholderPng());
    entries.emplace_back("content.xml", engine::serializeXml(content));
    entries.emplace_back("styles.xml", styles);
    entries.emplace_back("meta.xml", buildMeta(templatesFolder, description));
    entries.emplace_back("settings.xml", readFile(package / "settings.xml"));
    entries.emplace_back("manifest.rdf", readFile(package / "manifest.rdf"));
    entries.emplace_back("Thumbnails/", "");
    // The thumbnail needs the styles as a tree, while the entry above keeps the file's text. The
    // temporary document lives until this statement ends, which covers the call.
    entries.emplace_back("Thumbnails/thumbnail.png",
                         thumbnailPng(content.get(), parseDocument(package / "styles.xml").get()));
    entries.emplace_back("META-INF/", "");
    // The manifest is read from a file and not derived from `entries`, so a change to the list of
    // entries has to be matched there by hand.
    entries.emplace_back("META-INF/manifest.xml", readFile(package / "manifest.xml"));
    return entries;
}

}
