/*
 * Converts between UTF-8 text and paths by way of char8_t strings, which the standard library
 * takes as UTF-8 on every platform, and builds percent-encoded file URLs.
 */
#include "app/platform/path_text.hpp"

#include <string_view>

namespace tessaline::app {

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string fileUrl(const std::filesystem::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const std::u8string text = path.generic_u8string();
    // A path starting with a drive letter lacks the leading slash, so the URL prefix supplies it.
    std::string url = text.starts_with(u8"/") ? "file://" : "file:///";
    for (char8_t byte : text) {
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') ||
                           std::u8string_view(u8"-._~/:").find(byte) != std::u8string_view::npos;
        if (plain) {
            url += static_cast<char>(byte);
        } else {
            // Each UTF-8 byte is escaped separately: "é" is C3 A9 and becomes "%C3%A9"; a literal
            // "%" becomes "%25".
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 15];
        }
    }
    return url;
}

}
