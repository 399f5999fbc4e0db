// The runtime's log: information, warning and error lines on spdlog sinks (console, a file in the
// data directory, and capture sinks for tests).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    template <typename... A>
    static void Info(fmt::format_string<A...> format, A&&... args) {
        Info(std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> format, A&&... args) {
        Warning(std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> format, A&&... args) {
        Error(std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }

    // Console output on or off (tests and benchmarks keep it quiet); the file sink follows the data directory.
    static void SetConsole(bool enabled);
    static void SetFile(const std::filesystem::path& file);
    static void CloseFile();
};

// Records every line written while it lives. Tests assert exact texts with it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    // Lines of this level that contain `fragment`.
    size_t Count(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view text);
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

}  // namespace Engine
