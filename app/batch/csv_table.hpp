#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::app {

// One record of a CSV file: its fields and the line it starts on (1 for the file's first line).
struct CsvRow {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

// A patient list as read: the header row, then every non-blank record. Text is UTF-8 either way.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<CsvRow> rows;
    bool readAsWindows1252 = false;  // the file was not UTF-8
};

// Far beyond a month's patient list; larger files are refused before any letter is made.
inline constexpr std::size_t maxCsvBytes = 20 * 1024 * 1024;
inline constexpr std::size_t maxCsvColumns = 500;
inline constexpr std::size_t maxCsvRows = 10000;

// RFC 4180 text (quoted fields with commas, quotes and line breaks; CRLF or LF; a UTF-8 byte-order
// mark) → its table. Text that is not valid UTF-8 is read as Windows-1252, the Latin-1 superset
// office exports on Windows use. Throws BatchError: binary data, a malformed quote (with its line),
// a row wider than maxCsvColumns, more than maxCsvRows records, or no header.
CsvTable readCsv(std::string_view bytes);

// The list in `file`, read as readCsv does; a file larger than maxCsvBytes, a folder, a device or a
// pipe is refused unread (BatchError), and one that cannot be read throws FileError.
CsvTable readCsvFile(const std::filesystem::path& file);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view text);

}
