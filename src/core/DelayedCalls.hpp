#pragma once
// Delayed calls of parameterless methods by name. Internal to World.
#include <string_view>
#include <vector>

namespace carspa {

class Behaviour;
struct MethodInfo;
struct Time;

class DelayedCalls {
  public:
    void Schedule(Behaviour& owner, const MethodInfo& method, double due, float repeat);
    void Cancel(const Behaviour& owner, std::string_view method);  // "" = all of owner's
    bool Has(const Behaviour& owner, std::string_view method) const;
    /// Runs every call due by `upTo` (at most this frame's time), earliest first (ties in
    /// scheduling order), each at the time it was due (`Time::eventTime`). Calls scheduled
    /// meanwhile wait for the next frame.
    void Run(Time& time, double upTo);

  private:
    struct Entry {
        Behaviour* owner = nullptr;
        const MethodInfo* method = nullptr;
        double due = 0;
        float repeat = -1;
        uint64_t order = 0;
        bool dead = false;
    };
    std::vector<Entry> entries_;
    std::vector<size_t> dueScratch_;
    uint64_t nextOrder_ = 0;
};

}  // namespace carspa
