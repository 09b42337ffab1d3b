#pragma once
// The scene's audio service: the music source, the row of effect sources and the mixer's two
// switches. One per scene; the one created last is `instance`.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class AudioMixer;
class AudioSource;
class Random;
struct AudioClip;

class AudioManager : public Behaviour {
  public:
    static AudioManager* instance;

    AudioMixer* MainMixer = nullptr;        ///< exposes "music" and "sfx" in decibels
    std::vector<AudioSource*> SFX_Sources;  ///< effect source n; at least three
    AudioSource* Music_Source = nullptr;
    std::vector<const AudioClip*> BG_Clips;  ///< at least one

    /// A random background track, looping.
    void ChangeMusic();
    /// Music at -10 dB when on, -80 dB when off (the sources keep playing).
    void SetMusic(bool status);
    /// Effects at 0 dB when on, -80 dB when off.
    void SetSFX(bool status);
    /// Effect sources 2 and 3 sound for 3 s.
    void PlayClapping();
    /// The scene controllers' timed clip on effect source `sourceIndex`: the source's looping
    /// is set to `loop` at once, then the clip plays and, after `timeDur` seconds (the clip's
    /// length when `timeDur` <= 0), the source's clip is cleared unless `loop`. The clear takes
    /// whatever the source then holds, so a later clip on the same source is cut off at that
    /// moment. An index outside SFX_Sources does nothing.
    void PlayTimedClip(int sourceIndex, const AudioClip* clip, bool loop, float timeDur);
    /// PlayTimedClip on the scene's audio manager; nothing without one.
    static void PlayTimed(int sourceIndex, const AudioClip* clip, bool loop, float timeDur);
    /// One of `clips`, drawn with `random` (no draw when there are none), played once on
    /// effect source `sourceIndex` of the scene's audio manager.
    static void PlayRandomClip(Random& random, const std::vector<const AudioClip*>& clips,
                               int sourceIndex);
    /// Effect source `index`, or null when there is none.
    AudioSource* Source(int index) const;

    void Awake() override;
    void OnDestroy() override;
    static void reflect(TypeBuilder<AudioManager>& t);

  private:
    Routine Clapping();
    Routine TimedClip(int sourceIndex, const AudioClip* clip, bool loop, float timeDur);
};

}  // namespace carspa
