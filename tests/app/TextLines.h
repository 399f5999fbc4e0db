// A command's printed text split into its lines, for tests that check output line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace AppTests {

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace AppTests
