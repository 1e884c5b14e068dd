#pragma once

#include "app/batch/recall_list.hpp"
#include "engine/identity.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

struct WrittenLetter {
    std::size_t line;
    std::string patientName;
    std::string fileName;  // in the batch's folder
};

struct BatchResult {
    std::vector<WrittenLetter> written;
    std::vector<SkippedRow> skipped;
    bool cancelled = false;
    // Every letter in one document, each on a new page: only when asked for and the run was whole.
    std::optional<std::string> combinedDocument;
};

struct BatchRun {
    std::string_view formKey;
    std::string_view templateBytes;
    engine::DocumentIdentity identity;
    std::filesystem::path folder;  // created when missing
    bool combined = false;
    // Checked between letters; a set flag stops the run there.
    const std::atomic<bool>* cancel = nullptr;
    // Told after each letter: how many are done out of how many.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// Writes each planned letter as `<slug>.odt` in the run's folder, never over an existing file (the
// patient-file suffix rule: "-2", "-3", ...), each whole or not at all, in groups that share one
// flush to disk. A cancelled run keeps the letters already made and makes no combined document.
// Throws FileError or EngineError when a letter cannot be made or written; the groups before stay.
BatchResult writeLetters(const RecallPlan& plan, const BatchRun& run);

// "Written 12 letters, skipped 2 rows." and the like, for the end of a run.
std::string batchSummary(const BatchResult& result);

}
