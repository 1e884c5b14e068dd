#include "engine/placeholders.hpp"

#include "engine/xml.hpp"

namespace tessaline::engine {

namespace {

std::string documentText(std::string_view value) { return escapeXml(xmlSafeText(value)); }

}

PlaceholderMap identityPlaceholders(const DocumentIdentity& identity) {
    return {
        {"{{PRACTICE_NAME_HEADING}}", documentText(identity.name)},
        {"{{PRACTICE_NAME}}", documentText(identity.name)},
        {"{{PRACTICE_ADDRESS}}", documentText(identity.address)},
        {"{{PRACTICE_CONTACT}}", documentText(identity.contact)},
        {"{{DENTIST_NAME}}", documentText(identity.dentist)},
    };
}

PlaceholderMap footerPlaceholders(const DocumentIdentity& identity) {
    return {{"{{PRACTICE_FOOTER}}", documentText(identity.footer)}};
}

std::string substitutePlaceholders(std::string text, const PlaceholderMap& placeholders) {
    std::string result = std::move(text);
    // Each key rewrites into the other buffer; swapping them keeps both allocations for the next key.
    std::string replaced;
    for (const auto& [key, value] : placeholders) {
        if (key.empty()) continue;
        std::size_t found = result.find(key);
        if (found == std::string::npos) continue;
        std::size_t count = 0;
        for (std::size_t at = found; at != std::string::npos; at = result.find(key, at + key.size())) ++count;
        replaced.clear();
        replaced.reserve(result.size() - count * key.size() + count * value.size());
        std::size_t start = 0;
        for (; found != std::string::npos; found = result.find(key, start)) {
            replaced.append(result, start, found - start);
            replaced += value;
            start = found + key.size();
        }
        replaced.append(result, start);
        result.swap(replaced);
    }
    return result;
}

}
