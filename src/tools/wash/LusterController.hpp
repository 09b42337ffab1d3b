#pragma once
// The polishing step: brings the polisher and the group progress bar of the shine surfaces
// in when the step's object is first activated, and takes them out again in Done().
#include "core/Behaviour.hpp"

namespace carspa {

class BasicDrag;
class ParticleSystem;

class LusterController : public Behaviour {
  public:
    BasicDrag* TOOL = nullptr;            ///< the polisher (required)
    GameObject* TargetToolPOS = nullptr;  ///< its local position is the polisher's working place
    ParticleSystem* particleOnDone = nullptr;  ///< optional
    GameObject* MultiProgressObj = nullptr;    ///< carries the shine surfaces' MultiFadeProgressBar

    /// Polishing is finished: bar away, polisher locked and hopping off (then inactive).
    void Done();

    void Awake() override;
    static void reflect(TypeBuilder<LusterController>& t);
};

}  // namespace carspa
