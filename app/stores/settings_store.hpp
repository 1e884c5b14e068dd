#pragma once

#include "app/stores/stores.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tessaline::app {

// The settings file's exact text: members sorted by key bytes at every level, two-space indent,
// no final line break.
std::string formatSettingsFile(const nlohmann::ordered_json& store);

// A persistent key/value store over one JSON file ("settings.json" in the data folder).
// Opening never fails: a missing, unreadable or malformed file gives an empty store, which the
// next save replaces. `set` schedules a save after `autoSaveDelay`; `save` writes now.
// Writes never interleave and always carry the newest values.
class SettingsStore : public SettingsSource {
public:
    explicit SettingsStore(std::filesystem::path file,
                           std::chrono::milliseconds autoSaveDelay = std::chrono::milliseconds(300));
    ~SettingsStore() override;  // writes a pending auto-save
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::optional<nlohmann::ordered_json> get(const std::string& key) const override;
    // `set` and `save`.
    void put(const std::string& key, nlohmann::ordered_json value) override;
    void set(const std::string& key, nlohmann::ordered_json value);
    // Creates the folder if needed and replaces the file atomically; throws FileError carrying
    // the system's error text.
    void save();

    const std::filesystem::path& file() const { return file_; }

private:
    void autoSaveLoop(std::stop_token stop);

    std::filesystem::path file_;
    std::chrono::milliseconds autoSaveDelay_;
    mutable std::mutex valuesMutex_;
    std::mutex writeMutex_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    std::optional<std::chrono::steady_clock::time_point> autoSaveDue_;
    std::condition_variable_any autoSaveWake_;
    std::jthread autoSaveWorker_;
};

}
