// Two uses, for database_kill_soak.sh:
//   database_soak_driver save CONNECTION CLIENT  saves patient files over and over through the
//     office database's store and prints "NAME" for each save once it was acknowledged; a failed
//     save (the server was killed) is retried with the next record after a short pause.
//   database_soak_driver check CONNECTION ACKS... checks that every acknowledged file is there and
//     whole, and that every stored file is whole; prints the count, exits 1 on the first fault.
#include "app/stores/postgres_schema.hpp"
#include "app/stores/postgres_stores.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>

using namespace tessaline::app;
using Json = nlohmann::ordered_json;

namespace {

// A record whose every part follows from its client and number, so a half-written one shows.
Json recordFor(const std::string& client, long long number) {
    std::string padding;
    for (int index = 0; padding.size() < 8000; ++index) padding += client + ":" + std::to_string(number + index) + ";";
    return Json{{"client", client}, {"number", number}, {"padding", padding}};
}

bool whole(const Json& file) {
    const Json& data = file["data"];
    if (!data.contains("client") || !data.contains("number")) return false;
    return data == recordFor(data["client"].get<std::string>(), data["number"].get<long long>()) &&
           file["patient_name"] ==
               data["client"].get<std::string>() + " " + std::to_string(data["number"].get<long long>());
}

int save(const std::string& connection, const std::string& client) {
    PostgresStores stores(connection, false);
    for (long long number = 1;; ++number) {
        try {
            const SavedFile saved = stores.patientFiles().save("consent", client + " " + std::to_string(number),
                                                               recordFor(client, number), 1709640000000, std::nullopt);
            std::printf("%s\n", saved.name.c_str());
            std::fflush(stdout);
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

int check(const std::string& connection, int argc, char** argv) {
    PostgresStores stores(connection, false);
    std::set<std::string> stored;
    for (const auto& summary : stores.patientFiles().list()) {
        if (!whole(stores.patientFiles().load(summary.name))) {
            std::printf("%s is not whole\n", summary.name.c_str());
            return 1;
        }
        stored.insert(summary.name);
    }
    size_t acknowledged = 0;
    for (int index = 3; index < argc; ++index) {
        std::ifstream acks(argv[index]);
        for (std::string name; std::getline(acks, name);) {
            ++acknowledged;
            if (!stored.count(name)) {
                std::printf("%s was acknowledged but is missing\n", name.c_str());
                return 1;
            }
        }
    }
    std::printf("%zu acknowledged saves, %zu files, all whole\n", acknowledged, stored.size());
    return 0;
}

}

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "save" && argc == 4) return save(argv[2], argv[3]);
    if (mode == "check") return check(argv[2], argc, argv);
    if (mode == "prepare") {
        DatabaseConnection connection(argv[2]);
        prepareSchema(connection);
        return 0;
    }
    std::fprintf(stderr, "usage: database_soak_driver prepare|save|check CONNECTION [CLIENT | ACKS...]\n");
    return 2;
}
