/*
 * Keeps pending calls in one unsorted vector. Schedule appends and Cancel only marks entries dead,
 * so the indices Run collects stay valid while the methods it calls schedule or cancel; Run erases
 * the dead ones last. Owners are held by raw pointer, so an owner's calls must be cancelled before
 * it goes away.
 */
#include "core/DelayedCalls.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "core/Behaviour.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/Reflection.hpp"
#include "core/Time.hpp"

namespace carspa {

void DelayedCalls::Schedule(Behaviour& owner, const MethodInfo& method, double due, float repeat) {
    entries_.push_back(Entry{&owner, &method, due, repeat, nextOrder_++, false});
}

void DelayedCalls::Cancel(const Behaviour& owner, std::string_view method) {
    for (auto& e : entries_)
        if (e.owner == &owner && (method.empty() || e.method->name == method)) e.dead = true;
}

bool DelayedCalls::Has(const Behaviour& owner, std::string_view method) const {
    for (const auto& e : entries_)
        if (!e.dead && e.owner == &owner && (method.empty() || e.method->name == method))
            return true;
    return false;
}

void DelayedCalls::Run(Time& time, double upTo) {
    // Absorbs rounding: a call due at 2.000005 still runs when the time is 2.0.
    constexpr double kSlack = 1e-5;
    const double now = std::min(upTo, time.time);
    dueScratch_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].dead && now + kSlack >= entries_[i].due) dueScratch_.push_back(i);
    if (dueScratch_.empty()) return;
    std::sort(dueScratch_.begin(), dueScratch_.end(), [this](size_t a, size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (size_t idx : dueScratch_) {
        // Copy: the call may schedule more (and grow the vector).
        Entry e = entries_[idx];
        // Read at its turn, so a call cancelled by an earlier one in this batch is skipped.
        if (e.dead) continue;
        // Updated before the call, so a Cancel made inside it sticks. Stepping from `due` avoids
        // drift: due 1.0 with repeat 0.5, run at 1.7, moves to 1.5 and runs again in the next Run.
        if (e.repeat > 0) {
            entries_[idx].due += e.repeat;
        } else {
            entries_[idx].dead = true;
        }
        // A throwing method is logged and the remaining calls still run; a repeating one stays
        // scheduled.
        try {
            AtEventTime at(time, e.due);
            e.method->call(*e.owner, MethodArg{});
        } catch (const std::exception& ex) {
            Log::Error("Delayed call " + e.method->name + " on '" + e.owner->gameObject().Path() +
                       "' failed: " + ex.what());
        }
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
        entries_.end());
}

}  // namespace carspa
