// Packs files into the embedded resource table:
//   pack_resources --output table.cpp [--depfile table.d] [--directory /prefix=folder]... [/key=file]...
// A directory is walked when the build runs, so files with new hashed names are picked up; each
// file under it is packed as the prefix followed by its path relative to the folder.
#include "tools/pack_resources_table.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using tessaline::tools::PackedResource;

std::string readFile(const fs::path& file) {
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return std::string(std::istreambuf_iterator<char>(input), {});
}

// Make and Ninja read spaces and some punctuation in depfile paths as separators.
std::string depfilePath(const fs::path& path) {
    std::string escaped;
    for (char character : path.string()) {
        if (character == ' ' || character == '#' || character == '\\') {
            escaped += '\\';
        } else if (character == '$') {
            escaped += '$';
        }
        escaped += character;
    }
    return escaped;
}

// Splits at the first equals sign, so the file part may contain more of them but the key cannot:
// `/a=b=c` gives `/a` and `b=c`. An empty file part passes here and fails later, when it is opened
// or walked.
std::pair<std::string, fs::path> splitPair(const std::string& argument) {
    auto equals = argument.find('=');
    if (equals == std::string::npos || equals == 0 || argument[0] != '/') {
        throw std::runtime_error("expected /key=file, got " + argument);
    }
    return {argument.substr(0, equals), fs::path(argument.substr(equals + 1))};
}

struct Inputs {
    std::vector<PackedResource> resources;
    std::vector<fs::path> dependencies;  // every file read and every folder walked
};

void addFile(Inputs& inputs, std::string key, const fs::path& file) {
    inputs.resources.push_back(PackedResource{std::move(key), readFile(file)});
    // The path is made absolute so that the depfile means the same whichever folder it is read
    // from.
    inputs.dependencies.push_back(fs::absolute(file));
}

void addDirectory(Inputs& inputs, const std::string& prefix, const fs::path& folder) {
    if (!fs::is_directory(folder)) {
        throw std::runtime_error("not a folder: " + folder.string());
    }
    // The folder itself is a dependency because adding or removing a file changes the folder's
    // timestamp, not that of any file already listed.
    inputs.dependencies.push_back(fs::absolute(folder));
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_directory()) {
            inputs.dependencies.push_back(fs::absolute(entry.path()));
        } else if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no promised order; sorting gives the same depfile for the same tree.
    std::sort(files.begin(), files.end());
    // Exactly one slash joins prefix and path: `/assets` and `/assets/` both turn `js/a.js` into
    // `/assets/js/a.js`. The generic form below keeps forward slashes in keys on Windows as well.
    std::string base = prefix.ends_with('/') ? prefix : prefix + "/";
    for (const auto& file : files) {
        addFile(inputs, base + fs::relative(file, folder).generic_string(), file);
    }
}

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    output << text;
    if (!output.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

int run(const std::vector<std::string>& arguments) {
    fs::path output;
    fs::path depfile;
    Inputs inputs;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const auto& argument = arguments[index];
        // Taking a value advances `index`, so the loop's own increment then steps past it.
        // `argument` still refers to the option itself, which is why the error can name it.
        auto value = [&]() -> const std::string& {
            if (index + 1 >= arguments.size()) {
                throw std::runtime_error(argument + " needs a value");
            }
            return arguments[++index];
        };
        if (argument == "--output") {
            output = value();
        } else if (argument == "--depfile") {
            depfile = value();
        } else if (argument == "--directory") {
            auto [prefix, folder] = splitPair(value());
            addDirectory(inputs, prefix, folder);
        } else {
            auto [key, file] = splitPair(argument);
            addFile(inputs, key, file);
        }
    }
    if (output.empty()) {
        throw std::runtime_error("no --output given");
    }
    // Sorting by key makes the generated source independent of the order of the arguments.
    std::sort(inputs.resources.begin(), inputs.resources.end(),
              [](const PackedResource& left, const PackedResource& right) { return left.key < right.key; });
    // The source is generated in full before the file is opened, so a repeated key or a failed
    // compression leaves an earlier output untouched.
    writeFile(output, tessaline::tools::generateResourceSource(inputs.resources));

    if (!depfile.empty()) {
        std::ostringstream text;
        // The depfile is a single rule with the output as its target, and each dependency sits on
        // its own continued line.
        text << depfilePath(fs::absolute(output)) << ":";
        for (const auto& dependency : inputs.dependencies) {
            text << " \\\n  " << depfilePath(dependency);
        }
        text << "\n";
        writeFile(depfile, text.str());
    }
    return 0;
}

}

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "pack_resources: " << error.what() << "\n";
        return 1;
    }
}
