/*
 * Sends each log line to a stderr console logger, an optional file logger and the captures alive
 * at that moment. They hang off one process-wide state whose mutex is held for the whole write, so
 * the destinations see lines in the same order. Captures add themselves to that state when built
 * and leave it when destroyed. Each guards its own lines with a second mutex, which a write takes
 * after the state's.
 */
#include "engine/services/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleEnabled = true;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    // This mutex is not recursive: code that runs while it is held must not log, or the thread
    // deadlocks.
    std::lock_guard lock(state.mutex);
    if (state.consoleEnabled) {
        if (!state.console) {
            state.console = std::make_shared<spdlog::logger>(
                "quillfen", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
            state.console->set_pattern("%^[%l]%$ %v");
        }
        // The text is passed as an argument, not as the format, so braces in it print as they
        // stand.
        state.console->log(ToSpd(level), "{}", text);
    }
    if (state.file) state.file->log(ToSpd(level), "{}", text);
    for (auto* capture : state.captures) capture->Add(level, text);
}

void Log::SetConsole(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

void Log::SetFile(const std::filesystem::path& file) {
    auto& state = State();
    std::error_code ec;
    // Opening would truncate whatever a planted link points to.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
        // CloseFile and Error lock the mutex themselves, so this branch must finish before the
        // lock below is taken.
        CloseFile();
        Error("Log: " + file.string() + " is a symbolic link; the log is not written through it");
        return;
    }
    std::lock_guard lock(state.mutex);
    try {
        std::filesystem::create_directories(file.parent_path());
        // The true argument truncates, so each successful call starts an empty log.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
        state.file = std::make_shared<spdlog::logger>("quillfen-file", sink);
        state.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        // Info is the lowest level ToSpd yields, so each line is flushed as it is written.
        state.file->flush_on(spdlog::level::info);
    } catch (const std::exception&) {
        // A log file that cannot be opened must not stop the game; the console still reports.
        state.file.reset();
    }
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    State().file.reset();
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

// Write holds the same mutex while it walks the list, so this waits for a write in progress;
// afterwards the list has no pointer to the dying capture.
LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    std::erase(State().captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(_mutex);
    _lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const auto& line : _lines)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

// Compares the whole line, while Count looks for a fragment; an empty fragment counts all lines of
// the level.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace Engine
