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
