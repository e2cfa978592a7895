/*
 * Converts Cairo drawings to straight RGBA and moves PNG data between memory and disk. A painted
 * surface goes through imageFromSurface to encodePng, which returns the finished file as a byte
 * vector for writeFile to store; readFile and decodePng cover the way back. libpng never touches a
 * file here: small callbacks feed it from a vector or append to one. Failures reach the caller as
 * an empty vector or false, since both libpng functions catch its errors with setjmp.
 */
#include "Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace resgen {

RgbaImage imageFromSurface(cairo_surface_t* surface)
{
    // Cairo may hold back drawing, so it must be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface);
    RgbaImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        // Rows are found by stride in bytes, since Cairo may pad a row beyond width * 4. The
        // output has no padding.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = &image.pixels[static_cast<size_t>(y) * image.width * 4];
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes the premultiplication with rounding to nearest: alpha 128 and stored red 64
            // give (64 * 255 + 64) / 128 = 128. Zero alpha would divide by zero, so such pixels
            // become transparent black; at 255 the stored values are already right.
            if (a == 0) {
                r = g = b = 0;
            } else if (a < 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
                // A channel stored above its alpha would overflow a byte: 101 at alpha 100 gives
                // 258, cut to 255.
                r = r > 255 ? 255 : r;
                g = g > 255 ? 255 : g;
                b = b > 255 ? 255 : b;
            }
            out[x * 4 + 0] = static_cast<uint8_t>(r);
            out[x * 4 + 1] = static_cast<uint8_t>(g);
            out[x * 4 + 2] = static_cast<uint8_t>(b);
            out[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return image;
}

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The vector needs no flushing, but a null callback would make libpng fall back to its own flush,
// which expects a FILE.
void noFlush(png_structp) {}

struct ReadCursor
{
    const std::vector<uint8_t>* bytes;
    size_t offset;
};

void readFromVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // png_error does not return; it jumps to the setjmp in decodePng. With 100 bytes, offset 96
    // and a request for 8, 104 > 100 ends the decode before anything is copied.
    if (cursor->offset + length > cursor->bytes->size()) {
        png_error(png, "truncated PNG");
    }
    std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
    cursor->offset += length;
}

} // namespace

std::vector<uint8_t> encodePng(const RgbaImage& image)
{
    // volatile: read again after libpng's longjmp error path is armed.
    volatile bool opaque = true;
    // Looks at the alpha bytes only, at indices 3, 7, 11 and so on; one value below 255 is enough
    // to keep the alpha channel.
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] != 255) {
            opaque = false;
            break;
        }
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng errors after this point land here, and the empty result tells the caller that
    // encoding failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, noFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, image.width, image.height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = &image.pixels[static_cast<size_t>(y) * image.width * 4];
        if (opaque) {
            for (int x = 0; x < image.width; ++x) {
                // Packs pixels from four bytes to three, dropping alpha: pixel 2 moves from offset
                // 8 to offset 6.
                std::memcpy(&row[static_cast<size_t>(x) * 3], src + x * 4, 3);
            }
            png_write_row(png, row.data());
        } else {
            png_write_row(png, const_cast<png_bytep>(src));
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool decodePng(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error)
{
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG signature";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor{&bytes, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "libpng failed to decode";
        return false;
    }
    png_set_read_fn(png, &cursor, readFromVector);
    png_read_info(png, info);
    // These transforms bring each colour type and depth to 8-bit RGBA: palettes and transparency
    // chunks are expanded, 16-bit samples cut to 8, grey spread to RGB, and alpha 255 added where
    // there is none. The update call must follow them, so that libpng's row size matches the four
    // bytes per pixel allocated below.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    rows.resize(image.height);
    for (int y = 0; y < image.height; ++y) {
        // The row pointers lead into image.pixels, so that vector must not be resized until
        // reading is done.
        rows[y] = &image.pixels[static_cast<size_t>(y) * image.width * 4];
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    // The file is closed even after a short write, and the close result counts too, because
    // buffered data may only fail to reach the disk then.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace resgen
