// Listing a busy office's patient files: 10,000 files of 1-3 KB, as the home page asks for them.
#include "app/stores/patient_files.hpp"
#include "patient_records.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tessaline::app;
using namespace bench;

namespace {

constexpr int fileCount = 10000;

// Writes the files directly in the saved format: saving through the store would flush each one to
// disk and make the set-up, not the listing, the slow part.
fs::path makeFolderOfPatientFiles() {
    std::string pattern = (fs::temp_directory_path() / "patient-files-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path dataFolder = pattern;
    ensureSubmissionsDir(dataFolder);
    for (int index = 0; index < fileCount; ++index) {
        const ordered_json file = patientFile(index);
        std::ofstream(submissionsFolder(dataFolder) / file["name"].get<std::string>(), std::ios::binary)
            << file.dump(2);
    }
    return dataFolder;
}

struct PatientFileFolder {
    fs::path dataFolder = makeFolderOfPatientFiles();
    ~PatientFileFolder() { fs::remove_all(dataFolder); }
};

const fs::path& benchmarkFolder() {
    static PatientFileFolder folder;
    return folder.dataFolder;
}

void listTenThousandPatientFiles(benchmark::State& state) {
    const fs::path& dataFolder = benchmarkFolder();
    uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(submissionsFolder(dataFolder))) bytes += entry.file_size();
    for (auto _ : state) {
        auto summaries = listSubmissions(dataFolder);
        if (summaries.size() != fileCount) state.SkipWithError("not every patient file was listed");
        benchmark::DoNotOptimize(summaries);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["files"] = fileCount;
    state.counters["average_file_bytes"] = double(bytes) / fileCount;
}
BENCHMARK(listTenThousandPatientFiles)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
