#pragma once

#include "app/platform/folder_files.hpp"

#include <cstddef>

namespace tessaline::app {

// The refusals both platforms' readers give, in the same words.
FileStatus notRegularFile();
FileStatus tooLarge(std::size_t maxBytes);

}
