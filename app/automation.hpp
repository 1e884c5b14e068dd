#pragma once

#include "app/services.hpp"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::app {

// One answer a test queued for the next dialog of its kind; no path means "cancel".
struct DialogAnswer {
    enum class Kind { open, save };
    Kind kind;
    std::optional<std::string> path;
};

// Dialogs that answer from a queue instead of asking anyone. Each dialog takes the oldest
// queued answer of its own kind; with none queued it counts as cancelled.
class ScriptedDialogs : public Dialogs {
public:
    void queue(DialogAnswer answer);
    void openFile(const std::vector<FileFilter>& filters, PathCallback done) override;
    void saveFile(const std::string& defaultName, const std::vector<FileFilter>& filters, PathCallback done) override;

private:
    std::optional<std::string> take(DialogAnswer::Kind kind);
    std::deque<DialogAnswer> answers_;
};

// Records what it was asked to open and opens nothing.
class RecordingOpener : public Opener {
public:
    std::string openFile(const std::string& absolutePath) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

// The scripted services and what they recorded; exists only under automation.
struct AutomationState {
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    std::vector<std::string> printed;
};

}
