// The office database beside the data folder, in one run: listing 10,000 patient files, saving one,
// and how long another computer's save takes to reach a listening store. Search runs on the page
// over the listing, the same for both stores (bench/home_page.bench.ts). Without a server named by
// TESSALINE_TEST_CLUSTER, the program runs itself again inside a private cluster.
#include "app/stores/patient_files.hpp"
#include "app/stores/postgres_schema.hpp"
#include "app/stores/postgres_stores.hpp"
#include "patient_records.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace tessaline::app;
using namespace bench;

namespace {

constexpr int fileCount = 10000;
constexpr int64_t march5 = 1709640000000;

std::string clusterConnection(const std::string& database) {
    return connectionString({std::getenv("TESSALINE_TEST_CLUSTER"), std::atoi(std::getenv("TESSALINE_TEST_PGPORT")),
                             database, "postgres", false});
}

struct Office {
    fs::path dataFolder;
    std::string connection = clusterConnection("office_bench");

    Office() {
        std::string pattern = (fs::temp_directory_path() / "office-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dataFolder = pattern;
        ensureSubmissionsDir(dataFolder);
        DatabaseConnection(clusterConnection("postgres")).run("create database office_bench");
        DatabaseConnection database(connection);
        prepareSchema(database);
        // One statement for all the rows: the set-up, not the listing, would be the slow part.
        ordered_json rows = ordered_json::array();
        for (int index = 0; index < fileCount; ++index) {
            ordered_json file = patientFile(index);
            std::ofstream(submissionsFolder(dataFolder) / file["name"].get<std::string>(), std::ios::binary)
                << file.dump(2);
            rows.push_back(std::move(file));
        }
        database.run(
            "insert into patient_files (name, template, patient_name, mtime, record) select f->>'name', "
            "f->>'template', f->>'patient_name', (f->>'mtime')::bigint, f->'data' from jsonb_array_elements($1::jsonb) "
            "f",
            {{rows.dump()}});
    }
    ~Office() { fs::remove_all(dataFolder); }
};

Office& office() {
    static Office made;
    return made;
}

void listTenThousand(benchmark::State& state, bool database) {
    Office& place = office();
    PostgresStores stores(place.connection, false);
    FolderPatientFiles folder(place.dataFolder);
    PatientFileStore& files = database ? stores.patientFiles() : static_cast<PatientFileStore&>(folder);
    for (auto _ : state) {
        auto summaries = files.list();
        if (summaries.size() != fileCount) state.SkipWithError("not every patient file was listed");
        benchmark::DoNotOptimize(summaries);
    }
}
BENCHMARK_CAPTURE(listTenThousand, folder, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listTenThousand, database, true)->Unit(benchmark::kMillisecond);

// The same patient's file saved again from the form that saved it last.
void saveOne(benchmark::State& state, bool database) {
    Office& place = office();
    PostgresStores stores(place.connection, false);
    FolderPatientFiles folder(place.dataFolder);
    PatientFileStore& files = database ? stores.patientFiles() : static_cast<PatientFileStore&>(folder);
    const ordered_json record = patientRecord(7, "Bench Patient");
    std::optional<FileVersion> base;
    for (auto _ : state) {
        const SavedFile saved = files.save("crown_pred", "Bench Patient", record, march5, base);
        base = FileVersion{saved.name, saved.mtime};
    }
}
BENCHMARK_CAPTURE(saveOne, folder, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveOne, database, true)->Unit(benchmark::kMillisecond);

// From one computer's save returning to another computer's store counting it; the page's poll
// (300 ms) comes on top of this.
void notifyLatency(benchmark::State& state) {
    Office& place = office();
    PostgresStores saving(place.connection, false);
    PostgresStores listening(place.connection, true);
    while (listening.patientFiles().changeCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const ordered_json record = patientRecord(3, "Notified Patient");
    std::optional<FileVersion> base;
    for (auto _ : state) {
        const int64_t before = listening.patientFiles().changeCount();
        const SavedFile saved = saving.patientFiles().save("consent_form", "Notified Patient", record, march5, base);
        base = FileVersion{saved.name, saved.mtime};
        const auto start = std::chrono::steady_clock::now();
        while (listening.patientFiles().changeCount() == before) std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(notifyLatency)->UseManualTime()->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) {
    if (!std::getenv("TESSALINE_TEST_CLUSTER")) {
        // Saves flushed to disk, as the data folder's are.
        setenv("CLUSTER_FSYNC", "fsync", 0);
        std::vector<char*> again = {const_cast<char*>("bash"), const_cast<char*>(TESSALINE_WITH_CLUSTER), argv[0]};
        for (int index = 1; index < argc; ++index) again.push_back(argv[index]);
        again.push_back(nullptr);
        execvp("bash", again.data());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
