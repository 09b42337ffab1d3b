/*
 * Seeds and resets preferences at app start through a borrowed IPrefs, which must outlive this
 * object; OnCreate runs first, then AfterLoad.
 */
#include "persistence/StartupPrefs.hpp"

#include <cassert>

#include "persistence/InvariantDateTime.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

StartupPrefs::StartupPrefs(IPrefs& prefs, Clock clock) : prefs_(prefs), clock_(std::move(clock)) {
    // An empty clock would otherwise throw only on a first run, when OnCreate calls it.
    assert(clock_ && "StartupPrefs needs a wall clock");
}

bool StartupPrefs::OnCreate() {
    const bool firstRun = PrefKeys::Get(prefs_, PrefKeys::FIRST_PLAY) == 0;
    if (firstRun) {
        PrefKeys::Set(prefs_, PrefKeys::FIRST_PLAY, 1);
        PrefKeys::Set(prefs_, PrefKeys::CarsUnlocked, 1);
        PrefKeys::Set(prefs_, PrefKeys::LastPlayedTimeFORDR, InvariantDateTime::Format(clock_()));
    }
    PrefKeys::Set(prefs_, PrefKeys::ComingFromGameplay, 0);
    // Captured before seeding, since FIRST_PLAY has been set to 1 by now.
    return firstRun;
}

void StartupPrefs::AfterLoad() {
    PrefKeys::Set(prefs_, PrefKeys::ComingFromGameplay, 0);
}

}  // namespace carspa
