/*
 * Parses JSON text under a nesting cap that a parser callback enforces as each container opens.
 */
#include "app/json_limits.hpp"

#include <string>

namespace tessaline::app {

nlohmann::ordered_json parseJsonWithinLimits(std::string_view text) {
    using Json = nlohmann::ordered_json;
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        // The outermost container starts at depth 0, so 512 nested levels pass and the 513th
        // throws.
        if (depth >= maxJsonDepth &&
            (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
            throw Json::parse_error::create(
                101, 0, "JSON nested deeper than " + std::to_string(maxJsonDepth) + " levels", nullptr);
        return true;
    };
    return Json::parse(text, limitDepth);
}

}
