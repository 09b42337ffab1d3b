#pragma once
// A loose wire end in the engine view. When it reaches a socket (tagged "WireEnd") it stays
// there, the next wire end becomes draggable, the joined look is switched in and the level
// is told the engine work is done. It keeps no state: every such contact does all of it again.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class BasicDrag;
class LevelManager;

class WireDetection : public Behaviour {
  public:
    LevelManager* levelManager = nullptr;  ///< optional: set only on the wire that ends the step
    BasicDrag* BD_This = nullptr;          ///< optional: this wire end
    BasicDrag* BD_Other = nullptr;         ///< optional: the next wire end
    std::vector<GameObject*> EnableObjs, DisableObjs;

    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<WireDetection>& t);
};

}  // namespace carspa
