#pragma once
// Every tag a trigger contact is matched by. Scene objects carry these in their "tag"; tools,
// the autoplayer and the menu compare against these constants
// (other.gameObject().CompareTag(ContactTags::Bubble)) and never spell a tag as a literal, so
// a tag can only be misspelt once, here.
#include <array>
#include <string_view>

namespace carspa::ContactTags {

inline constexpr std::string_view Bubble{"Bubble"};            ///< a foam bubble on the car
inline constexpr std::string_view SpriteFade{"SpriteFade"};    ///< a surface a tool fades clean
inline constexpr std::string_view Branch{"Branch"};            ///< a branch the cutter snips
inline constexpr std::string_view Leaves{"Leaves"};            ///< a leaf pile the blower clears
inline constexpr std::string_view Fuel{"Fuel"};                ///< the filler the nozzle meets
inline constexpr std::string_view Tyre{"Tyre"};                ///< a tyre the pump inflates
inline constexpr std::string_view WireEnd{"WireEnd"};          ///< a socket a wire end joins
inline constexpr std::string_view ScrapPaint{"ScrapPaint"};    ///< old paint the scraper works on
inline constexpr std::string_view ToolAudio{"ToolAudio"};      ///< plays a tool's sound while met
inline constexpr std::string_view Vibration{"Vibration"};      ///< a haptic pulse on contact
inline constexpr std::string_view SpinReward{"SpinReward"};    ///< a spin-wheel segment
inline constexpr std::string_view pus{"pus"};                  ///< logged by the collision detector
inline constexpr std::string_view facewash{"facewash"};        ///< logged by the collision detector
inline constexpr std::string_view ScratchTool{"ScratchTool"};  ///< a tool that scratches paint

/// Every tag, for content checks and tests.
inline constexpr std::array<std::string_view, 14> All{
    Bubble,     SpriteFade, Branch,    Leaves,     Fuel, Tyre,     WireEnd,
    ScrapPaint, ToolAudio,  Vibration, SpinReward, pus,  facewash, ScratchTool};

}  // namespace carspa::ContactTags
