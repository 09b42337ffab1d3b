#pragma once
// The preference writes of every app start, made by the save service: seeding a first run
// and clearing the "came from gameplay" flag, which must never survive a restart (the
// menu would otherwise open the daily reward as if a level had just been finished).
#include <chrono>
#include <functional>

#include "core/Prefs.hpp"

namespace carspa {

class StartupPrefs {
  public:
    /// The wall clock, injectable so tests can fix "now".
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit StartupPrefs(IPrefs& prefs, Clock clock = &std::chrono::system_clock::now);

    /// When the save service is created. On the first run ("FIRST_PLAY" reads 0) sets
    /// "FIRST_PLAY" and "CarsUnlocked" to 1 and "LastPlayedTimeFORDR" to now (UTC, in
    /// InvariantDateTime form); then "ComingFromGameplay" = 0. Returns true on a first run.
    bool OnCreate();

    /// After the save file has been read or created, whether or not that worked.
    void AfterLoad();

  private:
    IPrefs& prefs_;
    Clock clock_;
};

}  // namespace carspa
