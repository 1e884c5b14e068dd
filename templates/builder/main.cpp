// Builds one document template from its readable source:
//   tessaline-template-builder TEMPLATES_FOLDER SOURCE OUTPUT.ott
#include "templates/builder/template_package.hpp"
#include "templates/builder/zip_writer.hpp"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tessaline-template-builder TEMPLATES_FOLDER SOURCE OUTPUT.ott\n";
        return 2;
    }
    const std::filesystem::path output = argv[3];
    // Written beside the output and renamed, so a failed build leaves no half package behind.
    const std::filesystem::path partial = output.string() + ".partial";
    try {
        const std::string package =
            tessaline::templates::zipPackage(tessaline::templates::buildTemplatePackage(argv[1], argv[2]));
        {
            std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
            stream.write(package.data(), static_cast<std::streamsize>(package.size()));
            if (!stream.flush()) throw std::runtime_error("cannot write " + partial.string());
        }
        std::filesystem::rename(partial, output);
    } catch (const std::exception& error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        std::cerr << "tessaline-template-builder: " << argv[2] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
