#pragma once

#include "app/batch/recall_list.hpp"
#include "engine/identity.hpp"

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
    // Every letter in one document, each on a new page: only when asked for and a letter was written.
    std::optional<std::string> combinedDocument;
    bool cancelled = false;  // stopped between letters when asked to
};

struct BatchRun {
    std::string_view formKey;
    std::string_view templateBytes;
    engine::DocumentIdentity identity;
    std::filesystem::path folder;  // created when missing
    bool combined = false;
    // Names no letter takes: the combined document's when it goes beside them.
    std::vector<std::string> reservedNames;
    // Asked after each letter is made, with how many are made so far; false stops the run there: the
    // letters made are still written, whole, and no combined document is made.
    std::function<bool(std::size_t made)> proceed;
};

// Writes each planned letter as `<slug>.odt` in the run's folder, never over an existing file (the
// patient-file suffix rule: "-2", "-3", ...), each whole or not at all, in groups that share one
// flush to disk. Throws FileError or EngineError when a letter cannot be made or written; the groups before stay.
BatchResult writeLetters(const RecallPlan& plan, const BatchRun& run);

// "Written 12 letters, skipped 2 rows." and the like, for the end of a run.
std::string batchSummary(const BatchResult& result);

}
