/*
 * Turns the bytes of a patient list into a header and rows of UTF-8 text. readCsvFile loads the
 * file and passes it to readCsv, which settles the encoding and feeds libcsv one line at a time.
 * libcsv calls back into a Collector, which gathers fields into the current record and moves
 * finished records into the table. A problem found there waits in the Collector until libcsv has
 * returned, so readCsv looks for one after each line and again after csv_fini.
 */
#include "app/batch/csv_table.hpp"

#include "app/batch/batch_error.hpp"
#include "app/platform/atomic_file.hpp"
#include "app/platform/folder_files.hpp"
#include "engine/unicode_text.hpp"

#include <csv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace tessaline::app {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// libcsv's state before the first character of a record.
constexpr int rowNotBegun = 0;

// 0 marks a byte that cannot start a character: a continuation byte (0x80 to 0xBF), 0xC0 and 0xC1,
// which could only begin overlong forms, and 0xF5 upward, which would pass U+10FFFF.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// 0x80 to 0x9F in Windows-1252; the five bytes it leaves undefined keep their Latin-1 meaning.
constexpr std::array<char32_t, 32> windows1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string fromWindows1252(std::string_view text) {
    std::u32string decoded;
    decoded.reserve(text.size());
    for (const char byte : text) {
        // char may be signed, so without the cast 0x93 could turn negative and miss the table;
        // with it, 0x93 gives index 19, U+201C. Bytes outside 0x80 to 0x9F are their own code
        // points, so no input fails.
        const auto value = static_cast<unsigned char>(byte);
        decoded += value >= 0x80 && value < 0xA0 ? windows1252High[value - 0x80] : char32_t(value);
    }
    return engine::encodeUtf8(decoded);
}

struct ParserFree {
    void operator()(csv_parser* parser) const {
        csv_free(parser);
        delete parser;
    }
};

// Collects libcsv's fields and records, remembering the line each record starts on. The callbacks
// run inside C code, so they never throw: a problem is kept and reported after the line.
struct Collector {
    CsvTable table;
    CsvRow current;
    std::size_t line = 1;
    bool tooWide = false;
    std::string problem;

    static void onField(void* bytes, std::size_t size, void* data) {
        auto& collector = *static_cast<Collector*>(data);
        // Fields past the limit are dropped, which bounds the memory one row can take; the flag
        // makes finishRecord refuse the record rather than keep it cut short.
        if (collector.current.fields.size() >= maxCsvColumns) {
            collector.tooWide = true;
            return;
        }
        collector.current.fields.emplace_back(static_cast<const char*>(bytes), size);
    }

    static void onRecordEnd(int, void* data) { static_cast<Collector*>(data)->finishRecord(); }

    void finishRecord() {
        if (!problem.empty()) return;
        if (tooWide) {
            problem =
                "line " + std::to_string(current.line) + " has more than " + std::to_string(maxCsvColumns) + " columns";
            return;
        }
        // A row of bare commas counts as blank: it is dropped, does not count toward maxCsvRows,
        // and above the header it is not taken for the header.
        const bool blank = std::all_of(current.fields.begin(), current.fields.end(),
                                       [](const std::string& field) { return field.empty(); });
        if (table.header.empty()) {
            if (!blank) table.header = std::move(current.fields);
        } else if (!blank) {
            if (table.rows.size() >= maxCsvRows) {
                problem = "the list has more than " + std::to_string(maxCsvRows) + " patients";
                return;
            }
            table.rows.push_back(std::move(current));
        }
        // Moving the fields out leaves them unspecified, so the next record starts from a fresh
        // row; readCsv then sets its line.
        current = CsvRow{};
    }
};

}

bool isValidUtf8(std::string_view text) {
    for (std::size_t index = 0; index < text.size();) {
        const auto lead = static_cast<unsigned char>(text[index]);
        const std::size_t length = sequenceLength(lead);
        if (length == 0 || index + length > text.size()) return false;
        for (std::size_t next = 1; next < length; ++next)
            if ((static_cast<unsigned char>(text[index + next]) & 0xC0) != 0x80) return false;
        if (length > 2) {
            const auto second = static_cast<unsigned char>(text[index + 1]);
            // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
                return false;
        }
        index += length;
    }
    return true;
}

CsvTable readCsv(std::string_view bytes) {
    if (bytes.size() > maxCsvBytes)
        throw BatchError("the file is larger than " + std::to_string(maxCsvBytes / (1024 * 1024)) + " MB");
    // Also turns away UTF-16 exports, whose ASCII characters each carry a zero byte.
    if (bytes.find('\0') != std::string_view::npos) throw BatchError("this is not a CSV file: it holds binary data");
    if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
    // An é saved as the single byte 0xE9 before a comma looks like a three-byte lead without its
    // continuation, so the whole file is read as Windows-1252. Plain ASCII passes as UTF-8.
    const bool utf8 = isValidUtf8(bytes);
    const std::string text = utf8 ? std::string(bytes) : fromWindows1252(bytes);

    std::unique_ptr<csv_parser, ParserFree> parser(new csv_parser);
    // Strict mode makes a stray quote an error instead of data, and CSV_STRICT_FINI does the same
    // for a quote still open at the end.
    if (csv_init(parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0) throw BatchError("the CSV reader could not start");
    Collector collector;
    collector.table.readAsWindows1252 = !utf8;
    // Line by line, so that each record knows the line it starts on, quoted line breaks included.
    const auto failedAt = [&](std::size_t line) {
        return BatchError("line " + std::to_string(line) + " is not valid CSV: " +
                          csv_strerror(csv_error(parser.get())) + " (a quote inside a field must be doubled)");
    };
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        if (parser->pstate == rowNotBegun) collector.current.line = collector.line;
        if (csv_parse(parser.get(), line.data(), line.size(), Collector::onField, Collector::onRecordEnd, &collector) !=
            line.size())
            throw failedAt(collector.line);
        if (!collector.problem.empty()) throw BatchError(collector.problem);
        ++collector.line;
    }
    // Ends the last record when the file has no final line break, which can run the callbacks once
    // more; hence the second look at the problem below.
    if (csv_fini(parser.get(), Collector::onField, Collector::onRecordEnd, &collector) != 0)
        throw BatchError("a quoted field that starts on line " + std::to_string(collector.current.line) +
                         " is never closed");
    if (!collector.problem.empty()) throw BatchError(collector.problem);
    if (collector.table.header.empty()) throw BatchError("the file is empty: it has no header row");
    // A member of a local is not moved implicitly; without std::move the whole table would be
    // copied.
    return std::move(collector.table);
}

CsvTable readCsvFile(const std::filesystem::path& file) {
    std::string bytes;
    const FileRead read = readRegularFile(file, bytes, maxCsvBytes, Links::follow);
    switch (read.status.kind) {
        case FileStatus::Kind::done:
            bytes.resize(read.size);
            return readCsv(bytes);
        case FileStatus::Kind::notRegularFile:
            throw BatchError("it is not a regular file");
        case FileStatus::Kind::tooLarge:
            throw BatchError("it is larger than " + sizeText(maxCsvBytes));
        case FileStatus::Kind::missing:
            throw FileError(FileError::Kind::missing, "Cannot read " + file.string() + ": " + read.status.errorText);
        case FileStatus::Kind::failed:
            break;
    }
    throw FileError(FileError::Kind::failed, "Cannot read " + file.string() + ": " + read.status.errorText);
}

}
