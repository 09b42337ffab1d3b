#pragma once
// Debris on the car that a tool clears with one touch (a branch the cutter snips, a leaf pile
// the blower whirls away), and the tool's sensor that counts it. Each kind says only how its
// piece leaves the car and how its sensor finishes; clearing once, counting and locking the
// tool at the last piece are done here, the same for every kind.
#include <string_view>

#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class BasicDrag;
class Collider2D;
struct AudioClip;

class DebrisItem : public Behaviour {
  public:
    GameObject* Indicator = nullptr;     ///< hint, hidden when the piece is cleared
    bool done = false;                   ///< cleared already
    Collider2D* SelfCollider = nullptr;  ///< taken from its own object at first activation

    /// Cleared once: its hint goes, it leaves the car its own way and its collider is
    /// destroyed so the tool cannot meet it again. Later calls do nothing.
    void Clear();

    void Awake() override;

  protected:
    /// How the piece goes (a tumble off screen, a whirl).
    virtual void LeaveCar() = 0;

    /// The fields every kind shares, under the kind's own names for its flag and its method.
    template <class T>
    static void ReflectDebris(TypeBuilder<T>& t, std::string_view doneName,
                              std::string_view clearName) {
        t.Field("Indicator", &T::Indicator)
            .Field(doneName, &T::done)
            .Field("SelfCollider", &T::SelfCollider)
            .Method(clearName, &T::Clear);
    }
};

class DebrisSensor : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the tool; optional
    int total = 0;            ///< pieces that finish the step
    int done = 0;             ///< pieces cleared so far
    bool completed = false;
    SceneEvent OnComplete;
    const AudioClip* audioClip = nullptr;  ///< optional sound on every contact with a piece

    /// Raises OnComplete (called by name when the kind finishes a while after its last piece).
    void Done();

    void Awake() override;
    /// A piece of this kind that is not cleared yet is cleared and counted; at `total` the
    /// step completes and the tool stays put.
    void OnTriggerEnter2D(Collider2D& other) override;

  protected:
    /// `tag` marks this kind's pieces; the step completes `finishDelay` seconds after the
    /// last one (0: at once, within the contact).
    DebrisSensor(std::string_view tag, int total, float finishDelay);

    /// This kind's piece on `object`, if it has one.
    virtual DebrisItem* DebrisOn(GameObject& object) const = 0;
    /// After a piece is cleared, before the count is checked.
    virtual void OnCleared() {}

    /// The fields every sensor shares, under the kind's own names for its counts.
    template <class T>
    static void ReflectSensor(TypeBuilder<T>& t, std::string_view totalName,
                              std::string_view doneName, std::string_view completedName) {
        t.Field("BD", &T::BD)
            .Field(totalName, &T::total)
            .Field(doneName, &T::done)
            .Field(completedName, &T::completed)
            .Field("OnComplete", &T::OnComplete)
            .Field("audioClip", &T::audioClip)
            .Method("Done", &T::Done);
    }

  private:
    std::string_view tag_;
    float finishDelay_;
};

}  // namespace carspa
