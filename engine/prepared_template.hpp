#pragma once

#include "engine/package.hpp"
#include "engine/placeholders.hpp"
#include "engine/xml.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine {

// styles.xml with one footer written in, and packed.
struct FootedStyles {
    PlaceholderMap footer;
    std::string bytes;
    std::shared_ptr<const PackedEntry> packed;
};

// A template read, checked and parsed once, for every document made from it: its entries, each with
// its packed form ready to copy, and its parsed content document.
class PreparedTemplate {
public:
    // Throws EngineError as generation does for a broken template.
    explicit PreparedTemplate(std::string_view templateBytes);

    const std::string& bytes() const { return bytes_; }
    const EntryMap& entries() const { return entries_; }
    // A copy of the content document for one generation to fill.
    XmlDocument content() const;
    // styles.xml with the footer written in, compressed once per footer (every document of one office
    // has the same); null when the footer leaves styles.xml as the template has it.
    std::shared_ptr<const FootedStyles> footedStyles(const PlaceholderMap& footer) const;

private:
    std::string bytes_;
    EntryMap entries_;
    XmlDocument content_;
    // Copying a tree may declare the xml namespace on its source, so copies are made one at a time.
    mutable std::mutex copying_;
    mutable std::mutex footing_;
    // Most recently used first.
    mutable std::vector<std::shared_ptr<const FootedStyles>> footed_;
};

// The prepared form of these template bytes. The last few templates are kept, known by their whole
// bytes: a template file that changed in any way is prepared anew, whatever its path or date.
std::shared_ptr<const PreparedTemplate> preparedTemplate(std::string_view templateBytes);

// Drops every kept template, so that the next document of each is made as the first one is.
void forgetPreparedTemplates();

}
