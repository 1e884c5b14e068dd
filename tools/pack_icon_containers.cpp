// Packs rendered PNG icons into the Windows (.ico) and macOS (.icns) containers. Both formats
// hold PNG data as it is, so the artwork is rendered once, from the SVG, by one renderer.
//
//   pack_icon_containers OUT.ico OUT.icns IN.png...   (each IN is 32, 128 or 256 pixels square)

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// `png` keeps the whole file, which goes unchanged into both containers; `size` is the side in
// pixels, taken from the PNG header.
struct Image {
    std::uint32_t size = 0;
    std::string png;
};

// The caller must make sure that four bytes exist at `offset`. The cast to unsigned char stops a
// byte of 0x80 or more from being sign-extended over the bits already read. The bytes 00 00 01 00
// give 256.
std::uint32_t readBigEndian32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

Image readSquarePng(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    if (!input) throw std::runtime_error("cannot read " + path);
    Image image;
    image.png.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // The length test comes first so that every read up to byte 24 stays inside the string. An
    // 8-byte signature and a 4-byte length put the IHDR type at offset 12, the width at 16 and the
    // height at 20.
    if (image.png.size() < 24 || image.png.compare(0, signature.size(), signature) != 0 ||
        image.png.compare(12, 4, "IHDR") != 0)
        throw std::runtime_error(path + " is not a PNG file");
    const auto width = readBigEndian32(image.png, 16);
    const auto height = readBigEndian32(image.png, 20);
    if (width != height) throw std::runtime_error(path + " is not square");
    image.size = width;
    return image;
}

// Writes the low byte first and drops whatever does not fit in `bytes` bytes, so 256 written as
// one byte comes out as 0.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index) out.push_back(static_cast<char>((value >> (8 * index)) & 0xff));
}

void appendBigEndian32(std::string& out, std::uint32_t value) {
    for (int index = 3; index >= 0; --index) out.push_back(static_cast<char>((value >> (8 * index)) & 0xff));
}

// ICONDIR, one ICONDIRENTRY per image, then the PNG blocks; a width byte of 0 means 256.
std::string icoContainer(const std::vector<Image>& images) {
    std::string out;
    appendLittleEndian(out, 0, 2);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
    // Offsets count from the start of the file, past the 6-byte header and 16 bytes per entry:
    // with three images the first PNG is at 6 + 48 = 54.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& image : images) {
        if (image.size > 256) throw std::runtime_error("a Windows icon holds at most 256 pixels");
        const auto side = image.size == 256 ? 0u : image.size;
        appendLittleEndian(out, side, 1);
        appendLittleEndian(out, side, 1);
        appendLittleEndian(out, 0, 1);
        appendLittleEndian(out, 0, 1);
        appendLittleEndian(out, 1, 2);
        appendLittleEndian(out, 32, 2);
        appendLittleEndian(out, static_cast<std::uint32_t>(image.png.size()), 4);
        appendLittleEndian(out, offset, 4);
        // The running offset holds only while the loop below appends the PNG blocks in this same
        // order with nothing between them.
        offset += static_cast<std::uint32_t>(image.png.size());
    }
    for (const auto& image : images) out += image.png;
    return out;
}

std::string icnsContainer(const std::vector<Image>& images) {
    static const std::map<std::uint32_t, std::string> typeBySize = {
        {32, "icp5"}, {128, "ic07"}, {256, "ic08"}, {512, "ic09"}};
    std::string elements;
    for (const auto& image : images) {
        const auto type = typeBySize.find(image.size);
        if (type == typeBySize.end())
            throw std::runtime_error("a macOS icon has no slot for " + std::to_string(image.size) + " pixels");
        elements += type->second;
        // An element's length includes its own 8 bytes of type and length, so a 1000-byte PNG is
        // recorded as 1008.
        appendBigEndian32(elements, static_cast<std::uint32_t>(8 + image.png.size()));
        elements += image.png;
    }
    std::string out = "icns";
    // The file length also counts its own 8-byte header, so it can be written only once all
    // elements are built.
    appendBigEndian32(out, static_cast<std::uint32_t>(8 + elements.size()));
    return out + elements;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a late write error to light here. A failed open is caught here too, since
    // the stream stays in its failed state.
    if (!output.flush()) throw std::runtime_error("cannot write " + path);
}

}

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: pack_icon_containers OUT.ico OUT.icns IN.png...\n";
        return 2;
    }
    try {
        std::vector<Image> images;
        for (int index = 3; index < argc; ++index) images.push_back(readSquarePng(argv[index]));
        writeFile(argv[1], icoContainer(images));
        writeFile(argv[2], icnsContainer(images));
    } catch (const std::exception& error) {
        std::cerr << "pack_icon_containers: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
