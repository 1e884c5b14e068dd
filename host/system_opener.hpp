#pragma once

#include "app/services.hpp"

#include <string>

namespace tessaline::host {

// Hands a URI to the application the desktop registered for it; returns an error text, empty on success.
std::string launchWithSystem(const std::string& uri);

// Opens files with their default application (the Application decides which files may be opened).
class SystemOpener : public app::Opener {
public:
    std::string openFile(const std::string& absolutePath) override;
};

}
