/*
 * Answers file dialogs from queued entries and keeps a list of the paths it was asked to open,
 * with no user involved. Each dialog runs its callback before it returns, so its answer must be
 * queued first.
 */
#include "app/automation.hpp"

#include <algorithm>

namespace tessaline::app {

void ScriptedDialogs::queue(DialogAnswer answer) { answers_.push_back(std::move(answer)); }

std::optional<std::string> ScriptedDialogs::take(DialogAnswer::Kind kind) {
    auto found = std::find_if(answers_.begin(), answers_.end(),
                              [kind](const DialogAnswer& answer) { return answer.kind == kind; });
    if (found == answers_.end()) {
        return std::nullopt;
    }
    // Copied out first, since erasing the entry destroys its path.
    auto path = found->path;
    answers_.erase(found);
    return path;
}

void ScriptedDialogs::openFile(const std::vector<FileFilter>&, PathCallback done) {
    done(take(DialogAnswer::Kind::open));
}

void ScriptedDialogs::saveFile(const std::string&, const std::vector<FileFilter>&, PathCallback done) {
    done(take(DialogAnswer::Kind::save));
}

std::string RecordingOpener::openFile(const std::string& absolutePath) {
    opened_.push_back(absolutePath);
    return {};
}

}
