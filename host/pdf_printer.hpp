#pragma once

#include "app/services.hpp"

#include <webkit2/webkit2.h>

namespace tessaline::host {

// Renders a print document in a hidden web view and prints it straight to a PDF file through
// WebKit's print operation (the GTK file printer), with no dialog.
class WebViewPdfPrinter : public app::PdfPrinter {
public:
    explicit WebViewPdfPrinter(WebKitWebContext* context) : context_(context) {}
    void printToPdf(const std::string& html, app::PdfCallback done) override;

private:
    WebKitWebContext* context_;
};

}
