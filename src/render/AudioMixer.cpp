/*
 * Maps the two parameter names to mixer groups and passes their levels to the current sound
 * backend. No level is kept here, so a read returns what the backend reports.
 */
#include "render/AudioMixer.hpp"

#include <cmath>
#include <string>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "render/AudioOutput.hpp"

namespace carspa {

bool AudioMixer::GroupOf(std::string_view name, MixerGroup& group) {
    if (name == "music") {
        group = MixerGroup::Music;
        return true;
    }
    if (name == "sfx") {
        group = MixerGroup::Sfx;
        return true;
    }
    return false;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    MixerGroup group;
    if (!GroupOf(name, group)) {
        Log::Error("AudioMixer: no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    // NaN compares false with everything, so a range clamp cannot be relied on to remove it.
    if (std::isnan(db)) {
        Log::Error("AudioMixer: \"" + std::string(name) + "\" set to a value that is not a number");
        return false;
    }
    // A request for -100 dB goes out as -80, and 25 as 20.
    AudioOutput::Backend().SetGroupDecibels(group, Clamp(db, -80.0f, 20.0f));
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
    MixerGroup group;
    if (!GroupOf(name, group)) return false;
    db = AudioOutput::Backend().GroupDecibels(group);
    return true;
}

}  // namespace carspa
