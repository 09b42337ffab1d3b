#pragma once
// Pass 1 of a load: every object of the file is created outside every scene, its components
// created by registered type name and their plain fields set. References, events and required
// marks are left in the job for SceneResolver.
#include <string>
#include <string_view>
#include <vector>

#include "core/SceneFile.hpp"
#include "core/SceneLoadJob.hpp"

namespace carspa {

class Component;
class GameObject;
struct FieldInfo;
struct ValueType;

class SceneBuilder {
  public:
    explicit SceneBuilder(SceneLoadJob& job) : job_(job) {}

    /// Builds the object `j` (at `path`) and its children under `parent`, or staged when null;
    /// `top`: a top-level object of a scene. Null when `j` is not an object.
    GameObject* BuildObject(const Json& j, GameObject* parent, const std::string& path, bool top);

  private:
    void BuildComponent(const Json& c, GameObject& go, const std::string& path, size_t index);

    /// `fields` null: nothing set in the file (defaults stay); Required() marks still apply.
    void ApplyFields(const std::vector<FieldInfo>& infos, const std::string& typeName, void* object,
                     const Json* fields, GameObject& holder, const std::string& path,
                     const std::string& prefix);

    /// False when the value was not usable (the error is already reported).
    bool SetValue(const ValueType& t, void* slot, const Json& v, GameObject& holder,
                  const std::string& path, const std::string& field);

    SceneLoadJob& job_;
};

}  // namespace carspa
