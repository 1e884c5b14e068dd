// libFuzzer target: any route, any method, any query and any body, against one application whose
// data folder is a temporary folder. Every request is answered exactly once, with JSON when the
// route answers JSON, and the program stays up.
#include "app/application.hpp"
#include "app/automation.hpp"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace tessaline;

class FixedClock : public app::Clock {
public:
    int64_t nowMilliseconds() const override { return 1709640000000; }
};

constexpr std::array<std::string_view, 16> paths = {
    "/api/settings/load",      "/api/settings/save",     "/api/settings/identity", "/api/files/read",
    "/api/files/write",        "/api/dialog/open",       "/api/dialog/save",       "/api/opener/open",
    "/api/submissions/save",   "/api/submissions/list",  "/api/submissions/load",  "/api/submissions/delete",
    "/api/documents/generate", "/api/automation/dialog", "/api/automation/opened", "/api/nothing/here",
};

std::filesystem::path scratchFolder;

void removeScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);
}

// Removed at exit, after the application that uses it is gone (registered before it is built).
std::filesystem::path makeDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-router-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    scratchFolder = pattern;
    std::atexit(removeScratchFolder);
    return scratchFolder / "com.vantorel.tessaline";
}

app::Application& application() {
    static app::ScriptedDialogs dialogs;
    static app::RecordingOpener opener;
    static FixedClock clock;
    static app::Application instance(makeDataFolder(), dialogs, opener, clock, true);
    return instance;
}

}

// Input: [route selector][method bit + query length][query][body...].
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) return 0;
    const auto selector = static_cast<unsigned char>(input[0]);
    const auto shape = static_cast<unsigned char>(input[1]);
    input.remove_prefix(2);
    const std::string_view query = input.substr(0, shape >> 1);
    input.remove_prefix(query.size());

    app::ApiRequest request{(shape & 1) ? "GET" : "POST", std::string(paths[selector % paths.size()]),
                            std::string(query), std::string(input)};
    int answers = 0;
    application().handle(request, [&](app::ApiResponse response) {
        ++answers;
        if (response.status < 100 || response.status > 599) std::abort();
    });
    // Dialog routes answer at once under automation, so every request has its answer by now.
    if (answers != 1) std::abort();
    return 0;
}
