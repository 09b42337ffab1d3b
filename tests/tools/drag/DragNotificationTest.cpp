/*
 * Checks how a notification behaves when its subscribers change during a raise or when a
 * subscriber's component is destroyed. Each callback appends its own number to a shared list,
 * which therefore shows both who was called and in what order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Component.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "tools/drag/DragNotification.hpp"

namespace carspa {
namespace {

class DragNotificationTest : public ::testing::Test {
  protected:
    // Declared before the owner, which is created in it during member initialisation.
    World world;
    Component& owner = world.CreateObject("Owner").AddComponent<Component>();
    DragNotification note;
    std::vector<int> calls;
};

TEST_F(DragNotificationTest, ASubscriberLeavingDuringTheRaiseDoesNotCostTheNextOneItsCall) {
    // Exists before the callback that captures it by reference, since the id is known only once
    // Add returns.
    DragNotification::Id first = 0;
    first = note.Add(owner, [&] {
        calls.push_back(1);
        note.Remove(first);
    });
    note.Add(owner, [&] { calls.push_back(2); });
    note.Add(owner, [&] { calls.push_back(3); });
    note.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    calls.clear();
    note.Raise();
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(DragNotificationTest, OneAddedDuringTheRaiseWaitsAndOneRemovedByAnotherIsNotCalled) {
    DragNotification::Id third = 0;
    note.Add(owner, [&] {
        calls.push_back(1);
        note.Remove(third);
        // The list is cleared between raises, so this holds in the second raise too: another
        // subscriber is added, waits again, and 4 appears just once. The removal above also
        // repeats, with an id already gone.
        if (calls.size() == 1) note.Add(owner, [&] { calls.push_back(4); });
    });
    note.Add(owner, [&] { calls.push_back(2); });
    third = note.Add(owner, [&] { calls.push_back(3); });
    note.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    note.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));
}

TEST_F(DragNotificationTest, ASubscriberWhoseComponentIsGoneIsSkipped) {
    GameObject& listener = world.CreateObject("Listener");
    Component& gone = listener.AddComponent<Component>();
    note.Add(gone, [&] { calls.push_back(1); });
    note.Add(owner, [&] { calls.push_back(2); });
    world.Destroy(listener);
    world.Step(1.0f / 60);
    note.Raise();
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_TRUE(note.HasSubscribers());
}

}  // namespace
}  // namespace carspa
