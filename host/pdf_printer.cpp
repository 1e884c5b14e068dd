#include "host/pdf_printer.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/scratch_folder.hpp"
#include "host/printing.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>

namespace tessaline::host {

namespace {

// One PDF under way: the hidden window holding its view, the scratch folder it prints into.
struct PdfJob {
    app::PdfCallback done;
    GtkWidget* window = nullptr;
    app::ScratchFolder folder{"tessaline-pdf"};
    bool answered = false;

    std::filesystem::path file() const { return folder.path() / "print.pdf"; }

    void answer(std::string pdf, std::string error) {
        if (answered) return;
        answered = true;
        done(std::move(pdf), std::move(error));
    }

    ~PdfJob() {
        answer({}, "the page was closed before the PDF was made");
        if (window) gtk_widget_destroy(window);
    }
};

// Ends the job once the main loop is idle again: the print operation's signals are still on the stack.
void finishLater(PdfJob* job) {
    g_idle_add(
        [](gpointer data) -> gboolean {
            delete static_cast<PdfJob*>(data);
            return G_SOURCE_REMOVE;
        },
        job);
}

void onPrintFinished(WebKitPrintOperation* operation, gpointer data) {
    auto* job = static_cast<PdfJob*>(data);
    try {
        job->answer(app::readFileBytes(job->file()), {});
    } catch (const std::exception& error) {
        job->answer({}, error.what());
    }
    g_object_unref(operation);
    finishLater(job);
}

void onPrintFailed(WebKitPrintOperation*, GError* error, gpointer data) {
    static_cast<PdfJob*>(data)->answer({}, error ? error->message : "printing failed");
}

void printLoadedView(WebKitWebView* view, PdfJob* job) {
    WebKitPrintOperation* operation = webkit_print_operation_new(view);
    useLetterPageSetup(operation);
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(job->file().c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    g_signal_connect(operation, "failed", G_CALLBACK(onPrintFailed), job);
    g_signal_connect(operation, "finished", G_CALLBACK(onPrintFinished), job);
    webkit_print_operation_print(operation);
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(onLoadChanged), data);
    printLoadedView(view, static_cast<PdfJob*>(data));
}

void onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    auto* job = static_cast<PdfJob*>(data);
    job->answer({}, std::string("the print document did not load: ") + error->message);
    finishLater(job);
}

}

void WebViewPdfPrinter::printToPdf(const std::string& html, app::PdfCallback done) {
    std::unique_ptr<PdfJob> job;
    try {
        job = std::make_unique<PdfJob>();
    } catch (const std::exception& error) {
        done({}, error.what());
        return;
    }
    job->done = std::move(done);

    // Laid out at the page's width in a window that is never shown on screen.
    GtkWidget* view = webkit_web_view_new_with_context(context_);
    job->window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(job->window), 816, 1056);
    gtk_container_add(GTK_CONTAINER(job->window), view);
    gtk_widget_show_all(job->window);

    auto* owned = job.release();
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), owned);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), owned);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html.c_str(), "tessaline://app/print.html");
}

}
