#pragma once

#include "app/resources.hpp"
#include "app/routes/api.hpp"
#include "app/services.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::app {

// Removes what runs killed while saving left behind: temporary files in the program's own folders
// and the scratch folders of ended runs. The settings store clears its own file's.
void removeInterruptedWork(const std::filesystem::path& dataFolder);

// What one running program holds for the page: its data folder, settings store, the paths the
// user picked this run, and (under automation) the scripted services and their records.
class Application {
public:
    // `dialogs` and `opener` are the native ones; with `automation` they are replaced by scripted
    // versions and the /api/automation/ routes exist.
    Application(std::filesystem::path dataFolder, Dialogs& dialogs, Opener& opener, const Clock& clock,
                bool automation);
    ~Application();

    // Answers one /api/ request; `reply` may be called later (dialogs).
    void handle(const ApiRequest& request, ApiReply reply);
    // Whether `request` must be handled on the main loop; the host hands every other request to
    // one worker, in order, so the stores still see one request at a time.
    bool answersOnMainLoop(const ApiRequest& request) const;

    // Where templates come from: the program passes its embedded table (findResource).
    void setResourceLookup(ResourceLookup lookup);

    // The host's PDF renderer for "Save PDF"; it must outlive the application's requests.
    void setPdfPrinter(PdfPrinter& printer);

    // Under automation, the host hands each print document here instead of printing it.
    void recordPrinted(std::string html);
    bool automation() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}
