/*
 * Holds the table that maps a method and path to a handler, and the helpers handlers share for
 * reading requests and building answers. A request is looked up in the table, its handler reads
 * the body or query through the parse and require functions, and these throw ApiError when the
 * input does not fit. errorResponseFor turns such an exception into the same {"error": text} JSON
 * that errorResponse builds, so handlers need no error handling of their own before they reply.
 */
#include "app/routes/routes.hpp"

#include "app/json_error.hpp"
#include "app/json_limits.hpp"

#include <charconv>

namespace tessaline::app {

using Json = nlohmann::ordered_json;

void RouteTable::add(std::string method, std::string path, RouteHandler handler, RouteThread thread) {
    // Adding the same method and path again replaces the earlier handler and thread.
    routes_[{std::move(method), std::move(path)}] = {std::move(handler), thread};
}

const RouteHandler* RouteTable::find(const std::string& method, const std::string& path) const {
    auto found = routes_.find({method, path});
    // The pointer leads into the map itself; it stays valid while other routes are added, since
    // map entries do not move.
    return found == routes_.end() ? nullptr : &found->second.handler;
}

RouteThread RouteTable::threadOf(const std::string& method, const std::string& path) const {
    auto found = routes_.find({method, path});
    return found == routes_.end() ? RouteThread::mainLoop : found->second.thread;
}

bool RouteTable::hasPath(const std::string& path) const {
    // Keys are ordered by method first, so a path alone cannot be looked up and the table is
    // scanned. A true result together with a null find means the path exists under another method.
    for (const auto& [key, handler] : routes_) {
        if (key.second == path) {
            return true;
        }
    }
    return false;
}

Json parseJsonBody(const ApiRequest& request) {
    // An empty body counts as {}, so routes without parameters can be called with none; a missing
    // member is then reported by whoever asks for it.
    if (request.body.empty()) {
        return Json::object();
    }
    if (request.body.size() > maxJsonBodyBytes) {
        throw ApiError(413,
                       "The request body is larger than " + std::to_string(maxJsonBodyBytes / (1024 * 1024)) + " MB");
    }
    Json body;
    try {
        body = parseJsonWithinLimits(request.body);
    } catch (const Json::parse_error& error) {
        throw ApiError(400, "The request body is not valid JSON: " + jsonErrorText(error));
    }
    if (!body.is_object()) {
        throw ApiError(400, "The request body must be a JSON object");
    }
    return body;
}

std::string requireString(const Json& body, const std::string& member) {
    auto found = body.find(member);
    if (found == body.end()) {
        throw ApiError(400, "The request has no \"" + member + "\"");
    }
    if (!found->is_string()) {
        throw ApiError(400, "The request's \"" + member + "\" must be text");
    }
    return found->get<std::string>();
}

namespace {

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    for (size_t index = 0; index < text.size(); ++index) {
        char character = text[index];
        if (character == '+') {
            decoded += ' ';
        } else if (character == '%') {
            unsigned value = 0;
            // Both digits must lie inside the text: "%41" at index 0 passes (2 < 3), while "%4"
            // stops here (2 >= 2).
            if (index + 2 >= text.size()) {
                return std::nullopt;
            }
            auto digits = text.substr(index + 1, 2);
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
            // from_chars stops quietly at the first character that is no hex digit, so "%4G" reads
            // 4 without an error; only the end position shows that a digit was left over.
            if (error != std::errc() || end != digits.data() + digits.size()) {
                return std::nullopt;
            }
            decoded += static_cast<char>(value);
            // Skips the two digits; the loop's own step passes the '%'.
            index += 2;
        } else {
            decoded += character;
        }
    }
    return decoded;
}

}

std::string requireQueryParameter(const ApiRequest& request, const std::string& name) {
    std::string_view query = request.query;
    while (!query.empty()) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        auto equals = pair.find('=');
        auto key = percentDecoded(pair.substr(0, equals));
        // A key that cannot be decoded compares unequal to the name and is passed over, so bad
        // encoding in other parameters does not fail the request. The first matching key wins.
        if (key != name) {
            continue;
        }
        // A pair without '=' has an empty value. The split is at the first '=', so "path=a=b"
        // gives "a=b".
        auto value = percentDecoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!value) {
            throw ApiError(400, "The query parameter \"" + name + "\" is not properly percent-encoded");
        }
        return *value;
    }
    throw ApiError(400, "The request has no \"" + name + "\" query parameter");
}

ApiResponse jsonResponse(const Json& value, int status) {
    // Error texts may quote paths that are not UTF-8; those bytes must not make the answer fail.
    return ApiResponse{status, "application/json", value.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

ApiResponse bytesResponse(std::string bytes, std::string contentType) {
    return ApiResponse{200, std::move(contentType), std::move(bytes)};
}

ApiResponse errorResponse(int status, const std::string& message) {
    return jsonResponse(Json{{"error", message}}, status);
}

ApiResponse errorResponseFor(const std::exception& error) {
    if (auto apiError = dynamic_cast<const ApiError*>(&error)) {
        return errorResponse(apiError->status(), apiError->what());
    }
    if (auto fileError = dynamic_cast<const FileError*>(&error)) {
        int status = fileError->kind() == FileError::Kind::refused   ? 403
                     : fileError->kind() == FileError::Kind::missing ? 404
                                                                     : 500;
        return errorResponse(status, fileError->what());
    }
    return errorResponse(500, error.what());
}

}
