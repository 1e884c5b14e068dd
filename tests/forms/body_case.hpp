#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace tessaline::forms::testing {

// One case of a letter's body: a record and the paragraphs its engine data must hold, in order.
struct BodyCase {
    const char* name;
    nlohmann::ordered_json record;
    std::vector<std::string> body;
};

inline void PrintTo(const BodyCase& bodyCase, std::ostream* out) { *out << bodyCase.name; }

inline std::string bodyCaseName(const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; }

// A letter's body entries as texts, a heading as "## " + its text.
inline std::vector<std::string> bodyTexts(const nlohmann::ordered_json& body) {
    std::vector<std::string> texts;
    for (const auto& entry : body)
        texts.push_back(entry.is_object() ? "## " + entry.value("heading", std::string()) : entry.get<std::string>());
    return texts;
}

// A record as the page collects it, with the given members changed.
inline nlohmann::ordered_json withChanges(nlohmann::ordered_json record, const nlohmann::ordered_json& changes) {
    if (changes.is_object()) record.update(changes);
    return record;
}

}
