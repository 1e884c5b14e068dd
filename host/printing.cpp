#include "host/printing.hpp"

#include <string>

namespace tessaline::host {

namespace {

constexpr const char* kPrintHandler = "tessalinePrint";

// Runs at the start of every document, the print frame's included, before any page script.
constexpr const char* kRecordPrintScript = R"js(
window.print = function print() {
  window.webkit.messageHandlers.tessalinePrint.postMessage('<!DOCTYPE html>' + document.documentElement.outerHTML);
};
)js";

void onPrintMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto& application = *static_cast<app::Application*>(data);
    char* html = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    application.recordPrinted(html);
    g_free(html);
}

}

void recordPrintsUnderAutomation(WebKitWebView* view, app::Application& application)
{
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    WebKitUserScript* script = webkit_user_script_new(kRecordPrintScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    const std::string signal = std::string("script-message-received::") + kPrintHandler;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(onPrintMessage), &application);
    webkit_user_content_manager_register_script_message_handler(content, kPrintHandler);
}

}
