#pragma once
// One step of a level, edited in the scene.
#include <vector>

#include "core/Math.hpp"
#include "core/Reflection.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class GameObject;
class SpriteRenderer;
struct Sprite;

struct ToolData {
    GameObject* Tool = nullptr;              ///< inactive except while the step is worked
    GameObject* Indicator = nullptr;         ///< hint shown with the tool
    SpriteRenderer* Tool_SR = nullptr;       ///< re-skinned by SetToolSprite
    std::vector<const Sprite*> toolSprites;  ///< look variants; 0 is the default look
    GameObject* ToolButtonHolder = nullptr;  ///< slides in when the step is offered
    bool isEngineStep = false;               ///< worked in the engine view
    bool overrideToolTarget = false;         ///< use targetPOS instead of the common position
    Vec3 targetPOS{};                        ///< local to the tool's parent
    /// The step's one-line instruction in the level's caption band (optional): shown when the
    /// step is offered, kept while it is worked, hidden when it ends. One shows at a time.
    GameObject* Caption = nullptr;
    /// Raised when the step is offered (its tray starts to rise, its caption shows): what the
    /// level adds to that moment, such as ShowSkipBtn for a step the player may pass over.
    SceneEvent OnOffered;

    static void reflect(RecordBuilder<ToolData>& r);
};

}  // namespace carspa
