#pragma once
// The desktop analytics and attribution SDKs' record of what they were sent: each event is
// one JSON object on its own line of analytics.jsonl in the data directory (appended, flushed
// per line, so a crash loses nothing already sent) and one info line in the log:
//
//   {"sdk":"analytics","event":"progression","name":"Level1","params":{"status":"start"},"time":4.5}
//
// Parameters keep the order they were given in. Game time is read from the clock the app sets.
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace carspa {

class EventJournal {
  public:
    /// An empty path logs only. A file that cannot be opened is logged once and skipped.
    explicit EventJournal(const std::string& path = {});
    /// Seconds of game time for each line; unset writes 0.
    void SetClock(std::function<double()> now) { now_ = std::move(now); }
    void Write(std::string_view sdk, std::string_view event, std::string_view name,
               nlohmann::ordered_json params = nlohmann::ordered_json::object());

  private:
    std::ofstream out_;
    std::function<double()> now_;
};

}  // namespace carspa
