#include "ads/EventJournal.hpp"

#include <cmath>

#include "core/Log.hpp"

namespace carspa {

EventJournal::EventJournal(const std::string& path) {
    if (path.empty()) return;
    out_.open(path, std::ios::app);
    if (!out_) Log::Error("analytics: cannot open " + path + "; events go to the log only");
}

void EventJournal::Write(std::string_view sdk, std::string_view event, std::string_view name,
                         nlohmann::ordered_json params) {
    nlohmann::ordered_json line;
    line["sdk"] = sdk;
    line["event"] = event;
    line["name"] = name;
    line["params"] = std::move(params);
    // Milliseconds are plenty, and keep float noise out of the file.
    line["time"] = std::round((now_ ? now_() : 0.0) * 1000) / 1000;
    // Names come from the game, but a bad byte must not throw out of an analytics call.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Log::Info("analytics " + text);
    if (out_) {
        out_ << text << '\n';
        out_.flush();
    }
}

}  // namespace carspa
