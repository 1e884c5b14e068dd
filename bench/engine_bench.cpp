// generateDocument on the size of the largest template (content.xml about 134 KB, a fee table of
// 50 rows) with a logo, next to its floor: zlib alone inflating the template's entries and
// deflating the output's entries at level 6. Then the same size filled for real (grid, tooth chart,
// 50 fee rows from one, narrative, logo), the first document of a template, 1,000 documents in one
// process, parsing against copying the parsed content. `engine_bench --peer_template=DIR` writes
// the peer engine's template of the filled document and its data into DIR instead
// (bench/peer/render.mjs renders it).
#include "engine/manifest.hpp"
#include "engine/package.hpp"
#include "engine/pipeline.hpp"
#include "engine/prepared_template.hpp"
#include "engine/template_filler.hpp"
#include "engine/xml.hpp"
#include "tests/engine/odf_fixture.hpp"
#include "tests/engine/zip_fixture.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tessaline::engine;
using Json = nlohmann::ordered_json;

// Shared by the written fee rows and the fee data, so a row the engine fills carries the same text
// as a row written into the template.
const std::string description = "Porcelain fused to metal crown, including temporary coverage";

// The text goes in as raw markup with no escaping, so callers must pass text free of & and <, or
// markup that is already well formed.
std::string cell(const std::string& text) {
    return R"(<table:table-cell table:style-name="FeeTable.A1" office:value-type="string">)"
           R"(<text:p text:style-name="FieldValue">)" +
           text + "</text:p></table:table-cell>";
}

// The name is how fillPredetermination finds a table again. Nothing checks columns against the
// cells in rows, so the two have to be changed together.
std::string tableOf(const std::string& name, int columns, const std::string& rows) {
    return R"(<table:table table:name=")" + name + R"(" table:style-name="FeeTable">)" +
           R"(<table:table-column table:number-columns-repeated=")" + std::to_string(columns) + R"("/>)" + rows +
           "</table:table>";
}

std::string row(const std::vector<std::string>& texts) {
    std::string markup = "<table:table-row>";
    for (const std::string& text : texts) markup += cell(text);
    return markup + "</table:table-row>";
}

// The header, `rows` written rows (or the given body rows) and the total row.
std::string feeTable(int rows, const std::string& bodyRows = {}, const std::string& feeTotal = "$",
                     const std::string& labTotal = "$") {
    // Given rows come before the generated ones. Teeth run from 11 to 48 and then wrap: index 37
    // gives 48, index 38 gives 11 again, while the code keeps counting, so index 49 is tooth 22
    // with code 27260.
    std::string body = bodyRows;
    for (int index = 0; index < rows; ++index)
        body += row(
            {std::to_string(11 + index % 38), std::to_string(27211 + index), description, "$1,234.50", "$300.00", "1"});
    // The total row leaves its amounts in columns 3 and 4, the same two columns
    // fillPredetermination passes for totalling.
    return tableOf("FeeTable", 6,
                   row({"Tooth", "Code", "Description", "Fee", "Lab fee", "Units"}) + body +
                       row({"TOTAL", "", "", feeTotal, labTotal, ""}));
}

// The labels serve twice: as printed cells in gridTable and as the keys of the engine's patient
// object, so both sides change together. gridTable reads the entries in pairs, so their number
// must stay even.
const std::vector<std::pair<std::string, std::string>> patientGrid = {
    {"Patient Name", "Ana Silva"}, {"Date of Birth", "July 4, 1980"},   {"Patient Address", "12 Main St"},
    {"Phone", "416-555-0100"},     {"Insurance Company", "Maple Life"}, {"Policy Number", "PL-448812"},
    {"Subscriber", "Joao Silva"},  {"Subscriber DOB", "May 2, 1978"},
};
const std::string narrative =
    "Tooth 36 has a fractured mesial-lingual cusp under a large amalgam restoration; a full-coverage "
    "crown is needed to protect the remaining structure from further fracture.";

