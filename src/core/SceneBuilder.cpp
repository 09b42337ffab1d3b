/*
 * Turns the parsed JSON of a scene object into a staged game object with its components and
 * children. BuildObject applies the object's own keys, passes entries of components to
 * BuildComponent and calls itself for children. BuildComponent creates the component and hands its
 * reflected field list to ApplyFields, which writes values through SetValue. References and event
 * listeners are only queued in the shared job, with the address to fill, so those addresses must
 * stay valid until then. Problems go to job_.Fail and building continues where it can, so one pass
 * can report many.
 */
#include "core/SceneBuilder.hpp"

#include <algorithm>
#include <limits>

#include "core/Assets.hpp"
#include "core/GameObject.hpp"
#include "core/Reflection.hpp"
#include "core/SceneEvent.hpp"
#include "core/SceneValues.hpp"
#include "core/World.hpp"

namespace carspa {

using namespace SceneValues;

// Returns null only when j is not an object. After other problems the object is still built, so
// its remaining keys, components and children are checked too.
GameObject* SceneBuilder::BuildObject(const Json& j, GameObject* parent, const std::string& path,
                                      bool top) {
    if (!j.is_object()) {
        job_.Fail(path, "", "expected an object, got " + SceneFile::Describe(j));
        return nullptr;
    }
    // Entries queued for later carry this note, so it is set while this object and its children
    // are built and put back at the end. Otherwise the siblings after a prefab would carry its
    // name.
    const std::string savedNote = job_.prefabNote;
    if (auto p = j.find("$prefab"); p != j.end() && p->is_string())
        job_.prefabNote = "prefab '" + p->get<std::string>() + "'";

    std::string name = "GameObject";
    // Read ahead of the other keys because the object must exist before they can be applied. After
    // a bad name the object goes on as "GameObject"; '/' also separates the names in a path.
    if (auto n = j.find("name"); n != j.end()) {
        if (n->is_string() && !n->get<std::string>().empty() &&
            n->get<std::string>().find('/') == std::string::npos &&
            n->get<std::string>().find('#') == std::string::npos)
            name = n->get<std::string>();
        else
            job_.Fail(
                path, "name",
                "expected a non-empty name without '/' or '#', got " + SceneFile::Describe(*n));
    }
    GameObject& go = parent ? parent->CreateChild(name) : job_.world.CreateStaged(name);
    for (const auto& [key, v] : j.items()) {
        if (key == "name" || key == "$prefab") continue;
        if (key == "tag") {
            if (v.is_string())
                go.SetTag(v.get<std::string>());
            else
                job_.Fail(path, key, "expected a string, got " + SceneFile::Describe(v));
        } else if (key == "layer") {
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 32)
                go.SetLayer(v.get<int>());
            else
                job_.Fail(path, key,
                          "expected a layer number 0..31, got " + SceneFile::Describe(v));
        } else if (key == "active") {
            if (v.is_boolean())
                go.SetActive(v.get<bool>());  // staged: nothing wakes yet
            else
                job_.Fail(path, key, "expected true or false, got " + SceneFile::Describe(v));
        } else if (key == "position") {
            float p[3] = {0, 0, 0};
            if (ReadNumbers(v, 2, 3, p))
                go.transform().SetLocalPosition({p[0], p[1], p[2]});
            else
                job_.Fail(path, key, "expected [x, y] or [x, y, z], got " + SceneFile::Describe(v));
        } else if (key == "rotation") {
            float r[3] = {0, 0, 0};
            // A lone number goes into z: 90 gives (0, 0, 90).
            if (ReadNumber(v, r[2]) || ReadNumbers(v, 3, 3, r))
                go.transform().SetLocalEulerAngles({r[0], r[1], r[2]});
            else
                job_.Fail(path, key,
                          "expected degrees about z, or [x, y, z] in degrees, got " +
                              SceneFile::Describe(v));
        } else if (key == "scale") {
            float s[3] = {1, 1, 1};
            // One number scales x and y and leaves z at 1: 2 gives (2, 2, 1), and [2, 3] gives (2,
            // 3, 1).
            bool ok = v.is_number() ? ReadNumber(v, s[0]) : ReadNumbers(v, 2, 3, s);
            if (v.is_number()) s[1] = s[0];
            if (ok)
                go.transform().SetLocalScale({s[0], s[1], s[2]});
            else
                job_.Fail(path, key,
                          "expected a number, [x, y] or [x, y, z], got " + SceneFile::Describe(v));
        } else if (key == "dontDestroyOnLoad") {
            if (!top || job_.instancing)
                job_.Fail(path, key, "only a top-level object of a scene can survive scene loads");
            else if (!v.is_boolean())
                job_.Fail(path, key, "expected true or false, got " + SceneFile::Describe(v));
        } else if (key == "components") {
            if (!v.is_array()) {
                job_.Fail(path, key,
                          "expected an array of {\"type\": ..., \"fields\": {...}}, got " +
                              SceneFile::Describe(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) BuildComponent(v[i], go, path, i);
        } else if (key == "children") {
            if (!v.is_array()) {
                job_.Fail(path, key, "expected an array of objects, got " + SceneFile::Describe(v));
                continue;
            }
            // The returned pointer is ignored: a child that is not an object has been reported,
            // and the siblings after it are still built.
            for (const Json& child : v)
                BuildObject(child, &go, path + "/" + SceneFile::NameOf(child), false);
        } else {
            job_.Fail(path, key,
                      "unknown key (expected name, tag, layer, active, position, rotation, scale, "
                      "components, children, "
                      "prefab, overrides" +
                          std::string(top ? ", dontDestroyOnLoad)" : ")"));
        }
    }
    job_.prefabNote = savedNote;
    return &go;
}

// An entry without a usable type is reported and skipped, while stray keys beside type and fields
// are reported and the component is built all the same.
void SceneBuilder::BuildComponent(const Json& c, GameObject& go, const std::string& path,
                                  size_t index) {
    const std::string where = "components[" + std::to_string(index) + "]";
    auto t = c.is_object() ? c.find("type") : c.end();
    if (!c.is_object() || t == c.end() || !t->is_string()) {
        job_.Fail(
            path, where,
            "expected {\"type\": \"TypeName\", \"fields\": {...}}, got " + SceneFile::Describe(c));
        return;
    }
    const std::string type = t->get<std::string>();
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (!info) {
        std::vector<std::string> names;
        for (const TypeInfo* ti : TypeRegistry::Global().All()) names.push_back(ti->name);
        job_.Fail(path, where,
                  "unknown component type '" + type + "'" + Suggest(type, names) +
                      " (expected a registered component type)");
        return;
    }
    // TypeRegistry::Add leaves create empty for such types, and calling an empty std::function
    // throws.
    if (!info->create || !info->object) {
        job_.Fail(path, where,
                  type +
                      " cannot be created from a file (it has no default constructor or is "
                      "abstract)");
        return;
    }
    for (const auto& [key, v] : c.items())
        if (key != "type" && key != "fields")
            job_.Fail(path, type + "." + key,
                      "unknown key in a component (expected \"type\" and \"fields\"; put '" + key +
                          "' inside \"fields\")");
    Component& component = go.Attach(info->create());
    const Json* fields = nullptr;
    if (auto f = c.find("fields"); f != c.end()) fields = &*f;
    // Called even when the entry has no fields, so that missing required ones are still reported.
    // The field addresses are computed from the registered type's pointer, which info->object
    // supplies.
    ApplyFields(info->fields, type, info->object(component), fields, go, path, type);
}

// Works in two passes: the first writes what the JSON gives, the second checks the type's fields
// whether given or not. The prefix grows with the nesting, as in Spinner.steps[2].speed. Null
// fields count as none given.
void SceneBuilder::ApplyFields(const std::vector<FieldInfo>& infos, const std::string& typeName,
                               void* object, const Json* fields, GameObject& holder,
                               const std::string& path, const std::string& prefix) {
    if (fields && !fields->is_null() && !fields->is_object()) {
        job_.Fail(path, prefix,
                  "expected an object of fields, got " + SceneFile::Describe(*fields));
        return;
    }
    // Fields that already have a message; the second pass skips them so that one bad value is not
    // reported again. Comparing pointers works because both passes walk the same vector.
    std::vector<const FieldInfo*> failed;
    if (fields && fields->is_object()) {
        for (const auto& [key, v] : fields->items()) {
            const FieldInfo* f = nullptr;
            // There is no break, so among fields of the same name the last one added is set.
            for (const auto& fi : infos)
                if (fi.name == key) f = &fi;
            if (!f) {
                std::vector<std::string> names;
                for (const auto& fi : infos) names.push_back(fi.name);
                job_.Fail(path, prefix + "." + key,
                          "unknown field on " + typeName + Suggest(key, names) +
                              " (fields: " + JoinNames(names) + ")");
                continue;
            }
            void* slot = f->address(object);
            if (!SetValue(*f->type, slot, v, holder, path, prefix + "." + key)) {
                failed.push_back(f);
            } else if (f->ranged && !InRange(*f, slot)) {
                // InRange reads the slot, so the value has already been written; one out of range
                // stays there and is reported.
                job_.Fail(path, prefix + "." + key,
                          "expected a value from " + ShortNumber(f->min) + " to " +
                              ShortNumber(f->max) + ", got " + SceneFile::Describe(v));
                failed.push_back(f);
            }
        }
    }
    for (const auto& f : infos) {
        if (std::find(failed.begin(), failed.end(), &f) != failed.end()) continue;
        void* slot = f.address(object);
        const std::string field = prefix + "." + f.name;
        const bool given = fields && fields->is_object() && fields->contains(f.name);
        if (f.required && job_.options.checkRequired) {
            // References are queued whether given or not: named targets are not resolved yet, so
            // an empty slot proves nothing here. Other kinds only need their key to be present.
            if (IsReferenceKind(*f.type))
                job_.required.push_back({slot, f.type, path, field, job_.prefabNote});
            else if (!given)
                job_.Fail(path, field,
                          "required, but not set (expected " + Expected(*f.type) + ")");
        }
        if (f.minLength > 0 && f.type->kind == ValueKind::Array) {
            // Counts what the slot holds now, so if the scene leaves the array out, its default
            // entries count.
            size_t n = f.type->arraySize(slot);
            if (n < f.minLength)
                job_.Fail(path, field,
                          "needs at least " + std::to_string(f.minLength) + " entries, has " +
                              std::to_string(n));
        }
        // A negative sceneCount turns this check off. With a count of 3, indexes 0 to 2 pass and 3
        // is reported; a default the scene did not override is checked too.
        if (f.buildIndex && job_.options.sceneCount >= 0 && f.type->kind == ValueKind::Int) {
            const int index = *static_cast<const int*>(slot);
            if (index < 0 || index >= job_.options.sceneCount)
                job_.Fail(path, field,
                          "build index " + std::to_string(index) +
                              " is not in the build list (scenes 0 to " +
                              std::to_string(job_.options.sceneCount - 1) + ")");
        }
    }
}

// The slot must point to exactly the C++ type that t describes, because the casts are unchecked.
// False means a message has been reported; true for an object or component name means only that it
// is queued.
bool SceneBuilder::SetValue(const ValueType& t, void* slot, const Json& v, GameObject& holder,
                            const std::string& path, const std::string& field) {
    auto wrong = [&] {
        job_.Fail(path, field, "expected " + Expected(t) + ", got " + SceneFile::Describe(v));
        return false;
    };
    switch (t.kind) {
        case ValueKind::Bool:
            if (!v.is_boolean()) return wrong();
            *static_cast<bool*>(slot) = v.get<bool>();
            return true;
        case ValueKind::Int: {
            if (!v.is_number_integer()) return wrong();
            // Unsigned values are compared as unsigned: read as long long, 18446744073709551615
            // would turn into -1 and pass the int limits.
            if (v.is_number_unsigned()
                    ? v.get<unsigned long long>() >
                          static_cast<unsigned long long>(std::numeric_limits<int>::max())
                    : (v.get<long long>() < std::numeric_limits<int>::min() ||
                       v.get<long long>() > std::numeric_limits<int>::max()))
                return wrong();
            *static_cast<int*>(slot) = static_cast<int>(v.get<long long>());
            return true;
        }
        case ValueKind::Float:
            if (!ReadNumber(v, *static_cast<float*>(slot))) return wrong();
            return true;
        case ValueKind::String:
            if (!v.is_string()) return wrong();
            *static_cast<std::string*>(slot) = v.get<std::string>();
            return true;
        case ValueKind::Vec2: {
            float p[2];
            if (!ReadNumbers(v, 2, 2, p)) return wrong();
            *static_cast<Vec2*>(slot) = {p[0], p[1]};
            return true;
        }
        case ValueKind::Vec3: {
            float p[3] = {0, 0, 0};
            if (!ReadNumbers(v, 2, 3, p)) return wrong();
            *static_cast<Vec3*>(slot) = {p[0], p[1], p[2]};
            return true;
        }
        case ValueKind::Color:
            if (!ReadColor(v, *static_cast<Color*>(slot))) return wrong();
            return true;
        case ValueKind::Enum: {
            if (!v.is_string()) return wrong();
            // The position of the name becomes the enum's value, so the third name writes 2.
            // EnumTraits must therefore list the names from value 0 upwards without gaps.
            auto it = std::find(t.enumNames.begin(), t.enumNames.end(), v.get<std::string>());
            if (it == t.enumNames.end() || !t.enumWrite) return wrong();
            t.enumWrite(slot, static_cast<int>(it - t.enumNames.begin()));
            return true;
        }
        case ValueKind::Object:
        case ValueKind::Component:
            // Null clears the pointer at once, whereas a name is only queued, as its target may
            // not have been built yet. The slot keeps its old value until then.
            if (v.is_null()) {
                if (t.kind == ValueKind::Object)
                    *static_cast<GameObject**>(slot) = nullptr;
                else
                    t.assignComponent(slot, nullptr);
                return true;
            }
            if (!v.is_string() || v.get<std::string>().empty()) return wrong();
            // The job keeps the raw slot address, so whatever holds the slot must not move before
            // the reference is resolved.
            job_.refs.push_back(
                {slot, &t, v.get<std::string>(), &holder, path, field, job_.prefabNote});
            return true;
        case ValueKind::Sprite:
        case ValueKind::Clip: {
            const bool sprite = t.kind == ValueKind::Sprite;
            if (v.is_null()) {
                if (sprite)
                    *static_cast<const Sprite**>(slot) = nullptr;
                else
                    *static_cast<const AudioClip**>(slot) = nullptr;
                return true;
            }
            if (!v.is_string() || v.get<std::string>().empty()) return wrong();
            const std::string name = v.get<std::string>();
            if (!job_.loader.assets_) {
                job_.Fail(path, field,
                          std::string("cannot load ") + (sprite ? "sprite" : "clip") + " '" + name +
                              "': this loader has no asset source");
                return false;
            }
            std::string error;
            // Only the getter for this kind is called and the other pointer stays null, so both
            // are null exactly when the wanted asset was not found.
            const Sprite* spriteAsset =
                sprite ? job_.loader.assets_->GetSprite(name, error) : nullptr;
            const AudioClip* clipAsset =
                sprite ? nullptr : job_.loader.assets_->GetClip(name, error);
            if (!spriteAsset && !clipAsset) {
                job_.Fail(path, field,
                          std::string("unknown ") + (sprite ? "sprite" : "clip") + " '" + name +
                              "'" + (error.empty() ? "" : ": " + error) + " (expected " +
                              Expected(t) + ")");
                return false;
            }
            if (sprite)
                *static_cast<const Sprite**>(slot) = spriteAsset;
            else
                *static_cast<const AudioClip**>(slot) = clipAsset;
            return true;
        }
        case ValueKind::Event: {
            if (!v.is_array()) return wrong();
            auto& event = *static_cast<SceneEvent*>(slot);
            // Clearing drops any earlier listeners. The list gets its final size before addresses
            // are taken, since growing it later could leave the queued pointers dangling.
            event.listeners.clear();
            event.listeners.resize(v.size());
            for (size_t i = 0; i < v.size(); ++i)
                job_.events.push_back({&event.listeners[i], v[i], &holder, path,
                                       field + "[" + std::to_string(i) + "]", job_.prefabNote});
            return true;
        }
        case ValueKind::Record:
            if (!v.is_object()) return wrong();
            // Fields of a record report their own failures, so the record itself counts as set.
            // Their checks run only through this call, so a record the scene leaves out is not
            // looked into.
            ApplyFields(t.record->fields, t.cppName, slot, &v, holder, path, field);
            return true;
        case ValueKind::Flags: {
            if (!v.is_array()) return wrong();
            // Collected apart and moved in at the end, so an entry that is not a boolean leaves
            // the slot's old flags in place.
            std::vector<bool> flags;
            flags.reserve(v.size());
            for (const Json& e : v) {
                if (!e.is_boolean()) return wrong();
                flags.push_back(e.get<bool>());
            }
            *static_cast<std::vector<bool>*>(slot) = std::move(flags);
            return true;
        }
        case ValueKind::Array: {
            if (!v.is_array()) return wrong();
            // Sized once, before any element is set, so addresses queued from inside the elements
            // stay valid. Default entries within the new size survive, and a record among them
            // keeps the fields its JSON leaves out.
            t.arrayResize(slot, v.size());
            bool ok = true;
            // SetValue stands left of && so that it runs for every entry; the other way round, the
            // first failure would keep the rest from being set and reported.
            for (size_t i = 0; i < v.size(); ++i)
                ok = SetValue(*t.element, t.arrayAt(slot, i), v[i], holder, path,
                              field + "[" + std::to_string(i) + "]") &&
                     ok;
            return ok;
        }
    }
    return wrong();
}

}  // namespace carspa
