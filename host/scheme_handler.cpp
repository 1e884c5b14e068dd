#include "host/scheme_handler.hpp"

#include "app/platform/serial_worker.hpp"
#include "app/resources.hpp"
#include "host/print_view.hpp"

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <string>

namespace tessaline::host {

namespace {

// The page's own meta policy, repeated where no markup can weaken it: scripts only from this
// origin; the logo travels as a data: URL and the print document carries its stylesheet inline.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' data:; "
    "style-src 'self' 'unsafe-inline'; object-src 'none'; base-uri 'none'";
// A print document carries its styles and pictures inline and runs only the page's own layout
// script: no inline script, nothing fetched, no frame, no form sent anywhere.
constexpr const char* kPrintContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'unsafe-inline'; img-src data:; "
    "base-uri 'none'; form-action 'none'";

struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
    const char* contentPolicy = kContentSecurityPolicy;
};

void finish(WebKitURISchemeRequest* request, Reply reply) {
    auto* body = new std::string(std::move(reply.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(reply.status),
                                          soup_status_get_phrase(static_cast<guint>(reply.status)));
    webkit_uri_scheme_response_set_content_type(response, reply.contentType.c_str());
    // WebKit shows the page only the headers set here; the content-type setter alone is not enough.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", reply.contentType.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    if (reply.contentType.starts_with("text/html"))
        soup_message_headers_append(headers, "Content-Security-Policy", reply.contentPolicy);
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

Reply textReply(int status, std::string text) { return {status, "text/plain; charset=utf-8", std::move(text)}; }

// The page's bridge reads an API failure as {"error": text}.
Reply apiErrorReply(int status, const std::string& text) {
    return {status, "application/json", nlohmann::json{{"error", text}}.dump()};
}

void serveResource(WebKitURISchemeRequest* request, const std::string& path) {
    auto resource = app::findResource(path == "/" ? "/index.html" : path);
    if (!resource) {
        finish(request, textReply(404, "Not found: " + path));
        return;
    }
    finish(request, {200, std::move(resource->contentType), std::move(resource->bytes)});
}

// A print view gets its document and the page's built scripts (the layout script and the modules it
// imports), and nothing else: no other resource, no API.
void servePrintView(WebKitURISchemeRequest* request, const std::string& path, const std::string& document) {
    if (path == kPrintDocumentPath)
        finish(request, {200, "text/html; charset=utf-8", document, kPrintContentSecurityPolicy});
    else if (path.starts_with("/assets/") && path.ends_with(".js"))
        serveResource(request, path);
    else
        finish(request, textReply(403, "A print document loads nothing but its layout script: " + path));
}

// Where /api/ requests go: the Application, on the main loop or on its worker.
struct ApiTarget {
    app::Application& application;
    app::SerialWorker& worker;
};

// One /api/ request while its body is read and until the Application replies.
struct PendingCall {
    WebKitURISchemeRequest* request;
    ApiTarget* target;
    app::ApiRequest call;
    GOutputStream* bodyBuffer = nullptr;

    // Finishes the request once; later answers are dropped.
    void answer(Reply reply) {
        if (!request) return;
        finish(request, std::move(reply));
        g_clear_object(&request);
    }

    ~PendingCall() {
        answer(apiErrorReply(500, "The request was dropped without an answer."));
        g_clear_object(&bodyBuffer);
    }
};

// The reply may come later (a dialog) and, in principle, from another thread: it is always
// finished on the main loop, once.
app::ApiReply replyFor(std::shared_ptr<PendingCall> pending) {
    return [pending](app::ApiResponse response) {
        struct Delivery {
            std::shared_ptr<PendingCall> pending;
            app::ApiResponse response;
        };
        g_main_context_invoke_full(
            nullptr, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
                auto& response = delivery->response;
                delivery->pending->answer({response.status, std::move(response.contentType), std::move(response.body)});
                return G_SOURCE_REMOVE;
            },
            new Delivery{pending, std::move(response)}, nullptr);
    };
}

void handleNow(const std::shared_ptr<PendingCall>& pending) {
    try {
        pending->target->application.handle(pending->call, replyFor(pending));
    } catch (const std::exception& error) {
        replyFor(pending)({500, "application/json", nlohmann::json{{"error", error.what()}}.dump()});
    }
}

// The last reference goes on the main loop: finishing a request is the main loop's work.
void releaseOnMainLoop(std::shared_ptr<PendingCall> pending) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            delete static_cast<std::shared_ptr<PendingCall>*>(data);
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<PendingCall>(std::move(pending)), nullptr);
}

// Dialogs and the opener answer on the main loop; the rest (parsing, generating, saving) runs on
// the worker, one request at a time, so a long request never freezes the window.
void dispatch(std::unique_ptr<PendingCall> owned) {
    std::shared_ptr<PendingCall> pending(std::move(owned));
    if (pending->target->application.answersOnMainLoop(pending->call)) {
        handleNow(pending);
        return;
    }
    pending->target->worker.post([pending]() mutable {
        handleNow(pending);
        releaseOnMainLoop(std::move(pending));
    });
}

void onBodyRead(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
    GError* error = nullptr;
    if (g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, &error) < 0) {
        pending->answer(apiErrorReply(400, std::string("Could not read the request: ") + error->message));
        g_error_free(error);
        return;
    }
    auto* buffer = G_MEMORY_OUTPUT_STREAM(pending->bodyBuffer);
    const auto* bytes = static_cast<const char*>(g_memory_output_stream_get_data(buffer));
    pending->call.body.assign(bytes ? bytes : "", g_memory_output_stream_get_data_size(buffer));
    dispatch(std::move(pending));
}

void callApplication(WebKitURISchemeRequest* request, ApiTarget& target, std::string path, std::string query) {
    auto pending = std::make_unique<PendingCall>();
    pending->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
    pending->target = &target;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    pending->call.method = method ? method : "GET";
    pending->call.path = std::move(path);
    pending->call.query = std::move(query);

    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    if (!body) {
        dispatch(std::move(pending));
        return;
    }
    // Bodies (logos, documents) are read without blocking the main loop.
    pending->bodyBuffer = g_memory_output_stream_new_resizable();
    GOutputStream* buffer = pending->bodyBuffer;
    const auto closeBoth = static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                                 G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET);
    g_output_stream_splice_async(buffer, body, closeBoth, G_PRIORITY_DEFAULT, nullptr, onBodyRead, pending.release());
    g_object_unref(body);
}

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
    auto& target = *static_cast<ApiTarget*>(data);
    GError* error = nullptr;
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, &error);
    if (!uri) {
        finish(request, textReply(400, std::string("Bad address: ") + error->message));
        g_error_free(error);
        return;
    }
    const char* hostName = g_uri_get_host(uri);
    std::string path = g_uri_get_path(uri);
    const char* query = g_uri_get_query(uri);
    std::string queryText = query ? query : "";
    const bool ours = hostName && std::string(hostName) == "app";
    g_uri_unref(uri);

    if (!ours)
        finish(request, textReply(404, "Not found: " + path));
    else if (const std::string* document = heldPrintDocument(webkit_uri_scheme_request_get_web_view(request)))
        servePrintView(request, path, *document);
    else if (path.starts_with("/api/"))
        callApplication(request, target, std::move(path), std::move(queryText));
    else
        serveResource(request, path);
}

}

void registerAppScheme(WebKitWebContext* context, app::Application& application, app::SerialWorker& worker) {
    webkit_web_context_register_uri_scheme(context, kAppScheme, onRequest, new ApiTarget{application, worker},
                                           [](gpointer data) { delete static_cast<ApiTarget*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}