// The grid with its values' cells holding `value(index)`: empty for the engine, markers for the peer.
template <typename Value>
std::string gridTable(const Value& value) {
    std::string rows;
    // Two label and value pairs share a table row, so the eight entries make four rows of four
    // cells. The index passed to value is the entry's place in patientGrid, which the peer's
    // markers v0 to v7 rely on.
    for (std::size_t index = 0; index < patientGrid.size(); index += 2)
        rows += row({patientGrid[index].first, value(index), patientGrid[index + 1].first, value(index + 1)});
    return tableOf("PatientInfo", 4, rows);
}

std::string narrativeTable(const std::string& text) { return tableOf("Narrative", 1, row({text})); }

const std::vector<std::string> upperTeeth = {"18", "17", "16", "15", "14", "13", "12", "11",
                                             "21", "22", "23", "24", "25", "26", "27", "28"};
const std::vector<std::string> lowerTeeth = {"48", "47", "46", "45", "44", "43", "42", "41",
                                             "31", "32", "33", "34", "35", "36", "37", "38"};
const std::vector<std::string> missingTeeth = {"18", "46"};

// The tooth chart: each arch's numbers beside a row of cells holding `mark(tooth)`: empty for the
// engine, markers for the peer.
template <typename Mark>
std::string toothChart(const Mark& mark) {
    std::vector<std::string> upperMarks, lowerMarks;
    for (const std::string& tooth : upperTeeth) upperMarks.push_back(mark(tooth));
    for (const std::string& tooth : lowerTeeth) lowerMarks.push_back(mark(tooth));
    // The upper arch has its marks below the numbers and the lower arch has them above, so the
    // mark rows face each other. Each mark must stay in the same column as its tooth.
    return tableOf("UpperArch", 16, row(upperTeeth) + row(upperMarks)) +
           tableOf("LowerArch", 16, row(lowerMarks) + row(lowerTeeth));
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
    // The fixed seed restarts the sequence on each call, so repeated runs measure the same text.
    std::mt19937 random(11);
    // Only whole paragraphs are added, so the result can pass targetSize by up to one paragraph. A
    // body that already reaches the target comes back unchanged.
    for (int paragraph = 0; body.size() < targetSize; ++paragraph) {
        body += R"(<text:p text:style-name="P)" + std::to_string(random() % 60) + R"(">)";
        // Between 12 and 41 words, so paragraphs differ in length.
        const int length = 12 + static_cast<int>(random() % 30);
        for (int word = 0; word < length; ++word) {
            // Words 4, 13, 22 and so on get a styled span, and words 7, 20 and 33 are followed by
            // a space element. This gives the parser nested and empty elements among the plain
            // text.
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
    // Built once, on the first call, and shared from then on, so later calls cost only the lookup.
    static const Fixture built = [] {
        testing::TemplateParts parts = testing::standardTemplate();
        // The 50 fee rows are already in the body, so letterText adds only what is missing up to
        // 133,000 bytes. contentDocument then wraps the result, and contentSize is taken after
        // that.
        parts.content = testing::contentDocument(letterText(133000, testing::standardBody() + feeTable(50)));
        Fixture result;
        result.contentSize = parts.content.size();
        result.templateBytes = testing::buildTemplate(parts);
        std::mt19937 random(7);
        // The header is followed by pseudo-random bytes up to 24 KiB. Such bytes hardly compress,
        // much like the data of a real picture, so deflating the logo costs realistic time.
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

// Leaves the document's tables as they are, so generateDocument is timed without any table
// filling.
void unchangedFill(TemplateFiller&, const Json&) {}

// The filled document: the same content size once its 50 fee rows are written from one.
struct FilledFixture {
    // The parts are kept beside the packed bytes because writePeerTemplate starts from them and
    // the parse and copy benchmarks read their content.
    testing::TemplateParts parts;
    std::string templateBytes;
    Json engineData;
};

std::string filledBody(const std::string& body) {
    // The header, total and first row cancel out, which leaves the markup of 49 rows. At 965 bytes
    // a row that is 47,285 bytes, so the letter text stops near 85,715 and the filled document
    // ends up close to the size of the unfilled benchmark's.
    const std::size_t writtenRows = feeTable(50).size() - feeTable(1).size();
    return letterText(133000 - writtenRows, body);
}

const FilledFixture& filledFixture() {
    static const FilledFixture built = [] {
        FilledFixture result;
        result.parts = testing::standardTemplate();
        // The value and mark cells start empty and the fee table has a single body row, which the
        // filler turns into 50.
        result.parts.content = testing::contentDocument(filledBody(
            testing::standardBody() + gridTable([](std::size_t) { return std::string(); }) +
            toothChart([](const std::string&) { return std::string(); }) + feeTable(1) + narrativeTable("")));
        result.templateBytes = testing::buildTemplate(result.parts);
        Json grid = Json::object();
        for (const auto& [label, value] : patientGrid) grid[label] = value;
        Json fees = Json::array();
        // Teeth and codes follow the same formulas as feeTable. The amounts are numbers here,
        // 1234.5 and 300, because their columns are filled as money, whereas feeTable writes them
        // already formatted.
        for (int index = 0; index < 50; ++index)
            fees.push_back({{"tooth", std::to_string(11 + index % 38)},
                            {"code", std::to_string(27211 + index)},
                            {"description", description},
                            {"fee", 1234.5},
                            {"lab_fee", 300},
                            {"units", "1"}});
        result.engineData = {{"patient", grid}, {"missing", missingTeeth}, {"fees", fees}, {"narrative", narrative}};
        return result;
    }();
    return built;
}

// A missing tooth is crossed, a tooth the fees treat gets a diamond.
std::string chartMark(const Json& data, const std::string& tooth) {
    // Missing teeth are looked up first, so a tooth in both lists is crossed. The fees cover 11 to
    // 48, so 18 and 46 are in both and get the cross, while the other 30 teeth of the chart get a
    // diamond.
    for (const Json& missing : data["missing"])
        if (missing == tooth) return "✗";
    // A linear search, repeated for each tooth and counted in the measured time: tooth 48 is found
    // at fee 37, after 2 missing teeth and 38 fees have been compared.
    for (const Json& fee : data["fees"])
        if (fee["tooth"] == tooth) return "◆";
    return {};
}

void fillPredetermination(TemplateFiller& filler, const Json& data) {
    // Maps column positions to the keys of a fee object, in the order of feeTable's header. Being
    // static, it is built on the first fill only and adds nothing to later ones.
    static const ColumnMap columns = {{0, {"tooth", ColumnKind::Text}},       {1, {"code", ColumnKind::Text}},
                                      {2, {"description", ColumnKind::Text}}, {3, {"fee", ColumnKind::Money}},
                                      {4, {"lab_fee", ColumnKind::Money}},    {5, {"units", ColumnKind::Text}}};
    filler.fillGrid(filler.table("PatientInfo"), data["patient"]);
    filler.markChart([&](const std::string& tooth) { return chartMark(data, tooth); });
    // Columns 3 and 4 are the two money columns. Over 50 rows they come to 50 x 1,234.50 = 61,725
    // and 50 x 300 = 15,000, the totals the peer is given as text.
    filler.fillFeeTable(filler.table("FeeTable"), data["fees"], columns, {3, 4});
    filler.fillNarrative(filler.table("Narrative"), data["narrative"].get<std::string>());
}

std::string generateFilled() {
    // The template and data come from the filled fixture, but the identity and its logo come from
    // the plain one, so both document benchmarks carry the same picture.
    const FilledFixture& input = filledFixture();
    return generateDocument(input.templateBytes, "bench", input.engineData, fixture().identity, fillPredetermination);
}

// The same document in the peer engine's template language, with the data it reads.
void writePeerTemplate(const std::filesystem::path& folder) {
    // A copy, because the content, styles and manifest are changed below while the shared fixture
    // must stay as it is.
    testing::TemplateParts parts = filledFixture().parts;
    const auto marker = [](std::size_t index) { return "{d.patient.v" + std::to_string(index) + "}"; };
    // The dollar sign stands outside the braces as plain text, and the formatter inside writes the
    // number with two decimals.
    const auto feeRow = [](const std::string& item) {
        return row({"{d.fees[" + item + "].tooth}", "{d.fees[" + item + "].code}", "{d.fees[" + item + "].description}",
                    "${d.fees[" + item + "].fee:formatN(2)}", "${d.fees[" + item + "].lab_fee:formatN(2)}",
                    "{d.fees[" + item + "].units}"});
    };
    const auto chartMarker = [](const std::string& tooth) { return "{d.chart.t" + tooth + "}"; };
    // With zero generated rows, the fee table's body is just the two marker rows, i and i+1, by
    // which the peer's language marks a row to repeat.
    std::string body = testing::standardBody() + gridTable(marker) + toothChart(chartMarker) +
                       feeTable(0, feeRow("i") + feeRow("i+1"), "{d.total.fee}", "{d.total.lab_fee}") +
                       narrativeTable("{d.narrative}");
    // Uses the same reduced target as the engine's template, so both filled documents come out at
    // a similar size.
    parts.content = testing::contentDocument(filledBody(body));
    // The closing braces are part of each search text, so the shorter practice name does not match
    // inside the heading's placeholder and the order of the pairs does not matter.
    const std::vector<std::pair<std::string, std::string>> placeholders = {
        {"{{PRACTICE_NAME_HEADING}}", "{d.practice.name}"}, {"{{PRACTICE_NAME}}", "{d.practice.name}"},
        {"{{PRACTICE_ADDRESS}}", "{d.practice.address}"},   {"{{PRACTICE_CONTACT}}", "{d.practice.contact}"},
        {"{{DENTIST_NAME}}", "{d.practice.dentist}"},       {"{{PRACTICE_FOOTER}}", "{d.practice.footer}"}};
    // Each search starts again from the beginning of the part. It ends because no marker contains
    // a placeholder: the markers have single braces, the placeholders double ones.
    for (std::string* part : {&parts.content, &parts.styles})
        for (const auto& [placeholder, peerMarker] : placeholders)
            for (std::size_t found = part->find(placeholder); found != std::string::npos;
                 found = part->find(placeholder))
                part->replace(found, placeholder.size(), peerMarker);
    std::filesystem::create_directories(folder);
    // The peer's version writes a picture marker out as text, so the logo its frame shows rides in
    // its template: the peer carries the picture through as the engine writes it in.
    const DocumentIdentity& identity = fixture().identity;
    // An ODF package lists its files in the manifest, so this path must be the same as the one the
    // picture is stored under below.
    parts.manifest = addManifestFileEntry(parts.manifest, "Pictures/userlogo.png", identity.logo->mime);
    EntryMap entries = readPackage(testing::buildTemplate(parts));
    entries.set("Pictures/userlogo.png", identity.logo->bytes);
    // ZIP entries hold their time as local clock time without a zone, hence the conversion before
    // the archive is written.
    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    std::ofstream(folder / "template.odt", std::ios::binary) << writeArchive(entries.entries(), localTime);

    // The keys must match the markers written above: practice, patient.v0 to v7, chart.t11 and so
    // on, fees, total and narrative. The totals are fixed text, so they need changing whenever the
    // number of fees or their amounts change.
    Json data = {{"practice",
                  {{"name", identity.name},
                   {"address", identity.address},
                   {"contact", identity.contact},
                   {"dentist", identity.dentist},
                   {"footer", identity.footer}}},
                 {"patient", Json::object()},
                 {"chart", Json::object()},
                 {"fees", filledFixture().engineData["fees"]},
                 // The peer's version has no sums over a list: it gets the totals written out.
                 {"total", {{"fee", "$61,725.00"}, {"lab_fee", "$15,000.00"}}},
                 {"narrative", narrative}};
    // Only the values go in, under their position; the labels are already printed in the template.
    for (std::size_t index = 0; index < patientGrid.size(); ++index)
        data["patient"]["v" + std::to_string(index)] = patientGrid[index].second;
    // The marks are worked out here with the engine's own rule, so the peer only copies them into
    // place and both charts agree.
    for (const std::vector<std::string>* arch : {&upperTeeth, &lowerTeeth})
        for (const std::string& tooth : *arch)
            data["chart"]["t" + tooth] = chartMark(filledFixture().engineData, tooth);
    std::ofstream(folder / "data.json") << data.dump();
}

void generateDocumentBenchmark(benchmark::State& state) {
    const Fixture& input = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            generateDocument(input.templateBytes, "bench", Json::object(), input.identity, unchangedFill));
    // Sizes are divided by 1,000, not 1,024, so these are decimal kilobytes.
    state.counters["content_kb"] = static_cast<double>(input.contentSize) / 1000;
    state.counters["template_kb"] = static_cast<double>(input.templateBytes.size()) / 1000;
}
BENCHMARK(generateDocumentBenchmark)->Name("generateDocument")->Unit(benchmark::kMillisecond);

void generateFilledBenchmark(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(generateFilled());
    // One more document is made after the timed loop, just to report its size.
    state.counters["document_kb"] = static_cast<double>(generateFilled().size()) / 1000;
}
BENCHMARK(generateFilledBenchmark)->Name("generateFilledDocument")->Unit(benchmark::kMillisecond);

// The first document of a template: read, checked, parsed and packed before it is filled.
void generateFirstBenchmark(benchmark::State& state) {
    for (auto _ : state) {
        // Has to run before each document; otherwise only the first iteration would prepare the
        // template and the rest would reuse it.
        forgetPreparedTemplates();
        benchmark::DoNotOptimize(generateFilled());
    }
}
BENCHMARK(generateFirstBenchmark)->Name("generateFirstDocument")->Unit(benchmark::kMillisecond);

void thousandDocumentsBenchmark(benchmark::State& state) {
    for (auto _ : state)
        for (int document = 0; document < 1000; ++document) benchmark::DoNotOptimize(generateFilled());
}
// One iteration is already a thousand documents, so a result in milliseconds reads as microseconds
// per document: 2,500 ms would mean 2.5 ms each. The three repetitions show how far the runs
// spread.
BENCHMARK(thousandDocumentsBenchmark)
    ->Name("thousandDocuments")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// Whether keeping the parsed content and copying it beats parsing its text again.
void parseContentBenchmark(benchmark::State& state) {
    const std::string& content = filledFixture().parts.content;
    // The parsed document is a temporary, so freeing it counts in the time. The copy benchmark
    // frees its result the same way, which keeps the two comparable.
    for (auto _ : state) benchmark::DoNotOptimize(parseXml(content));
}
BENCHMARK(parseContentBenchmark)->Name("parseContent")->Unit(benchmark::kMillisecond);

void copyContentBenchmark(benchmark::State& state) {
    // Parsed once outside the loop, so only the copying and the freeing of the copy are timed.
    const XmlDocument parsed = parseXml(filledFixture().parts.content);
    for (auto _ : state) benchmark::DoNotOptimize(copyXml(parsed));
}
BENCHMARK(copyContentBenchmark)->Name("copyParsedContent")->Unit(benchmark::kMillisecond);

// What any implementation must do with the same package: inflate what it reads, then checksum and
// deflate what it writes (the template's entries and the logo), with zlib streams reused throughout.
class ZlibFloor {
public:
    ZlibFloor() {
        // Negative window bits select raw deflate data without the zlib header and trailer, which
        // is how ZIP stores its entries. Both streams need this setting.
        inflateInit2(&inflater_, -MAX_WBITS);
        deflateInit2(&deflater_, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    }
    ~ZlibFloor() {
        inflateEnd(&inflater_);
        deflateEnd(&deflater_);
    }

    // The size must be the entry's uncompressed length, since the output is allocated once and
    // filled by a single call. The leading colons on that call pick zlib's function, which this
    // method's name would otherwise hide.
    std::string inflate(std::string_view compressed, std::size_t size) {
        // A reset keeps the memory allocated by the constructor, so later entries do not pay for
        // setting up the stream again.
        inflateReset(&inflater_);
        std::string output(size, '\0');
        // zlib only reads the input; the cast is there because its field is declared without
        // const.
        inflater_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        inflater_.avail_in = static_cast<uInt>(compressed.size());
        inflater_.next_out = reinterpret_cast<Bytef*>(output.data());
        inflater_.avail_out = static_cast<uInt>(output.size());
        ::inflate(&inflater_, Z_FINISH);
        return output;
    }

    std::string deflate(std::string_view bytes) {
        deflateReset(&deflater_);
        // deflateBound gives the largest size the result can take, so one call with Z_FINISH has
        // room to complete.
        std::string output(deflateBound(&deflater_, bytes.size()), '\0');
        deflater_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        deflater_.avail_in = static_cast<uInt>(bytes.size());
        deflater_.next_out = reinterpret_cast<Bytef*>(output.data());
        deflater_.avail_out = static_cast<uInt>(output.size());
        ::deflate(&deflater_, Z_FINISH);
        // avail_out holds the bytes left unused: with a bound of 1,000 and 400 left, the result is
        // cut to 600.
        output.resize(output.size() - deflater_.avail_out);
        return output;
    }

private:
    z_stream inflater_{};
    z_stream deflater_{};
};

void zlibFloorBenchmark(benchmark::State& state) {
    const Fixture& input = fixture();
    // The package is taken apart before the timing starts, so the floor does not include reading
    // the ZIP structure.
    const testing::ZipListing listing = testing::inspectZip(input.templateBytes);
    for (auto _ : state) {
        // Made anew for each iteration, so a document pays for setting up the streams once and its
        // entries then share them.
        ZlibFloor zlib;
        std::vector<std::string> entries;
        // Method 8 is deflate in ZIP. Other entries, such as the mimetype that ODF stores
        // uncompressed, are copied as they are.
        for (const auto& record : listing.records)
            entries.push_back(record.method == 8 ? zlib.inflate(record.storedData, record.size) : record.storedData);
        // The logo is not inflated, as it comes from the identity and not the template, but it is
        // checksummed and deflated with the rest of the output.
        entries.push_back(input.identity.logo->bytes);
        for (const std::string& entry : entries) {
            // ZIP records the CRC-32 of the uncompressed bytes, so it is taken before deflating.
            // DoNotOptimize keeps the compiler from dropping results nobody reads.
            benchmark::DoNotOptimize(
                crc32(0, reinterpret_cast<const Bytef*>(entry.data()), static_cast<uInt>(entry.size())));
            benchmark::DoNotOptimize(zlib.deflate(entry));
        }
    }
}
BENCHMARK(zlibFloorBenchmark)->Name("zlibFloor")->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv) {
    constexpr std::string_view peerFlag = "--peer_template=";
    // Looked for before the benchmark library sees the arguments, since it would report this flag
    // as unrecognized. The first match writes the peer's files and ends the program without
    // running a benchmark.
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument.starts_with(peerFlag)) {
            writePeerTemplate(std::filesystem::path(argument.substr(peerFlag.size())));
            return 0;
        }
    }
    // Initialize takes the flags it knows out of argv, so whatever remains is reported and ends
    // the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
