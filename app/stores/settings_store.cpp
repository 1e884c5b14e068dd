#include "app/stores/settings_store.hpp"

#include "app/json_limits.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/path_text.hpp"

#include <system_error>

namespace tessaline::app {

namespace {

// A missing, unreadable or malformed file, one that is not an object or not a regular file, or one
// larger than any save writes, opens empty; the file stays until the next save replaces it.
nlohmann::ordered_json readStore(const std::filesystem::path& file) {
    try {
        auto parsed = parseJsonWithinLimits(readFileBytes(file, maxJsonBodyBytes));
        if (parsed.is_object()) {
            return parsed;
        }
    } catch (const std::exception&) {
    }
    return nlohmann::ordered_json::object();
}

}

std::string formatSettingsFile(const nlohmann::ordered_json& store) {
    // nlohmann::json keeps object members in a std::map<std::string>, which orders keys by bytes.
    nlohmann::json sorted = store;
    return sorted.dump(2, ' ', false);
}

SettingsStore::SettingsStore(std::filesystem::path file, std::chrono::milliseconds autoSaveDelay)
    : file_(std::move(file)), autoSaveDelay_(autoSaveDelay), values_(readStore(file_)) {
    const std::string fileName = utf8FromPath(file_.filename());
    removeInterruptedWrites(file_.parent_path(), [&](std::string_view target) { return target == fileName; });
    autoSaveWorker_ = std::jthread([this](std::stop_token stop) { autoSaveLoop(stop); });
}

SettingsStore::~SettingsStore() {
    autoSaveWorker_.request_stop();
    autoSaveWorker_.join();
    bool pending = false;
    {
        std::lock_guard lock(valuesMutex_);
        pending = autoSaveDue_.has_value();
    }
    if (pending) {
        try {
            save();
        } catch (const std::exception&) {
            // Nobody is left to tell; the page reports the failure of its own explicit save.
        }
    }
}

std::optional<nlohmann::ordered_json> SettingsStore::get(const std::string& key) const {
    std::lock_guard lock(valuesMutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return *found;
}

void SettingsStore::set(const std::string& key, nlohmann::ordered_json value) {
    {
        std::lock_guard lock(valuesMutex_);
        values_[key] = std::move(value);
        autoSaveDue_ = std::chrono::steady_clock::now() + autoSaveDelay_;
    }
    autoSaveWake_.notify_all();
}

void SettingsStore::put(const std::string& key, nlohmann::ordered_json value) {
    set(key, std::move(value));
    save();
}

void SettingsStore::save() {
    // Holding the write lock while taking the snapshot keeps writes in the order of their snapshots.
    std::lock_guard writeLock(writeMutex_);
    std::string text;
    {
        std::lock_guard lock(valuesMutex_);
        text = formatSettingsFile(values_);
        autoSaveDue_.reset();
    }
    std::error_code error;
    if (!file_.parent_path().empty()) {
        std::filesystem::create_directories(file_.parent_path(), error);
    }
    if (error) {
        throw FileError(FileError::Kind::failed,
                        "Cannot create " + utf8FromPath(file_.parent_path()) + ": " + error.message());
    }
    writeFileAtomically(file_, text);
}

void SettingsStore::autoSaveLoop(std::stop_token stop) {
    std::unique_lock lock(valuesMutex_);
    while (!stop.stop_requested()) {
        if (!autoSaveDue_) {
            autoSaveWake_.wait(lock, stop, [this] { return autoSaveDue_.has_value(); });
            continue;
        }
        auto due = *autoSaveDue_;
        if (std::chrono::steady_clock::now() < due) {
            autoSaveWake_.wait_until(lock, stop, due, [this, due] { return autoSaveDue_ != due; });
            continue;
        }
        lock.unlock();
        try {
            save();
        } catch (const std::exception&) {
            // The page always saves explicitly and reports that save's failure.
        }
        lock.lock();
    }
}

}
