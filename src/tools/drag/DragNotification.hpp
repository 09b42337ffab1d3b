#pragma once
// A parameterless notification that code subscribes to and unsubscribes from by id.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace carspa {

class DragNotification {
  public:
    using Id = uint32_t;

    Id Add(std::function<void()> callback) {
        entries_.push_back({++lastId_, std::move(callback)});
        return lastId_;
    }
    void Remove(Id id) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].id == id) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    bool HasSubscribers() const { return !entries_.empty(); }
    /// Calls every subscriber in subscription order; a subscriber may unsubscribe itself.
    void Raise() {
        if (entries_.empty()) return;
        Id last = lastId_;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id > last) break;  // added during this raise: next time
            auto callback = entries_[i].callback;
            callback();
        }
    }

  private:
    struct Entry {
        Id id;
        std::function<void()> callback;
    };
    std::vector<Entry> entries_;
    Id lastId_ = 0;
};

}  // namespace carspa
