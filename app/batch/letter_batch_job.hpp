#pragma once

#include "app/batch/letter_batch.hpp"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessaline::app {

// Where a list of letters stands, as the page polls it.
struct LetterBatchProgress {
    enum class State { idle, running, done, cancelled, failed };
    State state = State::idle;
    std::size_t made = 0;
    std::size_t total = 0;
    // Once done or cancelled:
    std::size_t written = 0;
    std::vector<SkippedRow> skipped;
    bool combinedWritten = false;
    std::string error;  // once failed
};

// Makes one list of letters at a time on its own thread, so neither the window nor the requests on the
// worker wait for it. Destroying it cancels the run and waits for the letter being made.
class LetterBatchJob {
public:
    LetterBatchJob() = default;
    ~LetterBatchJob();
    LetterBatchJob(const LetterBatchJob&) = delete;
    LetterBatchJob& operator=(const LetterBatchJob&) = delete;

    // Starts writing the plan's letters; `finish` then runs on the job's thread with a run that was not
    // cancelled (it writes the combined document) before the state says done. False while a run is going.
    bool start(RecallPlan plan, std::string templateBytes, BatchRun run,
               std::function<void(const BatchResult&)> finish);
    LetterBatchProgress progress() const;
    // Stops the run after the letter being made; the letters made are written whole.
    void cancel();

private:
    void runLetters(const RecallPlan& plan, const std::string& templateBytes, BatchRun run,
                    const std::function<void(const BatchResult&)>& finish);

    mutable std::mutex mutex_;
    LetterBatchProgress progress_;
    std::atomic<bool> cancelRequested_ = false;
    std::thread thread_;
};

}
