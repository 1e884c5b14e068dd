#include "engine/template_package.hpp"

#include "engine/error.hpp"
#include "engine/manifest.hpp"
#include "engine/xml.hpp"

#include <set>
#include <string>

namespace tessaline::engine {

namespace {

constexpr std::string_view manifestNamespace = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

bool isXmlPart(std::string_view name) { return name.ends_with(".xml") || name.ends_with(".rdf"); }

// The paths the manifest lists, folders and the package root left out.
std::set<std::string> listedFiles(std::string_view manifest) {
    const XmlDocument document = parseXml(manifest);
    std::set<std::string> files;
    const xmlNode* root = xmlDocGetRootElement(document.get());
    for (xmlNode* entry = root ? root->children : nullptr; entry; entry = entry->next) {
        if (entry->type != XML_ELEMENT_NODE || !entry->ns ||
            std::string_view(reinterpret_cast<const char*>(entry->ns->href)) != manifestNamespace ||
            std::string_view(reinterpret_cast<const char*>(entry->name)) != "file-entry")
            continue;
        xmlChar* path = xmlGetNsProp(entry, reinterpret_cast<const xmlChar*>("full-path"),
                                     reinterpret_cast<const xmlChar*>(manifestNamespace.data()));
        const std::string fullPath = path ? reinterpret_cast<const char*>(path) : "";
        xmlFree(path);
        if (!fullPath.empty() && !fullPath.ends_with("/")) files.insert(fullPath);
    }
    return files;
}

}

void checkTemplatePackage(const EntryMap& entries) {
    for (const std::string_view required :
         {std::string_view("content.xml"), std::string_view("styles.xml"), manifestPath})
        if (!entries.contains(required)) throw EngineError("template has no " + std::string(required));
    for (const auto& [name, bytes] : entries.entries())
        if (isXmlPart(name) && bytes.find("<!DOCTYPE") != std::string::npos)
            throw EngineError("template part " + name + " has a DOCTYPE, which is not allowed");

    const std::set<std::string> listed = listedFiles(*entries.find(manifestPath));
    for (const std::string_view part : {"content.xml", "styles.xml"})
        if (!listed.contains(std::string(part)))
            throw EngineError("the template's manifest does not list " + std::string(part));
}

void checkManifestListsOnlyWhatIsThere(const EntryMap& entries) {
    for (const std::string& path : listedFiles(*entries.find(manifestPath)))
        if (!entries.contains(path)) throw EngineError("the template's manifest lists " + path + ", which it lacks");
}

}
