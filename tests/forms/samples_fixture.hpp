#pragma once

#include "engine/identity.hpp"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

// The sample records of every form of the catalogue (tests/forms/samples/<key>.json: a full record,
// the record the page collects when only the required name is typed, a hostile one and the form's
// extra samples), and the office each sample is printed for.
namespace tessaline::forms::testing {

struct Sample {
    std::string formKey;
    std::string name;
    nlohmann::ordered_json record;  // null when the form's sample file is missing or broken
};

std::ostream& operator<<(std::ostream& out, const Sample& sample);

// Every sample of every form, in catalogue order; a form without a hostile sample gets one made
// from its full record (every text hostile, every amount a sliver below zero).
std::vector<Sample> catalogueSamples();

// The office the sample is printed for: a hostile one for the hostile sample, a whole one for the
// full sample, an empty one otherwise.
engine::DocumentIdentity identityFor(const std::string& sampleName);

// The sample's document on its form's built template, printed for identityFor(its name); empty
// text, with a failure that says why, when the sample file or the template is missing.
std::string sampleDocument(const Sample& sample);

}
