/*
 * Reads template packages under set limits and compares their entries with the manifest.
 * templatePackageFindings lists the problems as texts, and checkTemplatePackage turns them into
 * one EngineError. The last two functions work in opposite directions: one removes entries the
 * manifest omits, the other throws for a path it lists but the package lacks. Both need the
 * manifest entry to exist, so run checkTemplatePackage before them.
 */
#include "engine/template_package.hpp"

#include "engine/error.hpp"
#include "engine/manifest.hpp"
#include "engine/template_scan.hpp"
#include "engine/xml.hpp"

#include <set>
#include <string>

namespace tessaline::engine {

namespace {

// Also passed to libxml2 as a C string through data(), so it must stay a view of a whole,
// null-terminated literal.
constexpr std::string_view manifestNamespace = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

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
        // xmlGetNsProp returns a copy the caller owns, so it is freed once the std::string has its
        // own; it is null when the attribute is absent.
        xmlFree(path);
        if (!fullPath.empty() && !fullPath.ends_with("/")) files.insert(fullPath);
    }
    return files;
}

}

EntryMap readTemplatePackage(std::string_view bytes) { return readPackage(bytes, templatePackageLimits); }

std::vector<std::string> templatePackageFindings(const EntryMap& entries) {
    std::vector<std::string> findings;
    for (const std::string_view required :
         {std::string_view("content.xml"), std::string_view("styles.xml"), manifestPath})
        if (!entries.contains(required)) findings.push_back("template has no " + std::string(required));
    // The steps below read the manifest, so they run only when the required parts are there.
    if (!findings.empty()) return findings;
    findings = activeContentFindings(entries, templateElementLimit);
    if (!findings.empty()) return findings;
    const std::set<std::string> listed = listedFiles(*entries.find(manifestPath));
    for (const std::string_view part : {"content.xml", "styles.xml"})
        if (!listed.contains(std::string(part)))
            findings.push_back("the template's manifest does not list " + std::string(part));
    return findings;
}

void checkTemplatePackage(const EntryMap& entries) {
    const std::vector<std::string> findings = templatePackageFindings(entries);
    if (findings.empty()) return;
    // Joins all findings, as in "template has no content.xml; template has no styles.xml".
    std::string text = findings.front();
    for (std::size_t index = 1; index < findings.size(); ++index) text += "; " + findings[index];
    throw EngineError(text);
}

void dropUnlistedEntries(EntryMap& entries) {
    const std::set<std::string> listed = listedFiles(*entries.find(manifestPath));
    entries.removeIf([&](const std::string& name) {
        // Folders are kept by their trailing slash because listedFiles leaves them out and they
        // would otherwise look unlisted.
        return name != "mimetype" && name != manifestPath && !name.ends_with("/") && !listed.contains(name);
    });
}

void checkManifestListsOnlyWhatIsThere(const EntryMap& entries) {
    for (const std::string& path : listedFiles(*entries.find(manifestPath)))
        if (!entries.contains(path)) throw EngineError("the template's manifest lists " + path + ", which it lacks");
}

}
