// Reads a SQLite write-ahead log as the format defines it, to count how many commits a piece of code made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Testing {

// The commits recorded in `wal` (the "-wal" file beside a database): frames of the current log whose header
// holds the database size after a commit. Zero when there is no log.
inline int WalCommits(const std::filesystem::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    auto word = [&](size_t at) {
        std::uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    constexpr size_t HeaderSize = 32, FrameHeaderSize = 24;
    if (bytes.size() < HeaderSize) return 0;
    const size_t frameSize = FrameHeaderSize + word(8);
    int commits = 0;
    // Frames left from before the log was restarted carry old salts and are not part of it.
    for (size_t at = HeaderSize; at + frameSize <= bytes.size(); at += frameSize) {
        if (word(at + 8) != word(16) || word(at + 12) != word(20)) break;
        if (word(at + 4) != 0) ++commits;
    }
    return commits;
}

}  // namespace Testing
