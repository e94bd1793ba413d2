/*
 * Sends each log message to the installed handler or, without one, to stderr and the log file if
 * one is open. The methods for the single levels all end in Debug::Write, which shares one
 * mutex-guarded LogState with the setters. LogCapture puts its own handler in place and restores
 * the previous one when destroyed, so nested captures must end in reverse order.
 */
#include "engine/base/Debug.h"

#include <cstdio>
#include <mutex>

namespace qm {
namespace {

struct LogState {
    std::mutex mutex;
    Debug::Handler handler;
    std::function<std::string(const Object*)> describer;
    std::FILE* file = nullptr;
    bool infoEnabled = true;
};

// Built on first use, so logging also works while other static objects are being constructed.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view Debug::TypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "Info";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
        case LogType::Assert: return "Assert";
    }
    return "Info";
}

void Debug::Write(LogType type, std::string_view message, const Object* context) {
    LogState& s = State();
    Handler handler;
    std::function<std::string(const Object*)> describer;
    {
        // Only the copies are made under the lock. The handler and describer run without it, so
        // they may log or change the settings themselves without deadlocking.
        std::lock_guard lock(s.mutex);
        if (type == LogType::Log && !s.infoEnabled) return;
        handler = s.handler;
        describer = s.describer;
    }
    LogEntry entry{type, std::string(message), context};
    // A handler replaces both outputs: the log file gets nothing either while one is installed.
    if (handler) {
        handler(entry);
        return;
    }
    std::string line = "[" + std::string(TypeName(type)) + "] " + entry.message;
    if (context && describer) line += " (context: " + describer(context) + ")";
    line += "\n";
    std::lock_guard lock(s.mutex);
    std::fputs(line.c_str(), stderr);
    if (s.file) {
        std::fputs(line.c_str(), s.file);
        // Flushed line by line, so the last lines survive a crash.
        std::fflush(s.file);
    }
}

void Debug::Log(std::string_view message, const Object* context) { Write(LogType::Log, message, context); }
void Debug::LogWarning(std::string_view message, const Object* context) { Write(LogType::Warning, message, context); }
void Debug::LogError(std::string_view message, const Object* context) { Write(LogType::Error, message, context); }
void Debug::LogException(const std::exception& e, const Object* context) { Write(LogType::Exception, e.what(), context); }

Debug::Handler Debug::SetHandler(Handler handler) {
    std::lock_guard lock(State().mutex);
    Handler previous = std::move(State().handler);
    State().handler = std::move(handler);
    return previous;
}

void Debug::SetContextDescriber(std::function<std::string(const Object*)> describer) {
    std::lock_guard lock(State().mutex);
    State().describer = std::move(describer);
}

void Debug::SetLogFile(const std::string& path) {
    std::lock_guard lock(State().mutex);
    if (State().file) {
        std::fclose(State().file);
        State().file = nullptr;
    }
    // Appends to an existing file. If opening fails, file stays null and lines go to stderr alone.
    if (!path.empty()) State().file = std::fopen(path.c_str(), "a");
}

void Debug::SetInfoEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().infoEnabled = enabled;
}

LogCapture::LogCapture() {
    // The handler holds this object's address, which is why copying is disabled.
    _previous = Debug::SetHandler([this](const LogEntry& e) { _entries.push_back(e); });
}

LogCapture::~LogCapture() { Debug::SetHandler(std::move(_previous)); }

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& e : _entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
    for (const auto& e : _entries)
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogType type) const {
    size_t n = 0;
    for (const auto& e : _entries)
        if (e.type == type) ++n;
    return n;
}

}  // namespace qm
