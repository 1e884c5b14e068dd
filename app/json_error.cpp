/*
 * Cuts the leading bracketed tag off a JSON exception's message; a message without that tag comes
 * back whole.
 */
#include "app/json_error.hpp"

#include <string_view>

namespace tessaline::app {

std::string jsonErrorText(const nlohmann::json::exception& error) {
    std::string_view detail = error.what();
    if (const auto tagEnd = detail.find("] ");
        detail.starts_with("[json.exception") && tagEnd != std::string_view::npos)
        detail.remove_prefix(tagEnd + 2);
    return std::string(detail);
}

}
