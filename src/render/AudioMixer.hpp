#pragma once
// The game's mixer: two exposed decibel parameters, "music" and "sfx", each the level of its
// group of sources. The levels live in the sound device, not in the component, so they hold
// across scene loads for as long as the app runs; -80 dB is silence, 20 dB the top.
#include <string_view>

#include "core/Component.hpp"
#include "render/AudioBackend.hpp"

namespace carspa {

class AudioMixer : public Component {
  public:
    /// False (and logged) for an unknown name or a value that is not a number.
    bool SetFloat(std::string_view name, float db);
    /// False for an unknown name; `db` is left alone then.
    bool GetFloat(std::string_view name, float& db) const;

    /// The group an exposed parameter controls; false when there is no such parameter.
    static bool GroupOf(std::string_view name, MixerGroup& group);

    static void reflect(TypeBuilder<AudioMixer>&) {}
};

}  // namespace carspa
