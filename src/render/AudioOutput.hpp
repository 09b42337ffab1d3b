#pragma once
// The sound device every audio source and mixer plays through: one for the whole process,
// set once by the app before the first scene (SetBackend(nullptr) goes back to the built-in
// silent backend, a non-recording RecordingAudioBackend that nobody advances, so its one-shot
// clips count as playing until stopped).
#include <cstdint>

#include "render/AudioBackend.hpp"

namespace carspa {

class AudioOutput {
  public:
    /// Not owned; must outlive every source that played through it.
    static void SetBackend(IAudioBackend* backend);
    static IAudioBackend& Backend();
    /// Changes with every SetBackend, so sources know their channels are stale.
    static uint32_t Generation();
};

}  // namespace carspa
