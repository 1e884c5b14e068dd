#pragma once

#include "app/stores/postgres_connection.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <string>

namespace tessaline::app::test {

// The private cluster that with_cluster.sh made for this run.
inline std::string clusterFolder() {
    const char* folder = std::getenv("TESSALINE_TEST_CLUSTER");
    if (!folder) throw std::runtime_error("run these tests through tests/app/postgres/with_cluster.sh");
    return folder;
}

inline int clusterPort() { return std::atoi(std::getenv("TESSALINE_TEST_PGPORT")); }

// cluster.sh ACTION for this run's cluster: "stop", "start", "kill".
inline void cluster(const std::string& action) {
    const std::string command = "bash '" + std::string(std::getenv("TESSALINE_TEST_CLUSTER_SCRIPT")) + "' " + action +
                                " '" + clusterFolder() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline DatabaseAddress clusterAddress(const std::string& database, const std::string& user = "postgres") {
    return {clusterFolder(), clusterPort(), database, user, false};
}

// A database of its own for one test, dropped afterwards.
class TestDatabase {
public:
    TestDatabase() : name_("tessaline_" + std::to_string(::getpid()) + "_" + std::to_string(++counter())) {
        administer("create database " + name_);
    }
    ~TestDatabase() {
        try {
            administer("drop database if exists " + name_ + " with (force)");
        } catch (const std::exception&) {
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    DatabaseAddress address(const std::string& user = "postgres") const { return clusterAddress(name_, user); }
    std::string connection() const { return connectionString(address()); }
    // One statement as the superuser, in this database; the first field of the first row.
    std::string sql(const std::string& statement) const {
        DatabaseConnection connection(connectionString(address()));
        const Result result = connection.run(statement);
        return PQntuples(result.get()) > 0 ? field(result, 0, 0) : std::string();
    }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    // On a fresh connection each time: a test may have killed the server since.
    static void administer(const std::string& statement) {
        DatabaseConnection connection(connectionString(clusterAddress("postgres")));
        connection.run(statement);
    }

    std::string name_;
};

}
