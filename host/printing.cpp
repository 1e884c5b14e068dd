/*
 * Sets up printing for a view in one of two ways. In a normal run the print signal gives the
 * operation a Letter page setup and lets WebKit carry on; under automation an injected script
 * replaces window.print() and posts the document's HTML to the application. The PDF printer uses
 * the same page setup, so a change to it alters both the dialog's prints and the PDFs.
 */
#include "host/printing.hpp"

#include <string>

namespace tessaline::host {

namespace {

// The script spells this name out in messageHandlers, so both must change together.
constexpr const char* printHandler = "tessalinePrint";

// Runs at the start of every document, the print frame's included, before any page script. A
// print document is recorded as written, before it laid itself out in pages.
constexpr const char* recordPrintScript = R"js(
window.print = function print() {
  const html = window.printDocumentSource ?? '<!DOCTYPE html>' + document.documentElement.outerHTML;
  window.webkit.messageHandlers.tessalinePrint.postMessage(html);
};
)js";

void onPrintMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& application = *static_cast<app::Application*>(data);
    // The returned string belongs to this function, hence the g_free once it is recorded.
    char* html = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    application.recordPrinted(html);
    g_free(html);
}

gboolean onPrint(WebKitWebView*, WebKitPrintOperation* operation, gpointer) {
    useLetterPageSetup(operation);
    return FALSE;  // WebKit goes on to run its dialog with this operation
}

}

void useLetterPageSetup(WebKitPrintOperation* operation) {
    GtkPaperSize* letter = gtk_paper_size_new(GTK_PAPER_NAME_LETTER);
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(setup, letter);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_INCH);
    gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_INCH);
    gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_INCH);
    gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_INCH);
    webkit_print_operation_set_page_setup(operation, setup);
    // The operation holds its own reference to the setup, and the setup its own copy of the paper
    // size.
    g_object_unref(setup);
    gtk_paper_size_free(letter);
}

void usePrintPageSetup(WebKitWebView* view) { g_signal_connect(view, "print", G_CALLBACK(onPrint), nullptr); }

void recordPrintsUnderAutomation(WebKitWebView* view, app::Application& application) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    WebKitUserScript* script = webkit_user_script_new(recordPrintScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    const std::string signal = std::string("script-message-received::") + printHandler;
    // Connected before the handler is registered, so that no message arrives unheard. The
    // application is passed by address and must outlive the view's content manager.
    g_signal_connect(content, signal.c_str(), G_CALLBACK(onPrintMessage), &application);
    webkit_user_content_manager_register_script_message_handler(content, printHandler);
}

}
