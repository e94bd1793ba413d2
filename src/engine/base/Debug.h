#pragma once
// The engine log: info, warning, error and exception lines, each with an
// optional context object. Lines go to stderr (and the log file once one is
// opened) unless a handler is installed; tests install one to capture lines.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Object;

enum class LogType { Log, Warning, Error, Exception, Assert };

struct LogEntry {
    LogType type;
    std::string message;
    const Object* context;
};

class Debug {
public:
    using Handler = std::function<void(const LogEntry&)>;

    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(const std::exception& e, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // Replaces the output; returns the previous handler. Empty restores stderr.
    static Handler SetHandler(Handler handler);
    // How a context object is described in a line (set by the object model).
    static void SetContextDescriber(std::function<std::string(const Object*)> describer);
    // Also append every line to this file (empty path closes it).
    static void SetLogFile(const std::string& path);
    // When false, info lines are dropped (warnings and errors still pass).
    static void SetInfoEnabled(bool enabled);

    static std::string_view TypeName(LogType type);
};

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    size_t Count(LogType type) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    Debug::Handler _previous;
};

}  // namespace qm
