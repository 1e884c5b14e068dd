#include "host/printing.hpp"

#include <string>

namespace tessaline::host {

namespace {

// The page prints from its hidden frame "print-frame"; the last frame stands in for it, and the
// page itself when it has no frame.
constexpr const char* kPrintDocumentScript = R"js(
(() => {
  const frames = Array.from(document.querySelectorAll('iframe'));
  const frame = document.getElementById('print-frame') || frames[frames.length - 1];
  const printed = (frame && frame.contentDocument) || document;
  return '<!DOCTYPE html>' + printed.documentElement.outerHTML;
})()
)js";

void onPrintDocument(GObject* view, GAsyncResult* result, gpointer data)
{
    auto& application = *static_cast<app::Application*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        g_warning("Could not read the print document: %s", error->message);
        g_error_free(error);
        return;
    }
    char* html = jsc_value_to_string(value);
    application.recordPrinted(html);
    g_free(html);
    g_object_unref(value);
}

gboolean onPrint(WebKitWebView* view, WebKitPrintOperation*, gpointer data)
{
    auto& application = *static_cast<app::Application*>(data);
    if (!application.automation())
        return FALSE;
    // The page's print() returns once this handler does; the frame stays, so it is read afterwards.
    webkit_web_view_evaluate_javascript(view, kPrintDocumentScript, -1, nullptr, nullptr, nullptr, onPrintDocument,
                                        &application);
    return TRUE;
}

}

void connectPrinting(WebKitWebView* view, app::Application& application)
{
    g_signal_connect(view, "print", G_CALLBACK(onPrint), &application);
}

}
