// Writes the small test template to the path given, for the command-line tests.
#include "tests/engine/odf_fixture.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_fixture_template FILE.ott\n";
        return 2;
    }
    using namespace tessaline::engine::testing;
    std::ofstream out(argv[1], std::ios::binary);
    out << buildTemplate(standardTemplate());
    return out.good() ? 0 : 1;
}
