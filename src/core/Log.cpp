/*
 * Filters lines by a minimum level and passes the rest to one replaceable sink. Both settings are
 * function-local statics, built on first use, so the environment is read once and SetMinLevel can
 * still override it afterwards.
 */
#include "core/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace carspa {
namespace {
LogLevel& MinLevel() {
    static LogLevel level = [] {
        const char* env = std::getenv("CARSPA_LOG");
        return env && std::strcmp(env, "debug") == 0 ? LogLevel::Debug : LogLevel::Info;
    }();
    return level;
}
}  // namespace

Log::Sink& Log::CurrentSink() {
    static Sink sink = [](LogLevel level, std::string_view line) {
        const char* tag =
            level == LogLevel::Error ? "error" : (level == LogLevel::Info ? "info" : "debug");
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(line.size()), line.data());
    };
    return sink;
}

void Log::Write(LogLevel level, std::string_view line) {
    if (level < MinLevel()) return;
    CurrentSink()(level, line);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetMinLevel(LogLevel level) {
    MinLevel() = level;
}

// The sink holds `this`, so the capture must stay at one address. Nested captures must end in
// reverse order, as each puts back the sink it found.
LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        text_ += level == LogLevel::Error ? "E " : (level == LogLevel::Info ? "I " : "D ");
        text_ += line;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

}  // namespace carspa
