/*
 * Feeds presses, moves and releases to a PointerInput and checks the PointerState that BeginFrame
 * hands back. Input goes in either as SDL events through HandleEvent, which also takes a scale for
 * mouse positions and a screen size for touches, or directly through PushDown, PushMove and
 * PushUp. What is fed between two BeginFrame calls counts as one frame, so the placing of those
 * calls decides what each test checks.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/PointerInput.hpp"

namespace carspa {
namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// x and y are fractions of the screen, from 0 to 1, unlike the whole-number positions of
// MouseButton. The default touch id only has to differ from SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 1, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

constexpr Vec2 kScale{1, 1};
// The sides differ so that swapped axes would give a wrong position.
constexpr Vec2 kScreen{1000, 2000};

TEST(PointerInput, PressHoldRelease) {
    PointerInput p;
    p.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), kScale, kScreen);
    PointerState s = p.BeginFrame();
    EXPECT_TRUE(s.down && s.held && !s.up);
    EXPECT_EQ(s.position, Vec2(10, 20));
    // No event comes in between: down lasts one frame, held goes on until the release.
    s = p.BeginFrame();
    EXPECT_TRUE(!s.down && s.held && !s.up);
    p.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 30, 40), kScale, kScreen);
    s = p.BeginFrame();
    EXPECT_TRUE(!s.down && !s.held && s.up);
    EXPECT_EQ(s.position, Vec2(30, 40));
}

TEST(PointerInput, TapWithinOneFrameIsSeenAndAReleaseThenPressWaitsAFrame) {
    PointerInput p;
    p.PushDown({1, 1});
    p.PushUp({2, 2});
    p.PushDown({3, 3});  // a second tap in the same frame
    PointerState s = p.BeginFrame();
    EXPECT_TRUE(s.down && s.up && !s.held);
    EXPECT_EQ(s.position, Vec2(2, 2));
    // Nothing new was pushed: this press was held over from the frame before, because merging it
    // there would have hidden the first tap's release.
    s = p.BeginFrame();
    EXPECT_TRUE(s.down && s.held && !s.up);
    EXPECT_EQ(s.position, Vec2(3, 3));
}

TEST(PointerInput, SyntheticAndDuplicateEventsDoNotDouble) {
    PointerInput p;
    // SDL's touch-made mouse events and mouse-made touch events are ignored.
    p.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID), kScale, kScreen);
    p.HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID), kScale, kScreen);
    EXPECT_FALSE(p.BeginFrame().held);
    // Right button is not the finger.
    p.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT), kScale, kScreen);
    EXPECT_FALSE(p.BeginFrame().held);

    // Finger 1 owns the pointer from here until it lifts; 0.25 * 1000 and 0.5 * 2000 give (250,
    // 1000).
    p.HandleEvent(Finger(SDL_FINGERDOWN, 0.25f, 0.5f, 1), kScale, kScreen);
    p.HandleEvent(Finger(SDL_FINGERDOWN, 0.75f, 0.5f, 2), kScale, kScreen);  // second finger
    p.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 9, 9), kScale, kScreen);  // mouse meanwhile
    PointerState s = p.BeginFrame();
    EXPECT_TRUE(s.down && s.held);
    EXPECT_EQ(s.position, Vec2(250, 1000)) << "touch positions are normalised to the screen";
    p.HandleEvent(Finger(SDL_FINGERMOTION, 0.9f, 0.9f, 2), kScale, kScreen);  // not ours
    // Another finger lifting must not end the hold.
    p.HandleEvent(Finger(SDL_FINGERUP, 0.75f, 0.5f, 2), kScale, kScreen);
    s = p.BeginFrame();
    EXPECT_TRUE(s.held && !s.up);
    EXPECT_EQ(s.position, Vec2(250, 1000));
    p.HandleEvent(Finger(SDL_FINGERMOTION, 0.5f, 0.25f, 1), kScale, kScreen);
    p.HandleEvent(Finger(SDL_FINGERUP, 0.5f, 0.25f, 1), kScale, kScreen);
    s = p.BeginFrame();
    EXPECT_TRUE(s.up && !s.held);
    EXPECT_EQ(s.position, Vec2(500, 500));
    EXPECT_FALSE(p.BeginFrame().up) << "one release, one up";
}

TEST(PointerInput, MousePositionsScaleToRendererPixels) {
    PointerInput p;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    // No button is down, yet the position still follows the mouse: 100 * 2 and 50 * 2.
    p.HandleEvent(motion, {2, 2}, kScreen);  // a high-DPI window: 2 pixels per point
    EXPECT_EQ(p.BeginFrame().position, Vec2(200, 100));
}

TEST(PointerInput, AFloodOfMovesKeepsPressesAndTheLatestPosition) {
    PointerInput p;
    p.PushDown({0, 0});
    // The moves all land in one frame, between the press and the release, and must crowd out
    // neither.
    for (int i = 1; i <= 1000; ++i) p.PushMove({static_cast<float>(i), 0});
    p.PushUp({1000, 0});
    PointerState s = p.BeginFrame();
    EXPECT_TRUE(s.down && s.up);
    EXPECT_EQ(s.position, Vec2(1000, 0));
}

}  // namespace
}  // namespace carspa
