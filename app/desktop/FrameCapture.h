// Reads the current GL frame buffer back and saves it as a PNG.
#pragma once

#include <filesystem>
#include <vector>

namespace App::Desktop {

struct Rgba8Image {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // rows top to bottom, 4 bytes per pixel
};

// The back buffer of width x height pixels, turned so that the first row is the top of the screen.
Rgba8Image CaptureFrame(int width, int height);
// Writes the picture; false when the file cannot be written.
bool SavePng(const Rgba8Image& image, const std::filesystem::path& path);

}  // namespace App::Desktop
