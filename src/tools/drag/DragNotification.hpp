#pragma once
// A parameterless notification that components subscribe to and unsubscribe from by id. A
// subscriber belongs to a component and is skipped once that component has been deleted.
// DragEvents are the three a drag tool that tells others about its use raises.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/OwnedCallback.hpp"

namespace carspa {

class DragNotification {
  public:
    using Id = uint32_t;

    /// `callback` runs while `owner` (the component whose state it touches) exists.
    Id Add(const Component& owner, std::function<void()> callback) {
        entries_.push_back({++lastId_, OwnedCallback<void()>(owner, std::move(callback))});
        return lastId_;
    }
    /// Safe from inside a raise: the entry is marked and swept when the raise is over.
    void Remove(Id id) {
        for (Entry& e : entries_)
            if (e.id == id) e.id = 0;
        if (raising_ == 0) Sweep();
    }
    bool HasSubscribers() const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [](const Entry& e) { return e.id != 0 && e.callback.Live(); });
    }
    /// Calls every subscriber in subscription order. One added during the raise is called from
    /// the next raise on; one removed during it (itself or another) is not called any more.
    void Raise() {
        if (entries_.empty()) return;
        const size_t count = entries_.size();
        ++raising_;
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].id == 0) continue;
            OwnedCallback<void()> callback = entries_[i].callback;  // the vector may grow
            callback();
        }
        --raising_;
        if (raising_ == 0) Sweep();
    }

  private:
    struct Entry {
        Id id;
        OwnedCallback<void()> callback;
    };
    void Sweep() {
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0 || !e.callback.Live(); });
    }
    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int raising_ = 0;
};

/// What a drag tool tells others about its use (BasicDragBounds and the paint tools).
struct DragEvents {
    DragNotification ActionDownEvent;  ///< after a press on a draggable tool
    DragNotification ActionMoveEvent;  ///< after each drag update
    DragNotification ActionUpEvent;    ///< first thing at every release
};

}  // namespace carspa
