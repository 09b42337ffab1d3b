/*
 * Reduces mouse and touch events to a single pointer whose presses and releases alternate. Events
 * are filtered by device, pushed into a fixed ring in arrival order, and drained once a frame into
 * the state the game reads. Two notions of "held" exist: one as of the newest queued event, used
 * to filter input, and one as of the last event consumed, which the game sees.
 */
#include "platform/PointerInput.hpp"

#include <SDL.h>

namespace carspa {

void PointerInput::Push(Kind kind, Vec2 position) {
    // Presses and releases must pair up; a duplicate is a device quirk, not a second finger.
    if (kind == Kind::Down) {
        if (rawHeld_) return;
        rawHeld_ = true;
    } else if (kind == Kind::Up) {
        if (!rawHeld_) return;
        rawHeld_ = false;
    }
    // A full ring loses moves before presses or releases, since a lost move only coarsens the
    // path.
    if (count_ == kCapacity) {
        // Full: coalesce a move into the newest move, else drop the oldest move to make room.
        if (kind == Kind::Move && queue_[(head_ + count_ - 1) % kCapacity].kind == Kind::Move) {
            queue_[(head_ + count_ - 1) % kCapacity].position = position;
            return;
        }
        // Entries behind the dropped move shift one place towards the head, which keeps the order
        // of arrival.
        for (size_t i = 0; i < count_; ++i) {
            size_t at = (head_ + i) % kCapacity;
            if (queue_[at].kind == Kind::Move) {
                for (size_t j = i; j + 1 < count_; ++j)
                    queue_[(head_ + j) % kCapacity] = queue_[(head_ + j + 1) % kCapacity];
                --count_;
                break;
            }
        }
        if (count_ == kCapacity) return;  // only presses and releases: cannot happen in pairs
    }
    queue_[(head_ + count_) % kCapacity] = {kind, position};
    ++count_;
}

// Down and up last for one frame, while held and position carry over. Queued down, up, down, up
// takes two frames: the second down stops the loop and stays queued for the next call.
const PointerState& PointerInput::BeginFrame() {
    state_.down = false;
    state_.up = false;
    while (count_ > 0) {
        const Raw& e = queue_[head_];
        if (e.kind == Kind::Down && (state_.down || state_.up)) break;  // next frame's press
        if (e.kind == Kind::Up && state_.up) break;
        state_.position = e.position;
        if (e.kind == Kind::Down) {
            state_.down = true;
            state_.held = true;
        } else if (e.kind == Kind::Up) {
            state_.up = true;
            state_.held = false;
        }
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    return state_;
}

void PointerInput::HandleEvent(const SDL_Event& event, Vec2 pointScale, Vec2 screenSize) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            if (fingerActive_) return;  // a finger owns the pointer
            {
                Vec2 p{event.button.x * pointScale.x, event.button.y * pointScale.y};
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    PushDown(p);
                else
                    PushUp(p);
            }
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || fingerActive_) return;
            PushMove({event.motion.x * pointScale.x, event.motion.y * pointScale.y});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Finger positions are fractions of the window: 0.5 on a screen 1080 wide gives 540.
            Vec2 p{event.tfinger.x * screenSize.x, event.tfinger.y * screenSize.y};
            const auto finger = static_cast<int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // A held mouse button blocks a new finger too, so a finger never takes over
                // halfway through a mouse press.
                if (fingerActive_ || rawHeld_) return;  // one pointer: later fingers are ignored
                fingerActive_ = true;
                activeFinger_ = finger;
                PushDown(p);
            } else if (fingerActive_ && finger == activeFinger_) {
                if (event.type == SDL_FINGERUP) {
                    fingerActive_ = false;
                    activeFinger_ = -1;
                    PushUp(p);
                } else {
                    PushMove(p);
                }
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace carspa
