/*
 * Runs writeLetters on a thread of its own and publishes its progress under a mutex. start claims
 * the job by setting the state to running, runLetters updates the count after each letter and sets
 * the final state last, and cancel only raises a flag that is read between letters.
 */
#include "app/batch/letter_batch_job.hpp"

#include <exception>
#include <utility>

namespace tessaline::app {

LetterBatchJob::~LetterBatchJob() {
    cancel();
    // Destroying a std::thread that is still joinable would end the program.
    if (thread_.joinable()) thread_.join();
}

bool LetterBatchJob::start(RecallPlan plan, std::string templateBytes, BatchRun run,
                           std::function<void(const BatchResult&)> finish) {
    {
        std::lock_guard lock(mutex_);
        if (progress_.state == LetterBatchProgress::State::running) return false;
        progress_ = {};
        progress_.state = LetterBatchProgress::State::running;
        progress_.total = plan.letters.size();
    }
    // The previous run has ended: its thread only has to be joined.
    if (thread_.joinable()) thread_.join();
    // Cleared only after the join; a request left from the previous run would stop this one after
    // its first letter.
    cancelRequested_ = false;
    thread_ = std::thread(
        [this, plan = std::move(plan), templateBytes = std::move(templateBytes), run = std::move(run),
         finish = std::move(finish)]() mutable { runLetters(plan, templateBytes, std::move(run), finish); });
    return true;
}

void LetterBatchJob::runLetters(const RecallPlan& plan, const std::string& templateBytes, BatchRun run,
                                const std::function<void(const BatchResult&)>& finish) {
    // The view has to point at the string this thread owns. run.formKey remains the caller's view,
    // so its text must outlive the run.
    run.templateBytes = templateBytes;
    run.proceed = [this](std::size_t made) {
        std::lock_guard lock(mutex_);
        progress_.made = made;
        return !cancelRequested_;
    };
    try {
        BatchResult result = writeLetters(plan, run);
        // Called without the lock, so progress() still answers meanwhile; a std::exception from it
        // ends the run as failed.
        if (!result.cancelled) finish(result);
        std::lock_guard lock(mutex_);
        progress_.state = result.cancelled ? LetterBatchProgress::State::cancelled : LetterBatchProgress::State::done;
        progress_.written = result.written.size();
        progress_.skipped = std::move(result.skipped);
        progress_.combinedWritten = result.combinedDocument.has_value();
    } catch (const std::exception& error) {
        std::lock_guard lock(mutex_);
        progress_.state = LetterBatchProgress::State::failed;
        progress_.error = error.what();
    }
}

LetterBatchProgress LetterBatchJob::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void LetterBatchJob::cancel() { cancelRequested_ = true; }

}
