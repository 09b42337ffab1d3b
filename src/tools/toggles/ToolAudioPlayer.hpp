#pragma once
// A tool's sound that plays while the tool touches what it works on: the sensor meets an
// object tagged "ToolAudio" and the source plays from the start; the contact ends and it
// pauses.
#include "core/Behaviour.hpp"

namespace carspa {

class AudioSource;

class ToolAudioPlayer : public Behaviour {
  public:
    AudioSource* audioSource = nullptr;

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    static void reflect(TypeBuilder<ToolAudioPlayer>& t);
};

}  // namespace carspa
