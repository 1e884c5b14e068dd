#pragma once

#include "app/services.hpp"

#include <gtk/gtk.h>

#include <string>

namespace tessaline::host {

// The native file choosers; each stays open without blocking the page and answers when closed.
class GtkDialogs : public app::Dialogs {
public:
    void setParent(GtkWindow* parent) { parent_ = parent; }
    void openFile(const std::vector<app::FileFilter>& filters, app::PathCallback done) override;
    void saveFile(const std::string& defaultName, const std::vector<app::FileFilter>& filters,
                  app::PathCallback done) override;

private:
    GtkWindow* parent_ = nullptr;
    std::string lastOpenFolder_;
    std::string lastSaveFolder_;
};

}
