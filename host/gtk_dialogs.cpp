/*
 * Runs the open and save choosers without a nested main loop: opening one returns at once, and the
 * answer comes later through a callback. The caller's callback is wrapped so that the chosen
 * folder is remembered before the caller hears the path, then moved to the heap as the response
 * signal's data. The response handler frees both the callback and the dialog, so it must run once
 * per dialog. A cancelled dialog answers with an empty optional.
 */
#include "host/gtk_dialogs.hpp"

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

namespace tessaline::host {

namespace {

// GTK 3 globs are case-sensitive; "*.[pP][nN][gG]" also matches "LOGO.PNG".
std::string caseInsensitiveGlob(const std::string& extension) {
    std::string glob = "*.";
    for (const char character : extension) {
        // std::isalpha and std::tolower are undefined for negative values, which a plain char can
        // hold for bytes above 127.
        const auto letter = static_cast<unsigned char>(character);
        if (std::isalpha(letter)) {
            glob += '[';
            glob += static_cast<char>(std::tolower(letter));
            glob += static_cast<char>(std::toupper(letter));
            glob += ']';
        } else {
            // Digits and other non-letters match as they are: "mp3" gives "*.[mM][pP]3".
            glob += character;
        }
    }
    return glob;
}

void addFilters(GtkFileChooser* chooser, const std::vector<app::FileFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* fileFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(fileFilter, filter.name.c_str());
        for (const auto& extension : filter.extensions)
            gtk_file_filter_add_pattern(fileFilter, caseInsensitiveGlob(extension).c_str());
        // The chooser takes over the new filter's floating reference, so there is no unref here.
        gtk_file_chooser_add_filter(chooser, fileFilter);
    }
}

// The folder of the last file chosen in this kind of dialog; before that, the user's own folder of
// that kind, else their home; never the folder the program happened to be started from.
void startIn(GtkFileChooser* chooser, const std::string& lastFolder, GUserDirectory kind) {
    // The folder may have been deleted or unmounted since the last choice.
    if (!lastFolder.empty() && g_file_test(lastFolder.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(chooser, lastFolder.c_str());
        return;
    }
    const char* special = g_get_user_special_dir(kind);
    const char* folder = special && g_file_test(special, G_FILE_TEST_IS_DIR) ? special : g_get_home_dir();
    gtk_file_chooser_set_current_folder(chooser, folder);
}

// Remembers the chosen file's folder before answering.
app::PathCallback rememberingFolder(std::string& lastFolder, app::PathCallback done) {
    // The folder is captured by reference to a GtkDialogs member, so that object must outlive an
    // open dialog. A cancelled dialog leaves the folder alone; "/data/scans/a.png" sets it to
    // "/data/scans".
    return [&lastFolder, done = std::move(done)](std::optional<std::string> path) {
        if (path) lastFolder = std::filesystem::path(*path).parent_path().string();
        done(std::move(path));
    };
}

void onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes back the callback that run() allocated, so it is freed on return, cancelled or not.
    std::unique_ptr<app::PathCallback> done(static_cast<app::PathCallback*>(data));
    std::optional<std::string> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (char* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = chosen;
            g_free(chosen);
        }
    }
    g_object_unref(dialog);
    (*done)(std::move(path));
}

void run(GtkFileChooserNative* dialog, app::PathCallback done) {
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), new app::PathCallback(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}

void GtkDialogs::openFile(const std::vector<app::FileFilter>& filters, app::PathCallback done) {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Open File", parent_, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    // onResponse asks for a file name, which GTK can give only for a local file.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    startIn(GTK_FILE_CHOOSER(dialog), lastOpenFolder_, G_USER_DIRECTORY_PICTURES);
    addFilters(GTK_FILE_CHOOSER(dialog), filters);
    run(dialog, rememberingFolder(lastOpenFolder_, std::move(done)));
}

void GtkDialogs::saveFile(const std::string& defaultName, const std::vector<app::FileFilter>& filters,
                          app::PathCallback done) {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Save File", parent_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    // GTK asks about replacing an existing file before it sends the accept response.
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    startIn(GTK_FILE_CHOOSER(dialog), lastSaveFolder_, G_USER_DIRECTORY_DOCUMENTS);
    addFilters(GTK_FILE_CHOOSER(dialog), filters);
    if (!defaultName.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), defaultName.c_str());
    run(dialog, rememberingFolder(lastSaveFolder_, std::move(done)));
}

}
