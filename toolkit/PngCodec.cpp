#include "toolkit/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "toolkit/PixelFormat.h"

namespace {

// Images larger than this are refused: no editor image comes near it, and a
// corrupt header must not make us allocate gigabytes.
constexpr png_uint_32 kMaxSide = 4096;

uint32_t unpremultiplied(uint32_t a, uint32_t c) { return a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a); }

}  // namespace

bool decodePng(const unsigned char* bytes, size_t size, DecodedImage& out, std::string& error) {
    out = DecodedImage();
    if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        error = "not a PNG (bad signature)";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = std::string("unreadable PNG: ") + image.message;
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        error = "PNG size out of range";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = std::string("corrupt PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const unsigned char* p = &rgba[i * 4];
        out.pixels[i] =
            pixel::pack(p[3], pixel::mul255(p[0], p[3]), pixel::mul255(p[1], p[3]), pixel::mul255(p[2], p[3]));
    }
    return true;
}

bool readPngFile(const std::string& path, DecodedImage& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out = DecodedImage();
        error = "cannot open " + path;
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodePng(bytes.data(), bytes.size(), out, error);
}

bool writePngFile(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error) {
    if (!pixels || width <= 0 || height <= 0) {
        error = "nothing to write";
        return false;
    }
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = pixel::alphaOf(p);
        rgba[i * 4 + 0] = static_cast<unsigned char>(unpremultiplied(a, pixel::redOf(p)));
        rgba[i * 4 + 1] = static_cast<unsigned char>(unpremultiplied(a, pixel::greenOf(p)));
        rgba[i * 4 + 2] = static_cast<unsigned char>(unpremultiplied(a, pixel::blueOf(p)));
        rgba[i * 4 + 3] = static_cast<unsigned char>(a);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + image.message;
        return false;
    }
    return true;
}
