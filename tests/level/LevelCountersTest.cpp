/*
 * Checks CountClearedItem on its own, without a running level. Each call adds one report to a
 * caller-owned count and returns true just once, at the report that reaches the total, when it
 * also takes away the matching tool's permission to return. The tools are found by using the kind
 * as an index, so the fixture makes one for each kind.
 */
#include <vector>

#include "level/LevelCounters.hpp"
#include "support/GameplayFixture.hpp"

namespace carspa::test {
namespace {

class LevelCountersTest : public GameplayFixture {
  protected:
    LevelCountersTest() {
        for (int i = 0; i < kCountedKinds; ++i) tools.push_back(&MakeFadeTool({0, 0, 0}));
        // The same pointers under their base type, so a change made through `steps` can be read
        // back through `tools`.
        steps.assign(tools.begin(), tools.end());
    }
    std::vector<BasicDrag*> tools;
    std::vector<CountedStepTool*> steps;  ///< the same tools, as the level holds them
};

struct CounterCase {
    int total;
    int reportsToFinish;
};

TEST_F(LevelCountersTest, AStepFinishesAtTheReportThatReachesItsTotalAndOnlyThen) {
    // A total of zero or less acts like 1: the first report finishes the step, so a level with an
    // unset total cannot get stuck.
    for (CounterCase c : {CounterCase{1, 1}, {3, 3}, {0, 1}, {-2, 1}}) {
        SCOPED_TRACE(c.total);
        int done = 0;
        // The previous case left this tool retired, so it has to be restored.
        tools[3]->is_allowed_to_return = true;
        int finishedAt = 0, finishes = 0;
        for (int report = 1; report <= 5; ++report) {
            if (CountClearedItem(done, c.total, steps, CountedKind::Muds)) {
                ++finishes;
                finishedAt = report;
                EXPECT_FALSE(tools[3]->is_allowed_to_return) << "the tool stays where it is let go";
            } else if (finishes == 0) {
                EXPECT_TRUE(tools[3]->is_allowed_to_return);
            }
        }
        EXPECT_EQ(finishedAt, c.reportsToFinish);
        EXPECT_EQ(finishes, 1) << "a report after the total must not advance the level again";
        EXPECT_EQ(done, 5) << "every report is still counted";
    }
}

TEST_F(LevelCountersTest, KindsCountIndependentlyAndEachRetiresOnlyItsOwnTool) {
    int bodyDone = 0, windowDone = 0;
    EXPECT_FALSE(CountClearedItem(bodyDone, 2, steps, CountedKind::BodyDirt));
    EXPECT_TRUE(CountClearedItem(windowDone, 1, steps, CountedKind::WindowsMud));
    EXPECT_TRUE(tools[0]->is_allowed_to_return);
    EXPECT_FALSE(tools[2]->is_allowed_to_return);
    EXPECT_TRUE(CountClearedItem(bodyDone, 2, steps, CountedKind::BodyDirt));
    EXPECT_FALSE(tools[0]->is_allowed_to_return);
    for (int i : {1, 3, 4}) EXPECT_TRUE(tools[i]->is_allowed_to_return);
}

// Covers both ways a tool can be absent: a list too short to reach the kind's slot, and a full
// list whose slot is null.
TEST_F(LevelCountersTest, AMissingToolStillFinishesTheStep) {
    int done = 0;
    std::vector<CountedStepTool*> few = {tools[0]};  // content that gave only the first entry
    EXPECT_TRUE(CountClearedItem(done, 1, few, CountedKind::FlatTyre));
    done = 0;
    std::vector<CountedStepTool*> holes(5, nullptr);
    EXPECT_TRUE(CountClearedItem(done, 1, holes, CountedKind::TireDirt));
}

}  // namespace
}  // namespace carspa::test
