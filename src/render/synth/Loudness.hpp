#pragma once
// How loud a rendered clip sounds, and the loudness range each kind of clip is kept in, so that
// a button click never drowns a fanfare and a tool loop sits under both.
#include <string_view>

#include "render/AudioBackend.hpp"

namespace carspa {

/// What a clip is for; each kind has a loudness range of its own (see `LoudnessRange`).
enum class SoundKind { Music, Tool, Click, Effect, Reward };

/// Parses "music", "tool", "click", "effect", "reward"; false for anything else.
bool ParseSoundKind(std::string_view text, SoundKind& kind);
std::string_view SoundKindName(SoundKind kind);

/// Lower (inclusive) and upper (exclusive) loudness of a kind, in dB of full scale.
struct LoudnessRange {
    double low;
    double high;
};
LoudnessRange LoudnessRangeOf(SoundKind kind);

/// The loudness of a clip of `kind` in dB of full scale, both channels together; a sine at full
/// scale is -3 dB, silence (or an empty clip) -120 dB. Sounds that go on while they play (music,
/// tool loops) are measured by their RMS over the whole clip; one-shots by the RMS of their
/// loudest 100 ms (the whole clip when shorter), which is what the ear judges a short hit by.
/// Unweighted: the game's clips are bright and their low end is small, so plain RMS ranks them
/// as the ear does closely enough.
double LoudnessDb(const AudioClip& clip, SoundKind kind);

/// The RMS of the loudest `windowSeconds` of the clip, in dB of full scale.
double LoudestWindowDb(const AudioClip& clip, double windowSeconds);

}  // namespace carspa
