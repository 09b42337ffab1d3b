#pragma once
/// Reading a scene file's values: numbers, vectors, colours, "Type[n]" parts of a path, and the
/// words the loader's messages are made of (what a field expects, the nearest known name).
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.hpp"
#include "core/Reflection.hpp"
#include "core/SceneFile.hpp"

namespace carspa {

class Component;
class GameObject;

namespace SceneValues {

//// Objects, components, sprites, clips, events and arrays of them: set in the resolve pass.
bool IsReferenceKind(const ValueType& t);

/// Whether a ranged int or float field holds a value inside its range.
bool InRange(const FieldInfo& f, const void* slot);

/// 2147483647 as written, 0.5 as 0.5: a range bound for messages.
std::string ShortNumber(double v);

/// "a Button", "an AudioSource".
std::string WithArticle(const std::string& name);

//// What a value of type `t` is written as, for messages.
std::string Expected(const ValueType& t);

/// "Image" or "Image[1]"; false if malformed.
bool ParseTypeIndex(std::string_view text, std::string& type, size_t& index);

/// " (did you mean 'Spinner'?)" when a registered name is a typo away.
std::string Suggest(std::string_view wrong, const std::vector<std::string>& names);

//// "a, b, c", for listing the names a message offers.
std::string JoinNames(const std::vector<std::string>& names);

//// A finite number as a float; false leaves `out` alone.
bool ReadNumber(const Json& v, float& out);

//// [a, b] .. with `minCount` to `maxCount` numbers into `out`.
bool ReadNumbers(const Json& v, size_t minCount, size_t maxCount, float* out);

//// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] from 0 to 1.
bool ReadColor(const Json& v, Color& out);

/// Components of `object` whose registered type is `info`.
Component* NthOfType(const GameObject& object, const TypeInfo& info, size_t index);

//// The method names of `t`, each once.
std::vector<std::string> MethodNames(const TypeInfo* t);

}  // namespace SceneValues
}  // namespace carspa
