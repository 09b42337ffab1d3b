#pragma once
// The count both foam sensors keep (the sponge raising bubbles, the water gun washing them):
// which contacts count and the progress they report. A step needs all bubbles but two
// (`totalBubbles` - 2), so the last hard-to-reach ones do not hold the player up.
namespace carspa {

class BasicDrag;
class Behaviour;
class Collider2D;

class BubbleTally {
  public:
    /// Bubbles a step may leave.
    static constexpr int kSpared = 2;

    /// Logs an error naming `sensor` (a `typeName`) when `totalBubbles` leaves nothing to
    /// count; `outcome` says what the step does then.
    static void CheckTotal(const Behaviour& sensor, const char* typeName, int totalBubbles,
                           const char* outcome);
    /// True when a contact with `other` may count: `tool` is moving, `other` is a bubble and
    /// the step is not complete.
    static bool Counts(const BasicDrag* tool, const Collider2D& other, bool completed);
    /// Reports `done` bubbles to the progress bar and the diagnostics (the count, the number
    /// needed, the fraction); true once the step has all it needs.
    static bool Report(int done, int totalBubbles, float& temp1, float& temp2, float& temp3);
};

}  // namespace carspa
