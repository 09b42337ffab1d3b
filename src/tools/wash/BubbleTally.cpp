/*
 * Gives the sponge and the water gun one contact filter and one progress formula. It keeps no
 * state: the sensor owns the count and the three diagnostic floats and passes them in. A sensor
 * checks its total in Awake, asks Counts first on a contact, and calls Report after updating its
 * count.
 */
#include "tools/wash/BubbleTally.hpp"

#include <string>

#include "core/Behaviour.hpp"
#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "level/ContactTags.hpp"
#include "level/GameManager.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

void BubbleTally::CheckTotal(const Behaviour& sensor, const char* typeName, int totalBubbles,
                             const char* outcome) {
    if (totalBubbles <= kSpared)
        Log::Error(std::string(typeName) + " on '" + sensor.gameObject().Path() +
                   "': totalBubbles is " + std::to_string(totalBubbles) +
                   ", it must be more than 2; " + outcome);
}

bool BubbleTally::Counts(const BasicDrag* tool, const Collider2D& other, bool completed) {
    return tool && tool->isDragging && other.gameObject().CompareTag(ContactTags::Bubble) &&
           !completed;
}

bool BubbleTally::Report(int done, int totalBubbles, float& temp1, float& temp2, float& temp3) {
    // With a total of 25, needed is 23: the 12th bubble reports 12/23, about 0.52, and the 23rd
    // reports 1 and returns true.
    const int needed = totalBubbles - kSpared;
    // A total of 2 or fewer would divide by zero or below; such a step is simply done.
    const float progress =
        needed > 0 ? static_cast<float>(done) / static_cast<float>(needed) : 1.0f;
    temp1 = static_cast<float>(done);
    temp2 = static_cast<float>(needed);
    temp3 = progress;
    if (GameManager::Instance) GameManager::Instance->UpdateProgressBar(progress, true);
    return done >= needed;
}

}  // namespace carspa
