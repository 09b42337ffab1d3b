#pragma once
// The counted cleaning steps: a step made of many small items of one kind (dirt patches,
// window mud, flat tyres) finishes when the level's total for that kind has been reported.
#include <vector>

namespace carspa {

class CountedStepTool;

/// The kinds, in the order of the level's `BDTools` array.
enum class CountedKind { BodyDirt = 0, TireDirt = 1, WindowsMud = 2, Muds = 3, FlatTyre = 4 };
inline constexpr int kCountedKinds = 5;

/// Counts one cleared item: `done` += 1. At the report that reaches `total` the kind's tool
/// (`tools[kind]`, when present) is kept where released, and true is returned:
/// the caller finishes the step. Reports after that are counted but finish nothing again,
/// so a stray extra report cannot advance the level twice. A total of 0 or less finishes at
/// the first report.
bool CountClearedItem(int& done, int total, const std::vector<CountedStepTool*>& tools,
                      CountedKind kind);

}  // namespace carspa
