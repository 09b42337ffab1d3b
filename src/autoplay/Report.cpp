/*
 * Turns the save singleton and flag lists into values and text for the log; while no save
 * singleton exists, the queries answer false or 0.
 */
#include "autoplay/Report.hpp"

#include <cstdio>

#include "persistence/SaveSystem.hpp"

namespace carspa::Report {

void Say(const std::string& line) {
    std::printf("autoplay: %s\n", line.c_str());
    std::fflush(stdout);
}

bool SaveRead() {
    return SaveSystem::Instance && SaveSystem::Instance->Loaded();
}

int Coins() {
    return SaveSystem::Instance ? SaveSystem::Instance->DataFields.coins : 0;
}

std::string Owned(const std::vector<bool>& flags) {
    std::string out;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i]) continue;
        // Flags 0 and 4 set give "0, 4".
        if (!out.empty()) out += ", ";
        out += std::to_string(i);
    }
    return out.empty() ? "none" : out;
}

}  // namespace carspa::Report
