#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::forms {

// An office template that the form's fill could not use; the text lists every finding.
class TemplateRefused : public std::runtime_error {
public:
    TemplateRefused(std::string_view formKey, const std::vector<std::string>& findings);
    const std::vector<std::string>& findings() const { return findings_; }

private:
    std::vector<std::string> findings_;
};

// What an office template of the form lacks or holds otherwise than the built-in template whose
// pieces the fill looks up (its tables, grid labels, boxes, frames and placeholders), then whether
// a document can be made from it at all. Empty when the office template can be used.
std::vector<std::string> checkOfficeTemplate(std::string_view formKey, std::string_view builtInBytes,
                                             std::string_view officeBytes);

// Throws TemplateRefused when checkOfficeTemplate finds anything.
void requireUsableTemplate(std::string_view formKey, std::string_view builtInBytes, std::string_view officeBytes);

}
