// Frame read-back with glReadPixels (bottom row first) and PNG writing with stb_image_write.
#include "app/desktop/FrameCapture.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace App::Desktop {

Rgba8Image CaptureFrame(int width, int height) {
    Rgba8Image image;
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> raw(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    image.pixels.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // The frame is opaque on screen whatever alpha the drawing left behind.
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

bool SavePng(const Rgba8Image& image, const std::filesystem::path& path) {
    // Encoded in memory and written beside the target first: stb's own file writing ignores a failed write
    // (a full disk), and a cut-off file must never take the picture's name.
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4))
        return false;
    std::filesystem::path partial = path;
    partial += ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    std::error_code error;
    if (!out) {
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, path, error);
    if (!error) return true;
    std::filesystem::remove(partial, error);
    return false;
}

}  // namespace App::Desktop
