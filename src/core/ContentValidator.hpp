#pragma once
// Content validation for `carspa --validate`: every scene under scenes/ and every prefab under
// prefabs/ is built in a throwaway World (nothing wakes), and every problem the loader finds —
// unknown types, fields, methods and assets, wrong value types, broken paths, missing
// required references, short arrays, bad events and prefab overrides — is one line of output.
//
// Component types come from `registerTypes`, called first: content naming a type that the
// game does not register fails validation. Scenes are checked in build order; objects a
// scene marks "dontDestroyOnLoad" stand in, for the scenes after it, for the persistent
// objects the game would have by then. A prefab checked on its own skips Required() marks and
// "/..." paths: those are checked where a scene uses it.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace carspa {

class IAssets;

using RegisterTypesFn = std::function<void()>;

/// Every problem under `contentRoot`, one line each ("file: /Object/Path: Type.field: what").
/// Sprites and clips are looked up in `assets` (render's ContentValidatorAssets checks them by
/// file, without decoding anything).
std::vector<std::string> CollectContentProblems(const std::string& contentRoot,
                                                const RegisterTypesFn& registerTypes,
                                                IAssets& assets);

/// Prints each problem on its own line to `out` and returns how many there were.
int ValidateContent(const std::string& contentRoot, std::ostream& out,
                    const RegisterTypesFn& registerTypes, IAssets& assets);

}  // namespace carspa
