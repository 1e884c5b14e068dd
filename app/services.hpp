#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::app {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot: "png", "jpg"
};

using PathCallback = std::function<void(std::optional<std::string>)>;

// Native open and save dialogs; a cancelled dialog answers std::nullopt, never an error.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void openFile(const std::vector<FileFilter>& filters, PathCallback done) = 0;
    virtual void saveFile(const std::string& defaultName, const std::vector<FileFilter>& filters,
                          PathCallback done) = 0;
};

// Hands a file to the system's default application; returns an error text, empty on success.
class Opener {
public:
    virtual ~Opener() = default;
    virtual std::string openFile(const std::string& absolutePath) = 0;
};

// Renders a print document (a whole HTML page) as US Letter PDF; `done` gets the PDF's bytes, or an
// empty text and a readable error. It may answer later, on the main loop.
using PdfCallback = std::function<void(std::string pdf, std::string error)>;
class PdfPrinter {
public:
    virtual ~PdfPrinter() = default;
    virtual void printToPdf(const std::string& html, PdfCallback done) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMilliseconds() const = 0;
};

}
