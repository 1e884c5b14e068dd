/*
 * Answers a page's script dialogs with modal GTK message boxes, without running a nested main
 * loop. The "script-dialog" handler picks a box by dialog type, shows it and returns TRUE at once,
 * which tells WebKit that the dialog is handled here. The answer comes after that return, so an
 * extra reference on the WebKitScriptDialog travels with the callback data. The callback closes
 * the dialog first and drops the reference last: an idle callback for an alert, the box's response
 * handler for a confirm or prompt.
 */
#include "host/script_dialogs.hpp"

#include <gtk/gtk.h>

namespace tessaline::host {

namespace {

// A view that sits in no window is its own topmost ancestor, and gtk_widget_get_toplevel then
// returns the view itself. The second test catches this, and the null result gives a box without a
// parent.
GtkWindow* windowOf(WebKitWebView* view) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    return gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

GtkWidget* messageBox(WebKitWebView* view, GtkMessageType type, GtkButtonsType buttons, const char* text) {
    const auto flags = static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
    // The page's text is an argument to "%s", so a percent sign in it is shown as written and not
    // read as a format directive.
    GtkWidget* box = gtk_message_dialog_new(windowOf(view), flags, type, buttons, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), "Tessaline");
    return box;
}

// The page does not wait for a message: the script dialog is answered as soon as the signal has
// returned (closing it inside the handler would free it under WebKit's feet) and the box stays
// until the user dismisses it.
void showAlert(WebKitWebView* view, WebKitScriptDialog* dialog) {
    GtkWidget* box = messageBox(view, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, webkit_script_dialog_get_message(dialog));
    g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* answered = static_cast<WebKitScriptDialog*>(data);
            webkit_script_dialog_close(answered);
            webkit_script_dialog_unref(answered);
            return G_SOURCE_REMOVE;
        },
        webkit_script_dialog_ref(dialog));
    gtk_widget_show(box);
}

void onConfirmResponse(GtkDialog* box, gint response, gpointer data) {
    auto* dialog = static_cast<WebKitScriptDialog*>(data);
    // Closing the box or pressing Escape arrives as a delete-event response, so whatever is not OK
    // counts as a refusal. The result has to be set before the close, which lets the page's script
    // continue.
    webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    gtk_widget_destroy(GTK_WIDGET(box));
}

// The page waits for the answer; the dialog is kept until the box closes.
void showConfirm(WebKitWebView* view, WebKitScriptDialog* dialog, const char* message) {
    GtkWidget* box = messageBox(view, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, message);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    g_signal_connect(box, "response", G_CALLBACK(onConfirmResponse), webkit_script_dialog_ref(dialog));
    gtk_widget_show(box);
}

void onPromptResponse(GtkDialog* box, gint response, gpointer data) {
    auto* dialog = static_cast<WebKitScriptDialog*>(data);
    // Without OK no text is set and the page's prompt() returns null; OK on an empty entry gives
    // an empty string, which scripts can tell apart.
    if (response == GTK_RESPONSE_OK) {
        auto* entry = GTK_ENTRY(g_object_get_data(G_OBJECT(box), "entry"));
        webkit_script_dialog_prompt_set_text(dialog, gtk_entry_get_text(entry));
    }
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    gtk_widget_destroy(GTK_WIDGET(box));
}

void showPrompt(WebKitWebView* view, WebKitScriptDialog* dialog) {
    GtkWidget* box =
        messageBox(view, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, webkit_script_dialog_get_message(dialog));
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), webkit_script_dialog_prompt_get_default_text(dialog));
    // Enter in the entry acts as the box's default response, which is set to OK below.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box))), entry, FALSE, FALSE, 0);
    // The message area owns the entry; this key holds a plain pointer without a reference.
    // onPromptResponse therefore reads the text before it destroys the box.
    g_object_set_data(G_OBJECT(box), "entry", entry);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    g_signal_connect(box, "response", G_CALLBACK(onPromptResponse), webkit_script_dialog_ref(dialog));
    // The added entry starts hidden, and gtk_widget_show on the box alone would leave it so.
    gtk_widget_show_all(box);
}

gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
    if (webkit_web_view_is_controlled_by_automation(view)) return FALSE;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            showAlert(view, dialog);
            return TRUE;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            showConfirm(view, dialog, webkit_script_dialog_get_message(dialog));
            return TRUE;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            showConfirm(view, dialog, "Leave this page? Changes you made may not be saved.");
            return TRUE;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            showPrompt(view, dialog);
            return TRUE;
    }
    // A dialog type not listed above falls through to WebKit's default handling.
    return FALSE;
}

}

void connectScriptDialogs(WebKitWebView* view) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(onScriptDialog), nullptr);
}

}
