#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessaline::app {

// The longest slug a name gives: with a form key, a date, a "-N" suffix and an extension, every
// file name stays far below the 255 bytes a file system allows.
inline constexpr std::size_t maxSlugLength = 80;

// A person's name as a file name's part: accented Latin letters folded to their base letters
// ("Amélie" → "amelie", "Æ" → "ae"), lower-case a to z and 0 to 9 kept, every other run as one
// "-", trimmed, cut to maxSlugLength; "patient" when nothing is left. Patient files, letters and the
// document names the page proposes all take their names from it.
std::string slugify(std::string_view name);

// The slug earlier versions gave: no folding (an accented letter split the name) and no bound. Files
// already named by it keep their names and are saved again under them.
std::string earlierSlug(std::string_view name);

// The first of "<stem><extension>", "<stem>-2<extension>", "<stem>-3<extension>", ... that `usable`
// accepts: how patients whose names give the same slug keep apart.
std::string firstUsableName(std::string_view stem, std::string_view extension,
                            const std::function<bool(const std::string&)>& usable);

}
