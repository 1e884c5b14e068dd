// Saves the settings and one patient file through the stores' own code, over and over, and prints
// each save once it returned: "settings N" / "patient N". A script kills it at random moments and
// checks that every file is whole and holds at least the last save printed.
#include "app/stores/patient_files.hpp"
#include "app/stores/settings_store.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace tessaline::app;
using Json = nlohmann::ordered_json;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_soak_driver DATA_FOLDER\n");
        return 2;
    }
    const std::filesystem::path dataFolder = argv[1];
    std::filesystem::create_directories(dataFolder);
    removeInterruptedSaves(dataFolder);
    SettingsStore settings(dataFolder / "settings.json", std::chrono::hours(1));
    // Files of a realistic size, so a kill can land in the middle of writing one.
    const std::string padding(20000, 'x');
    for (long long count = 1;; ++count) {
        settings.set("settings", Json{{"count", count}, {"padding", padding}});
        settings.save();
        std::printf("settings %lld\n", count);
        std::fflush(stdout);
        saveSubmission(dataFolder, "consent_form", "Ada Lovelace", Json{{"count", count}, {"padding", padding}},
                       1709640000000);
        std::printf("patient %lld\n", count);
        std::fflush(stdout);
    }
}
