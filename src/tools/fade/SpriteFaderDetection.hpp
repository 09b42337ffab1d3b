#pragma once
// The cleaning side of a tool's contact sensor: tells a fade-to-clean surface when the moving
// tool arrives on it and when it leaves, with the scrub sound, particles and the tool's
// "move" animation. A tool that arrives while resting does not start a fade.
#include "core/Behaviour.hpp"

namespace carspa {

class BasicDrag;
class AudioSource;
class ParticleSystem;

class SpriteFaderDetection : public Behaviour {
  public:
    BasicDrag* BD = nullptr;             ///< the tool (required)
    AudioSource* audioSource = nullptr;  ///< optional scrub sound
    ParticleSystem* particle = nullptr;  ///< optional

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void reflect(TypeBuilder<SpriteFaderDetection>& t);
};

}  // namespace carspa
