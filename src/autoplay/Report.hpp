#pragma once
// The autoplayer's printed lines ("autoplay: ..." on stdout, flushed at once so a killed run
// still shows them) and what they report of the player's purse.
#include <string>
#include <vector>

namespace carspa::Report {

/// Prints "autoplay: " + `line`.
void Say(const std::string& line);
/// Whether the save record holds the player's file yet; before that it holds the defaults.
bool SaveRead();
/// The balance in the save record, 0 before there is one.
int Coins();
/// The indexes of the set flags, "0, 4, 7", or "none".
std::string Owned(const std::vector<bool>& flags);

}  // namespace carspa::Report
