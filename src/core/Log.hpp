#pragma once
// Plain-text log lines at info or error level. The default sink prints to stderr;
// tests install a sink that collects lines.
#include <functional>
#include <string>
#include <string_view>

namespace carspa {

enum class LogLevel { Debug, Info, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    /// Replaces the sink; returns the previous one so a scope can restore it.
    static Sink SetSink(Sink sink);
    /// Lines below this level are dropped (default: Info; `CARSPA_LOG=debug` lowers it).
    static void SetMinLevel(LogLevel level);

  private:
    static Sink& CurrentSink();
};

/// Collects log lines for tests; restores the previous sink when destroyed.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    void Clear() { text_.clear(); }

  private:
    std::string text_;
    Log::Sink previous_;
};

}  // namespace carspa
