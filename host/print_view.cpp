/*
 * Ties the HTML to the view object itself under one key, so it is freed with the view, and holding
 * a second document replaces the first.
 */
#include "host/print_view.hpp"

namespace tessaline::host {

namespace {

constexpr const char* printDocumentKey = "tessaline-print-document";

}

void holdPrintDocument(WebKitWebView* view, std::string html) {
    g_object_set_data_full(G_OBJECT(view), printDocumentKey, new std::string(std::move(html)),
                           [](gpointer data) { delete static_cast<std::string*>(data); });
}

const std::string* heldPrintDocument(WebKitWebView* view) {
    return view ? static_cast<const std::string*>(g_object_get_data(G_OBJECT(view), printDocumentKey)) : nullptr;
}

}
