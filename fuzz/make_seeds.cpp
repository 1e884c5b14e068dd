// Writes the fuzzer's starting inputs: the test template with and without logos, a ZIP64 variant,
// and every built-in template with its form selected.
#include "app/resources.hpp"
#include "forms/catalogue.hpp"
#include "forms/dispatch.hpp"
#include "fuzz/fuzz_input.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/engine/zip_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace tessaline;
using fuzz::FuzzCase;

// One JSON object split over three literals. It mixes forms on purpose-relevant values: an amount
// as text with a comma and as a number, teeth as text and as a number, a leap day, and a
// placeholder inside the notes.
const std::string sampleData =
    R"({"patient": {"name": "Ann Lee", "date_of_birth": "1980-02-29", "address": ["1 Main", "Toronto"]},)"
    R"( "fees": [{"tooth": "16", "code": "27211", "description": "Crown", "fee": "1,200.50", "lab_fee": 300}],)"
    R"( "missing_teeth": ["18", 28], "notes": "Seen by {{DENTIST_NAME}}\n\nNext visit", "dentist_id": 1})";

void write(const std::filesystem::path& folder, const std::string& name, const FuzzCase& fuzzCase) {
    // Binary mode, since the length bytes, logo and template must reach the disk unaltered.
    std::ofstream(folder / name, std::ios::binary) << fuzz::joinFuzzInput(fuzzCase);
}

// The inverse of how the fuzz target reads the byte: form index 5 with logo kind 1 gives 21, and
// 21 >> 2 is 5, 21 & 3 is 1. Six bits are left for the index, so it fits up to 63.
std::uint8_t selector(std::size_t formIndex, std::uint8_t logoKind) {
    return static_cast<std::uint8_t>((formIndex << 2) | logoKind);
}

}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::vector<std::string> keys = forms::formKeys();
    // One past the last form: the target takes the index modulo the number of forms plus one, so
    // this value selects the fill that changes nothing.
    const std::size_t noForm = keys.size();
    const std::string fixture = engine::testing::buildTemplate(engine::testing::standardTemplate());

    write(folder, "fixture-plain", {selector(noForm, 0), "{}", "", fixture});
    write(folder, "fixture-png", {selector(noForm, 1), sampleData, engine::testing::pngHeader(800, 200), fixture});
    write(folder, "fixture-jpeg", {selector(noForm, 2), sampleData, engine::testing::jpegHeader(1000, 500), fixture});
    // Engine data that is no object, which the target replaces with an empty one.
    write(folder, "fixture-gif", {selector(noForm, 3), "[]", "GIF89a", fixture});
    // The mimetype entry comes first and uncompressed, as OpenDocument packages require.
    const std::vector<engine::testing::ZipEntry> zip64Entries = {
        {.name = "mimetype", .data = "application/vnd.oasis.opendocument.text-template", .method = 0},
        {.name = "content.xml", .data = engine::testing::standardTemplate().content, .zip64Extra = true},
    };
    write(folder, "zip64",
          {selector(noForm, 1), "{}", engine::testing::pngHeader(3, 1),
           engine::testing::buildZip(zip64Entries, {.zip64End = true})});
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const auto resource = app::findResource("/templates/" + keys[index] + ".ott");
        // A form without a built-in template gets no seed.
        if (!resource) continue;
        write(folder, keys[index],
              {selector(index, 1), sampleData, engine::testing::pngHeader(300, 100), resource->bytes});
    }
    return 0;
}
