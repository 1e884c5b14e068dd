#pragma once

#include <string>
#include <string_view>

namespace tessaline::cli {

// The PDF of an OpenDocument text, as LibreOffice renders it in headless mode, its tick boxes drawn
// as page content rather than form fields. Throws CommandError when LibreOffice is not installed,
// fails or takes longer than `timeoutSeconds`.
std::string convertToPdf(std::string_view document, int timeoutSeconds = 180);

// Whether `path` names a PDF by its extension (any case).
bool namesPdf(std::string_view path);

}
