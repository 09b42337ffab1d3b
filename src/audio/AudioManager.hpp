#pragma once
// The scene's audio service: the music source, the row of effect sources and the mixer's two
// switches. One per scene; the one created last is `instance`.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class AudioMixer;
class AudioSource;
struct AudioClip;

class AudioManager : public Behaviour {
public:
    static AudioManager* instance;

    AudioMixer* MainMixer = nullptr;          ///< exposes "music" and "sfx" in decibels
    std::vector<AudioSource*> SFX_Sources;    ///< effect source n; at least three
    AudioSource* Music_Source = nullptr;
    std::vector<const AudioClip*> BG_Clips;   ///< at least one

    /// A random background track, looping.
    void ChangeMusic();
    /// Music at -10 dB when on, -80 dB when off (the sources keep playing).
    void SetMusic(bool status);
    /// Effects at 0 dB when on, -80 dB when off.
    void SetSFX(bool status);
    /// Effect sources 2 and 3 sound for 3 s.
    void PlayClapping();

    void Awake() override;
    void OnDestroy() override;
    static void reflect(TypeBuilder<AudioManager>& t);

private:
    Routine Clapping();
};

}  // namespace carspa
