#include "app/records/practice_settings.hpp"
#include "app/routes/routes.hpp"
#include "app/stores/office_templates.hpp"
#include "engine/pipeline.hpp"
#include "forms/dispatch.hpp"
#include "forms/template_check.hpp"

#include <cstdint>
#include <optional>

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

// The form's template (the office's own once it passes its check, else the built-in one) filled with the record,
// stamped with the practice identity for the chosen dentist (the default dentist when none is chosen). Settings are
// read at every request so a document always carries what the settings page last saved.
void generateRoute(RouteContext& context, const ApiRequest& request, ApiReply reply) {
    auto body = parseJsonBody(request);
    auto formKey = requireString(body, "template");
    const Json& record = requestedRecord(body);
    auto dentistId = requestedDentist(body);

    auto packageBytes = officeOrBuiltInTemplate(context, formKey);
    auto identity = documentIdentity(loadSettings(context.stores->settings()), dentistId);
    auto document = forms::generateForm(formKey, record, identity, packageBytes);
    reply(bytesResponse(std::move(document), std::string(engine::textDocumentMediaType)));
}

}

std::optional<int64_t> requestedDentist(const Json& body) {
    auto given = body.find("dentist_id");
    if (given == body.end() || given->is_null()) {
        return std::nullopt;
    }
    if (!given->is_number_integer()) {
        throw ApiError(400, "The request's \"dentist_id\" must be a whole number or null");
    }
    return given->get<int64_t>();
}

const Json& requestedRecord(const Json& body) {
    auto data = body.find("data");
    if (data == body.end()) {
        throw ApiError(400, "The request has no \"data\"");
    }
    if (!data->is_object()) {
        throw ApiError(400, "The request's \"data\" must be a JSON object");
    }
    return *data;
}

std::string officeOrBuiltInTemplate(const RouteContext& context, const std::string& formKey) {
    try {
        return templateForGeneration(context.stores->templates(), formKey, builtInTemplateBytes(context, formKey));
    } catch (const forms::TemplateRefused& refused) {
        throw ApiError(422, refused.what());
    }
}

std::string builtInTemplateBytes(const RouteContext& context, const std::string& formKey) {
    auto found = context.embeddedResource ? context.embeddedResource("/templates/" + formKey + ".ott") : std::nullopt;
    if (!found) {
        throw ApiError(404, "template " + formKey + ".ott not found (404)");
    }
    return std::move(found->bytes);
}

void addDocumentRoutes(RouteTable& routes) { routes.add("POST", "/api/documents/generate", generateRoute); }

}
