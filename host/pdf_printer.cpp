#include "host/pdf_printer.hpp"

#include "app/platform/atomic_file.hpp"
#include "app/platform/scratch_folder.hpp"
#include "host/print_view.hpp"
#include "host/printing.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tessaline::host {

namespace {

// How long the print document may take to lay out its pages before the PDF gives up.
constexpr guint pageLayoutLimitSeconds = 30;

// Answers once the print document's own layout script has laid out its pages: the empty text,
// or why it could not (see page/src/print/paged-layout.ts).
constexpr const char* pagesLaidOutScript = R"js(
const root = document.documentElement;
if (root.dataset.pages === 'ready') return '';
if (root.dataset.pages === 'failed') return root.dataset.pagesError || 'unknown error';
return await new Promise((resolve) => {
  document.addEventListener('pagesready', () => resolve(''), { once: true });
  document.addEventListener('pagesfailed', (event) => resolve(String(event.detail)), { once: true });
});
)js";

// One PDF under way: the hidden window holding its view, the scratch folder it prints into, the
// wait for its pages.
struct PdfJob {
    app::PdfCallback done;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    app::ScratchFolder folder{"tessaline-pdf"};
    GCancellable* layoutWait = g_cancellable_new();
    guint layoutLimit = 0;
    bool answered = false;

    std::filesystem::path file() const { return folder.path() / "print.pdf"; }

    void answer(std::string pdf, std::string error) {
        if (answered) return;
        answered = true;
        done(std::move(pdf), std::move(error));
    }

    void stopWaitingForPages() {
        g_cancellable_cancel(layoutWait);
        if (layoutLimit != 0) g_source_remove(layoutLimit);
        layoutLimit = 0;
    }

    ~PdfJob() {
        answer({}, "the page was closed before the PDF was made");
        stopWaitingForPages();
        g_object_unref(layoutWait);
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

// A cancelled wait belongs to a job that is already gone.
void onPagesLaidOut(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        return;
    }
    auto* job = static_cast<PdfJob*>(data);
    job->stopWaitingForPages();
    std::string failure;
    if (error) {
        failure = error->message;
        g_error_free(error);
    } else {
        char* text = jsc_value_to_string(value);
        failure = text;
        g_free(text);
        g_object_unref(value);
    }
    if (failure.empty()) {
        printLoadedView(job->view, job);
        return;
    }
    job->answer({}, "the pages could not be laid out: " + failure);
    finishLater(job);
}

gboolean onPageLayoutLimit(gpointer data) {
    auto* job = static_cast<PdfJob*>(data);
    job->layoutLimit = 0;
    job->stopWaitingForPages();
    job->answer({}, "the pages were not laid out within " + std::to_string(pageLayoutLimitSeconds) + " s");
    finishLater(job);
    return G_SOURCE_REMOVE;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(onLoadChanged), data);
    auto* job = static_cast<PdfJob*>(data);
    job->layoutLimit = g_timeout_add_seconds(pageLayoutLimitSeconds, onPageLayoutLimit, job);
    webkit_web_view_call_async_javascript_function(view, pagesLaidOutScript, -1, nullptr, nullptr, nullptr,
                                                   job->layoutWait, onPagesLaidOut, job);
}

// WebKit still reports the load as finished after a failure; nothing is printed then.
void onLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(onLoadChanged), data);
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
    job->view = WEBKIT_WEB_VIEW(view);
    job->window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(job->window), 816, 1056);
    gtk_container_add(GTK_CONTAINER(job->window), view);
    gtk_widget_show_all(job->window);

    auto* owned = job.release();
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), owned);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), owned);
    // Served by the scheme handler, which gives the document its policy and keeps the API from it.
    holdPrintDocument(WEBKIT_WEB_VIEW(view), html);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), kPrintDocumentUri);
}

}
