// generateDocument on the size of the largest template (content.xml about 134 KB, a fee table of
// 50 rows) with a logo, next to its floor: zlib alone inflating the template's entries and
// deflating the output's entries at level 6.
#include "engine/package.hpp"
#include "engine/pipeline.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/engine/zip_fixture.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

using namespace tessaline::engine;
using Json = nlohmann::ordered_json;

std::string feeTable(int rows) {
    std::string table = R"(<table:table table:name="FeeTable" table:style-name="FeeTable">)"
                        R"(<table:table-column table:number-columns-repeated="6"/>)";
    const auto cell = [](const std::string& text) {
        return R"(<table:table-cell table:style-name="FeeTable.A1" office:value-type="string">)"
               R"(<text:p text:style-name="FieldValue">)" +
               text + "</text:p></table:table-cell>";
    };
    table += "<table:table-row>" + cell("Tooth") + cell("Code") + cell("Description") + cell("Fee") + cell("Lab fee") +
             cell("Units") + "</table:table-row>";
    for (int row = 0; row < rows; ++row)
        table += "<table:table-row>" + cell(std::to_string(11 + row % 38)) + cell(std::to_string(27211 + row)) +
                 cell("Porcelain fused to metal crown, including temporary coverage") + cell("$1,234.50") +
                 cell("$300.00") + cell("1") + "</table:table-row>";
    table += "<table:table-row>" + cell("TOTAL") + cell("") + cell("") + cell("$") + cell("$") + cell("") +
             "</table:table-row></table:table>";
    return table;
}

// Paragraphs of varied instructions with spans and spacing, as the letter templates hold them.
std::string letterText(std::size_t targetSize, std::string body) {
    static const char* const words[] = {
        "avoid",       "chewing",    "treated",     "side",      "rinse",    "gently",   "warm",     "salt",
        "water",       "three",      "times",       "day",       "call",     "office",   "swelling", "bleeding",
        "continues",   "second",     "crown",       "temporary", "numbness", "hours",    "brush",    "floss",
        "carefully",   "around",     "tooth",       "gum",       "tissue",   "heal",     "week",     "follow",
        "appointment", "medication", "prescribed",  "pain",      "mild",     "expected", "ice",      "cheek",
        "minutes",     "hot",        "drinks",      "soft",      "food",     "smoking",  "alcohol",  "antibiotic",
        "complete",    "course",     "sensitivity", "cold",      "normal"};
    std::mt19937 random(11);
    for (int paragraph = 0; body.size() < targetSize; ++paragraph) {
        body += R"(<text:p text:style-name="P)" + std::to_string(random() % 60) + R"(">)";
        const int length = 12 + static_cast<int>(random() % 30);
        for (int word = 0; word < length; ++word) {
            if (word % 9 == 4)
                body += R"(<text:span text:style-name="T)" + std::to_string(random() % 20) + R"(">)" +
                        words[random() % std::size(words)] + "</text:span> ";
            else
                body += std::string(words[random() % std::size(words)]) + (word % 13 == 7 ? "<text:s/>" : " ");
        }
        body += std::to_string(random() % 1000) + ".</text:p>";
    }
    return body;
}

struct Fixture {
    std::string templateBytes;
    DocumentIdentity identity;
    std::size_t contentSize = 0;
};

const Fixture& fixture() {
    static const Fixture built = [] {
        testing::TemplateParts parts = testing::standardTemplate();
        parts.content = testing::contentDocument(letterText(133000, testing::standardBody() + feeTable(50)));
        Fixture result;
        result.contentSize = parts.content.size();
        result.templateBytes = testing::buildTemplate(parts);
        std::mt19937 random(7);
        std::string logo = testing::pngHeader(800, 200);
        while (logo.size() < 24 * 1024) logo += static_cast<char>(random());
        result.identity = {"Maple Dental & Associates",
                           "1 Main St, Toronto, ON",
                           "Tel: 416-555-0100  •  maple.example",
                           "Maple Dental  •  416-555-0100",
                           "Dr. Ada Lee",
                           Logo{logo, "image/png"}};
        return result;
    }();
    return built;
}

void unchangedFill(TemplateFiller&, const Json&) {}

void generateDocumentBenchmark(benchmark::State& state) {
    const Fixture& input = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            generateDocument(input.templateBytes, "bench", Json::object(), input.identity, unchangedFill));
    state.counters["content_kb"] = static_cast<double>(input.contentSize) / 1000;
    state.counters["template_kb"] = static_cast<double>(input.templateBytes.size()) / 1000;
}
BENCHMARK(generateDocumentBenchmark)->Name("generateDocument")->Unit(benchmark::kMillisecond);

// What any implementation must do with the same package: inflate what it reads, then checksum and
// deflate what it writes (the template's entries and the logo), with zlib streams reused throughout.
class ZlibFloor {
public:
    ZlibFloor() {
        inflateInit2(&inflater_, -MAX_WBITS);
        deflateInit2(&deflater_, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    }
    ~ZlibFloor() {
        inflateEnd(&inflater_);
        deflateEnd(&deflater_);
    }

    std::string inflate(std::string_view compressed, std::size_t size) {
        inflateReset(&inflater_);
        std::string output(size, '\0');
        inflater_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        inflater_.avail_in = static_cast<uInt>(compressed.size());
        inflater_.next_out = reinterpret_cast<Bytef*>(output.data());
        inflater_.avail_out = static_cast<uInt>(output.size());
        ::inflate(&inflater_, Z_FINISH);
        return output;
    }

    std::string deflate(std::string_view bytes) {
        deflateReset(&deflater_);
        std::string output(deflateBound(&deflater_, bytes.size()), '\0');
        deflater_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        deflater_.avail_in = static_cast<uInt>(bytes.size());
        deflater_.next_out = reinterpret_cast<Bytef*>(output.data());
        deflater_.avail_out = static_cast<uInt>(output.size());
        ::deflate(&deflater_, Z_FINISH);
        output.resize(output.size() - deflater_.avail_out);
        return output;
    }

private:
    z_stream inflater_{};
    z_stream deflater_{};
};

void zlibFloorBenchmark(benchmark::State& state) {
    const Fixture& input = fixture();
    const testing::ZipListing listing = testing::inspectZip(input.templateBytes);
    for (auto _ : state) {
        ZlibFloor zlib;
        std::vector<std::string> entries;
        for (const auto& record : listing.records)
            entries.push_back(record.method == 8 ? zlib.inflate(record.storedData, record.size) : record.storedData);
        entries.push_back(input.identity.logo->bytes);
        for (const std::string& entry : entries) {
            benchmark::DoNotOptimize(
                crc32(0, reinterpret_cast<const Bytef*>(entry.data()), static_cast<uInt>(entry.size())));
            benchmark::DoNotOptimize(zlib.deflate(entry));
        }
    }
}
BENCHMARK(zlibFloorBenchmark)->Name("zlibFloor")->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
