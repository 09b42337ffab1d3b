#pragma once
// One function per analytics event the game sends.
#include <string_view>

namespace carspa::Statics {

void GA_LevelStart(std::string_view str);
void GA_LevelComplete(std::string_view str);
/// Progression start, as its name does not suggest.
void GA_ToolSelectComplete(std::string_view str);
void GA_RewardedPlacment(std::string_view str);
void GA_RewardedEventMaxSDK();
void GA_RewardedEventAdmobSDK();

}  // namespace carspa::Statics
