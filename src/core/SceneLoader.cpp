#include "core/SceneLoader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "core/Assets.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/Reflection.hpp"
#include "core/SceneEvent.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

// Live loaders, newest last; they need not go in the order they came.
bool IsReferenceKind(const ValueType& t) {
    switch (t.kind) {
        case ValueKind::Object:
        case ValueKind::Component:
        case ValueKind::Sprite:
        case ValueKind::Clip:
        case ValueKind::Event:
            return true;
        case ValueKind::Array:
            return IsReferenceKind(*t.element);
        default:
            return false;
    }
}

// Whether a ranged int or float field holds a value inside its range.
bool InRange(const FieldInfo& f, const void* slot) {
    const double v = f.type->kind == ValueKind::Int ? *static_cast<const int*>(slot)
                                                    : *static_cast<const float*>(slot);
    return v >= f.min && v <= f.max;
}

// 2147483647 as written, 0.5 as 0.5: a range bound for messages.
std::string ShortNumber(double v) {
    std::ostringstream out;
    out.precision(10);
    out << v;
    return out.str();
}

// "a Button", "an AudioSource".
std::string WithArticle(const std::string& name) {
    const bool vowel =
        !name.empty() && std::string_view("AEIOUaeiou").find(name[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

std::string Expected(const ValueType& t) {
    switch (t.kind) {
        case ValueKind::Bool:
            return "true or false";
        case ValueKind::Int:
            return "an int";
        case ValueKind::Float:
            return "a number";
        case ValueKind::String:
            return "a string";
        case ValueKind::Vec2:
            return "[x, y]";
        case ValueKind::Vec3:
            return "[x, y] or [x, y, z]";
        case ValueKind::Color:
            return "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b] / [r, g, b, a] from 0 to 1";
        case ValueKind::Enum: {
            std::string out = "one of";
            for (size_t i = 0; i < t.enumNames.size(); ++i)
                out += (i ? ", \"" : " \"") + t.enumNames[i] + "\"";
            return out;
        }
        case ValueKind::Object:
            return "a path to a GameObject (\"Child\", \"../Sibling\", \"/Top/Child\") or null";
        case ValueKind::Component:
            return "a path to an object with " + WithArticle(t.cppName) + " (\"Path\" or \"Path#" +
                   t.cppName + "\") or null";
        case ValueKind::Sprite:
            return "a sprite file under content/ (\"art/...svg\") or null";
        case ValueKind::Clip:
            return "a sound name from content/sounds/ or null";
        case ValueKind::Event:
            return "an array of {\"target\": path, \"method\": name, \"arg\": value}";
        case ValueKind::Record:
            return "an object with the fields of " + t.cppName;
        case ValueKind::Array:
            return "an array of " + t.element->cppName;
        case ValueKind::Flags:
            return "an array of true/false";
    }
    return "?";
}

// "Image" or "Image[1]"; false if malformed.
bool ParseTypeIndex(std::string_view text, std::string& type, size_t& index) {
    index = 0;
    size_t open = text.find('[');
    if (open == std::string_view::npos) {
        type = std::string(text);
        return !type.empty();
    }
    if (open == 0 || text.back() != ']') return false;
    type = std::string(text.substr(0, open));
    std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    if (digits.empty() || digits.size() > 4) return false;
    index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// " (did you mean 'Spinner'?)" when a registered name is a typo away.
std::string Suggest(std::string_view wrong, const std::vector<std::string>& names) {
    std::string best;
    size_t bestDistance = 3;
    for (const auto& n : names) {
        size_t d = EditDistance(wrong, n);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out.empty() ? std::string("none") : out;
}

bool ReadNumber(const Json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadNumbers(const Json& v, size_t minCount, size_t maxCount, float* out) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadNumber(v[i], out[i])) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const Json& v, Color& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    if (!ReadNumbers(v, 3, 4, c)) return false;
    for (float x : c)
        if (x < 0 || x > 1) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Components of `object` whose registered type is `info`.
Component* NthOfType(const GameObject& object, const TypeInfo& info, size_t index) {
    size_t seen = 0;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (c.IsDestroyed() || TypeRegistry::Global().Of(c) != &info) continue;
        if (seen++ == index) return &c;
    }
    return nullptr;
}

std::vector<std::string> MethodNames(const TypeInfo* t) {
    std::vector<std::string> out;
    if (t)
        for (const auto& m : t->methods)
            if (std::find(out.begin(), out.end(), m.name) == out.end()) out.push_back(m.name);
    return out;
}

}  // namespace

// One load: the objects it built, what is left to resolve, and the problems found.
class SceneLoader::Job {
  public:
    Job(SceneLoader& loader, std::string file, const SceneLoadOptions& options)
        : loader_(loader), world_(loader.world_), file_(std::move(file)), options_(options) {}

    std::vector<SceneFileError> errors;
    std::vector<GameObject*> tops;         // staged top-level objects, in file order
    std::vector<bool> persistent;          // per top: declared dontDestroyOnLoad
    GameObject* instanceRoot = nullptr;    // Instantiate: the copy's root
    GameObject* instanceParent = nullptr;  // ... and where it goes (null: the scene's top)
    bool instancing = false;

    void Fail(const std::string& objectPath, const std::string& field, const std::string& message) {
        std::string m = message;
        if (!prefabNote_.empty()) m += " [in " + prefabNote_ + "]";
        errors.push_back({file_, objectPath, field, std::move(m)});
    }

    // Pass 1 ------------------------------------------------------------------------------
    GameObject* BuildObject(const Json& j, GameObject* parent, const std::string& path, bool top) {
        if (!j.is_object()) {
            Fail(path, "", "expected an object, got " + SceneFile::Describe(j));
            return nullptr;
        }
        const std::string savedNote = prefabNote_;
        if (auto p = j.find("$prefab"); p != j.end() && p->is_string())
            prefabNote_ = "prefab '" + p->get<std::string>() + "'";

        std::string name = "GameObject";
        if (auto n = j.find("name"); n != j.end()) {
            if (n->is_string() && !n->get<std::string>().empty() &&
                n->get<std::string>().find('/') == std::string::npos &&
                n->get<std::string>().find('#') == std::string::npos)
                name = n->get<std::string>();
            else
                Fail(
                    path, "name",
                    "expected a non-empty name without '/' or '#', got " + SceneFile::Describe(*n));
        }
        GameObject& go = parent ? parent->CreateChild(name) : world_.CreateStaged(name);
        for (const auto& [key, v] : j.items()) {
            if (key == "name" || key == "$prefab") continue;
            if (key == "tag") {
                if (v.is_string())
                    go.SetTag(v.get<std::string>());
                else
                    Fail(path, key, "expected a string, got " + SceneFile::Describe(v));
            } else if (key == "layer") {
                if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 32)
                    go.SetLayer(v.get<int>());
                else
                    Fail(path, key, "expected a layer number 0..31, got " + SceneFile::Describe(v));
            } else if (key == "active") {
                if (v.is_boolean())
                    go.SetActive(v.get<bool>());  // staged: nothing wakes yet
                else
                    Fail(path, key, "expected true or false, got " + SceneFile::Describe(v));
            } else if (key == "position") {
                float p[3] = {0, 0, 0};
                if (ReadNumbers(v, 2, 3, p))
                    go.transform().SetLocalPosition({p[0], p[1], p[2]});
                else
                    Fail(path, key, "expected [x, y] or [x, y, z], got " + SceneFile::Describe(v));
            } else if (key == "rotation") {
                float r[3] = {0, 0, 0};
                if (ReadNumber(v, r[2]) || ReadNumbers(v, 3, 3, r))
                    go.transform().SetLocalEulerAngles({r[0], r[1], r[2]});
                else
                    Fail(path, key,
                         "expected degrees about z, or [x, y, z] in degrees, got " +
                             SceneFile::Describe(v));
            } else if (key == "scale") {
                float s[3] = {1, 1, 1};
                bool ok = v.is_number() ? ReadNumber(v, s[0]) : ReadNumbers(v, 2, 3, s);
                if (v.is_number()) s[1] = s[0];
                if (ok)
                    go.transform().SetLocalScale({s[0], s[1], s[2]});
                else
                    Fail(path, key,
                         "expected a number, [x, y] or [x, y, z], got " + SceneFile::Describe(v));
            } else if (key == "dontDestroyOnLoad") {
                if (!top || instancing)
                    Fail(path, key, "only a top-level object of a scene can survive scene loads");
                else if (!v.is_boolean())
                    Fail(path, key, "expected true or false, got " + SceneFile::Describe(v));
            } else if (key == "components") {
                if (!v.is_array()) {
                    Fail(path, key,
                         "expected an array of {\"type\": ..., \"fields\": {...}}, got " +
                             SceneFile::Describe(v));
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) BuildComponent(v[i], go, path, i);
            } else if (key == "children") {
                if (!v.is_array()) {
                    Fail(path, key, "expected an array of objects, got " + SceneFile::Describe(v));
                    continue;
                }
                for (const Json& child : v)
                    BuildObject(child, &go, path + "/" + SceneFile::NameOf(child), false);
            } else {
                Fail(path, key,
                     "unknown key (expected name, tag, layer, active, position, rotation, scale, "
                     "components, children, "
                     "prefab, overrides" +
                         std::string(top ? ", dontDestroyOnLoad)" : ")"));
            }
        }
        prefabNote_ = savedNote;
        return &go;
    }

    void BuildComponent(const Json& c, GameObject& go, const std::string& path, size_t index) {
        const std::string where = "components[" + std::to_string(index) + "]";
        auto t = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || t == c.end() || !t->is_string()) {
            Fail(path, where,
                 "expected {\"type\": \"TypeName\", \"fields\": {...}}, got " +
                     SceneFile::Describe(c));
            return;
        }
        const std::string type = t->get<std::string>();
        const TypeInfo* info = TypeRegistry::Global().Find(type);
        if (!info) {
            std::vector<std::string> names;
            for (const TypeInfo* ti : TypeRegistry::Global().All()) names.push_back(ti->name);
            Fail(path, where,
                 "unknown component type '" + type + "'" + Suggest(type, names) +
                     " (expected a registered component type)");
            return;
        }
        if (!info->create || !info->object) {
            Fail(path, where,
                 type +
                     " cannot be created from a file (it has no default constructor or is "
                     "abstract)");
            return;
        }
        for (const auto& [key, v] : c.items())
            if (key != "type" && key != "fields")
                Fail(path, type + "." + key,
                     "unknown key in a component (expected \"type\" and \"fields\"; put '" + key +
                         "' inside \"fields\")");
        Component& component = go.Attach(info->create());
        const Json* fields = nullptr;
        if (auto f = c.find("fields"); f != c.end()) fields = &*f;
        ApplyFields(info->fields, type, info->object(component), fields, go, path, type);
    }

    // `fields` null: nothing set in the file (defaults stay); Required() marks still apply.
    void ApplyFields(const std::vector<FieldInfo>& infos, const std::string& typeName, void* object,
                     const Json* fields, GameObject& holder, const std::string& path,
                     const std::string& prefix) {
        if (fields && !fields->is_null() && !fields->is_object()) {
            Fail(path, prefix, "expected an object of fields, got " + SceneFile::Describe(*fields));
            return;
        }
        std::vector<const FieldInfo*> failed;
        if (fields && fields->is_object()) {
            for (const auto& [key, v] : fields->items()) {
                const FieldInfo* f = nullptr;
                for (const auto& fi : infos)
                    if (fi.name == key) f = &fi;
                if (!f) {
                    std::vector<std::string> names;
                    for (const auto& fi : infos) names.push_back(fi.name);
                    Fail(path, prefix + "." + key,
                         "unknown field on " + typeName + Suggest(key, names) +
                             " (fields: " + JoinNames(names) + ")");
                    continue;
                }
                void* slot = f->address(object);
                if (!SetValue(*f->type, slot, v, holder, path, prefix + "." + key)) {
                    failed.push_back(f);
                } else if (f->ranged && !InRange(*f, slot)) {
                    Fail(path, prefix + "." + key,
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
            if (f.required && options_.checkRequired) {
                if (IsReferenceKind(*f.type))
                    required_.push_back({slot, f.type, path, field, prefabNote_});
                else if (!given)
                    Fail(path, field, "required, but not set (expected " + Expected(*f.type) + ")");
            }
            if (f.minLength > 0 && f.type->kind == ValueKind::Array) {
                size_t n = f.type->arraySize(slot);
                if (n < f.minLength)
                    Fail(path, field,
                         "needs at least " + std::to_string(f.minLength) + " entries, has " +
                             std::to_string(n));
            }
            if (f.buildIndex && options_.sceneCount >= 0 && f.type->kind == ValueKind::Int) {
                const int index = *static_cast<const int*>(slot);
                if (index < 0 || index >= options_.sceneCount)
                    Fail(path, field,
                         "build index " + std::to_string(index) +
                             " is not in the build list (scenes 0 to " +
                             std::to_string(options_.sceneCount - 1) + ")");
            }
        }
    }

    // False when the value was not usable (the error is already reported).
    bool SetValue(const ValueType& t, void* slot, const Json& v, GameObject& holder,
                  const std::string& path, const std::string& field) {
        auto wrong = [&] {
            Fail(path, field, "expected " + Expected(t) + ", got " + SceneFile::Describe(v));
            return false;
        };
        switch (t.kind) {
            case ValueKind::Bool:
                if (!v.is_boolean()) return wrong();
                *static_cast<bool*>(slot) = v.get<bool>();
                return true;
            case ValueKind::Int: {
                if (!v.is_number_integer()) return wrong();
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
                auto it = std::find(t.enumNames.begin(), t.enumNames.end(), v.get<std::string>());
                if (it == t.enumNames.end() || !t.enumWrite) return wrong();
                t.enumWrite(slot, static_cast<int>(it - t.enumNames.begin()));
                return true;
            }
            case ValueKind::Object:
            case ValueKind::Component:
                if (v.is_null()) {
                    if (t.kind == ValueKind::Object)
                        *static_cast<GameObject**>(slot) = nullptr;
                    else
                        t.assignComponent(slot, nullptr);
                    return true;
                }
                if (!v.is_string() || v.get<std::string>().empty()) return wrong();
                refs_.push_back(
                    {slot, &t, v.get<std::string>(), &holder, path, field, prefabNote_});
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
                if (!loader_.assets_) {
                    Fail(path, field,
                         std::string("cannot load ") + (sprite ? "sprite" : "clip") + " '" + name +
                             "': this loader has no asset source");
                    return false;
                }
                std::string error;
                const Sprite* spriteAsset =
                    sprite ? loader_.assets_->GetSprite(name, error) : nullptr;
                const AudioClip* clipAsset =
                    sprite ? nullptr : loader_.assets_->GetClip(name, error);
                if (!spriteAsset && !clipAsset) {
                    Fail(path, field,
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
                event.listeners.clear();
                event.listeners.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    events_.push_back({&event.listeners[i], v[i], &holder, path,
                                       field + "[" + std::to_string(i) + "]", prefabNote_});
                return true;
            }
            case ValueKind::Record:
                if (!v.is_object()) return wrong();
                ApplyFields(t.record->fields, t.cppName, slot, &v, holder, path, field);
                return true;
            case ValueKind::Flags: {
                if (!v.is_array()) return wrong();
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
                t.arrayResize(slot, v.size());
                bool ok = true;
                for (size_t i = 0; i < v.size(); ++i)
                    ok = SetValue(*t.element, t.arrayAt(slot, i), v[i], holder, path,
                                  field + "[" + std::to_string(i) + "]") &&
                         ok;
                return ok;
            }
        }
        return wrong();
    }

    // Pass 2 ------------------------------------------------------------------------------
    void Resolve() {
        for (const PendingRef& r : refs_) {
            prefabNote_ = r.note;
            ResolveRef(r);
        }
        for (const PendingEvent& e : events_) {
            prefabNote_ = e.note;
            ResolveListener(e);
        }
        for (const RequiredCheck& c : required_) {
            prefabNote_ = c.note;
            CheckSet(*c.type, c.slot, c.path, c.field);
        }
        prefabNote_.clear();
    }

    // Pass 3 ------------------------------------------------------------------------------
    void Commit() {
        // Everything goes in asleep, then wakes in order: a hook can then find any object of
        // the scene by path, not only those before it.
        std::vector<GameObject*> roots = instancing ? std::vector<GameObject*>{instanceRoot} : tops;
        std::vector<bool> wake(roots.size());
        for (size_t i = 0; i < roots.size(); ++i) {
            GameObject* r = roots[i];
            wake[i] = r->activeSelf();
            r->SetActive(false);
            if (instancing)
                r->SetParent(instanceParent);
            else if (persistent[i])
                world_.DontDestroyOnLoad(*r);
            else
                r->SetParent(nullptr);
        }
        for (size_t i = 0; i < roots.size(); ++i)
            if (wake[i]) roots[i]->SetActive(true);
    }

    /// Throws the built objects away (none of them ever woke). With `keepPersistent`, the
    /// tops declared dontDestroyOnLoad stay staged and are returned.
    std::vector<GameObject*> Discard(bool keepPersistent) {
        std::vector<GameObject*> kept;
        if (instanceRoot) world_.Destroy(*instanceRoot);
        for (size_t i = 0; i < tops.size(); ++i) {
            if (keepPersistent && persistent[i])
                kept.push_back(tops[i]);
            else
                world_.Destroy(*tops[i]);
        }
        return kept;
    }

  private:
    struct PendingRef {
        void* slot;
        const ValueType* type;
        std::string text;
        GameObject* holder;
        std::string path, field, note;
    };
    struct PendingEvent {
        SceneEventListener* listener;
        Json written;  // the listener as the file wrote it
        GameObject* holder;
        std::string path, field, note;
    };
    struct RequiredCheck {
        void* slot;
        const ValueType* type;
        std::string path, field, note;
    };

    GameObject* LogicalParent(GameObject* o) const {
        if (instancing && o == instanceRoot) return instanceParent;
        return o->Parent();
    }

    GameObject* ChildNamed(GameObject* parent, std::string_view name) const {
        if (instancing && parent == instanceParent && instanceRoot->name() == name)
            return instanceRoot;
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            GameObject& c = parent->Child(i);
            if (!c.IsDestroyed() && c.name() == name) return &c;
        }
        return nullptr;
    }

    // The scene's top: what this load builds, then the live scene, the persistent objects
    // and the validator's stand-ins.
    GameObject* TopNamed(std::string_view name) const {
        if (instancing && !instanceParent && instanceRoot->name() == name) return instanceRoot;
        for (GameObject* t : tops)
            if (t->name() == name) return t;
        for (GameObject* root : {&world_.SceneRoot(), &world_.PersistentRoot()})
            for (size_t i = 0; i < root->ChildCount(); ++i)
                if (!root->Child(i).IsDestroyed() && root->Child(i).name() == name)
                    return &root->Child(i);
        for (GameObject* t : loader_.extraTops_)
            if (t->name() == name) return t;
        return nullptr;
    }

    // Null with `why` set when the path leads nowhere.
    GameObject* Walk(std::string_view path, GameObject* from, std::string& why) const {
        bool unknowable = false;
        return Walk(path, from, why, unknowable);
    }
    // `unknowable`: the path leaves a prefab checked on its own; nothing can be said about it.
    GameObject* Walk(std::string_view path, GameObject* from, std::string& why,
                     bool& unknowable) const {
        unknowable = false;
        GameObject* cur = from;
        bool atTop = false;
        if (!path.empty() && path.front() == '/') {
            atTop = true;
            cur = nullptr;
        }
        size_t start = 0;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string_view part = path.substr(
                start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            start = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (atTop) {
                    why = "'..' goes above the top of the scene";
                    return nullptr;
                }
                cur = LogicalParent(cur);
                atTop = cur == nullptr;
                // A prefab checked on its own does not know what it will be put under.
                if (atTop && instancing && !options_.resolveAbsolute) {
                    unknowable = true;
                    return nullptr;
                }
                continue;
            }
            GameObject* next = atTop ? TopNamed(part) : ChildNamed(cur, part);
            if (!next) {
                why = "no object '" + std::string(part) + "' " +
                      (atTop ? std::string("at the top of the scene")
                             : "under '" + cur->Path() + "'");
                return nullptr;
            }
            cur = next;
            atTop = false;
        }
        if (atTop) {
            why = "the path names the top of the scene, not an object";
            return nullptr;
        }
        return cur;
    }

    // "Path#Type[n]" to a component of `target`; null with `why`.
    Component* ComponentOn(GameObject& target, std::string_view typeText, std::string& why) const {
        std::string type;
        size_t index = 0;
        if (!ParseTypeIndex(typeText, type, index)) {
            why = "expected a component type after '#', got '" + std::string(typeText) + "'";
            return nullptr;
        }
        const TypeInfo* info = TypeRegistry::Global().Find(type);
        if (!info) {
            why = "unknown component type '" + type + "'";
            return nullptr;
        }
        Component* c = NthOfType(target, *info, index);
        if (!c) why = "'" + target.Path() + "' has no " + std::string(typeText);
        return c;
    }

    bool Unchecked(std::string_view text) const {
        return !options_.resolveAbsolute && !text.empty() && text.front() == '/';
    }

    void ResolveRef(const PendingRef& r) {
        const size_t hash = r.text.find('#');
        const std::string objectPath = r.text.substr(0, hash);
        if (Unchecked(r.text)) {
            skipped_.insert(r.slot);
            return;
        }
        auto broken = [&](const std::string& why) {
            Fail(r.path, r.field,
                 "broken reference '" + r.text + "': " + why + " (expected " + Expected(*r.type) +
                     ")");
            skipped_.insert(r.slot);
        };
        if (r.type->kind == ValueKind::Object && hash != std::string::npos)
            return broken("an object reference has no '#Type' part");
        std::string why;
        bool unknowable = false;
        GameObject* target = Walk(objectPath, r.holder, why, unknowable);
        if (unknowable) {
            skipped_.insert(r.slot);
            return;
        }
        if (!target) return broken(why);
        if (r.type->kind == ValueKind::Object) {
            *static_cast<GameObject**>(r.slot) = target;
            return;
        }
        if (hash != std::string::npos) {
            Component* c = ComponentOn(*target, std::string_view(r.text).substr(hash + 1), why);
            if (!c) return broken(why);
            if (!r.type->assignComponent(r.slot, c)) {
                const TypeInfo* t = TypeRegistry::Global().Of(*c);
                return broken("it is " + WithArticle(t ? t->name : std::string("component")) +
                              ", not " + WithArticle(r.type->cppName));
            }
            return;
        }
        for (size_t i = 0; i < target->ComponentCount(); ++i) {
            Component& c = target->ComponentAt(i);
            if (!c.IsDestroyed() && r.type->assignComponent(r.slot, &c)) return;
        }
        broken("'" + target->Path() + "' has no " + r.type->cppName);
    }

    void ResolveListener(const PendingEvent& e) {
        SceneEventListener& l = *e.listener;
        const Json& s = e.written;
        if (!s.is_object() || !s.contains("target") || !s["target"].is_string() ||
            !s.contains("method") || !s["method"].is_string()) {
            Fail(e.path, e.field,
                 "expected {\"target\": path, \"method\": name, \"arg\": optional value}, got " +
                     SceneFile::Describe(s));
            return;
        }
        for (const auto& [key, v] : s.items())
            if (key != "target" && key != "method" && key != "arg")
                Fail(e.path, e.field + "." + key,
                     "unknown key in a listener (expected target, method, arg)");
        const std::string text = s["target"].get<std::string>();
        l.method = s["method"].get<std::string>();
        if (Unchecked(text)) return;
        const size_t hash = text.find('#');
        std::string why;
        bool unknowable = false;
        GameObject* target =
            Walk(std::string_view(text).substr(0, hash), e.holder, why, unknowable);
        if (unknowable) return;
        if (target && hash != std::string::npos) {
            l.targetComponent = ComponentOn(*target, std::string_view(text).substr(hash + 1), why);
            if (!l.targetComponent) target = nullptr;
        }
        if (!target) {
            Fail(e.path, e.field + ".target",
                 "broken reference '" + text + "': " + why +
                     " (expected a path to an object, or \"Path#Type\" for a component)");
            return;
        }
        l.targetObject = target;
        if (l.targetComponent) l.targetObject = nullptr;

        // Which argument the method takes decides how the written one is read.
        ArgKind wants = ArgKind::None;
        bool found = false;
        std::vector<std::string> available;
        if (l.targetComponent) {
            const TypeInfo* t = TypeRegistry::Global().Of(*l.targetComponent);
            if (const MethodInfo* m = t ? t->FindMethod(l.method) : nullptr) {
                wants = m->arg;
                found = true;
            }
            available = MethodNames(t);
        } else {
            if (l.method == "SetActive") {
                wants = ArgKind::Bool;
                found = true;
            }
            available.push_back("SetActive");
            for (size_t i = 0; i < target->ComponentCount() && !found; ++i) {
                const TypeInfo* t = TypeRegistry::Global().Of(target->ComponentAt(i));
                if (const MethodInfo* m = t ? t->FindMethod(l.method) : nullptr) {
                    wants = m->arg;
                    found = true;
                }
                for (auto& n : MethodNames(t)) available.push_back(n);
            }
        }
        if (!found) {
            Fail(e.path, e.field + ".method",
                 "unknown method '" + l.method + "' on '" + text + "'" +
                     Suggest(l.method, available) + " (methods: " + JoinNames(available) + ")");
            return;
        }
        const Json arg = s.contains("arg") ? s["arg"] : Json();
        bool fits = false;
        switch (wants) {
            case ArgKind::None:
                fits = arg.is_null();
                break;
            case ArgKind::Int:
                fits = arg.is_number_integer() &&
                       arg.get<long long>() >= std::numeric_limits<int>::min() &&
                       arg.get<long long>() <= std::numeric_limits<int>::max();
                if (fits) l.arg = MethodArg::Int(static_cast<int>(arg.get<long long>()));
                break;
            case ArgKind::Float: {
                float f = 0;
                fits = ReadNumber(arg, f);
                if (fits) l.arg = MethodArg::Float(f);
                break;
            }
            case ArgKind::Bool:
                fits = arg.is_boolean();
                if (fits) l.arg = MethodArg::Bool(arg.get<bool>());
                break;
            case ArgKind::String:
                fits = arg.is_string();
                if (fits) l.arg = MethodArg::String(arg.get<std::string>());
                break;
        }
        if (!fits) {
            Fail(e.path, e.field + ".arg",
                 "method '" + l.method + "' takes " +
                     (wants == ArgKind::None  ? std::string("no argument")
                      : wants == ArgKind::Int ? std::string("an int")
                                              : std::string("a ") + ArgKindName(wants)) +
                     ", got " + (arg.is_null() ? std::string("none") : SceneFile::Describe(arg)));
            return;
        }
        if (std::string problem = SceneEvent::Check(l); !problem.empty())
            Fail(e.path, e.field, problem);
    }

    void CheckSet(const ValueType& t, void* slot, const std::string& path,
                  const std::string& field) {
        if (skipped_.count(slot)) return;
        bool set = true;
        switch (t.kind) {
            case ValueKind::Object:
                set = *static_cast<GameObject**>(slot) != nullptr;
                break;
            case ValueKind::Component:
                set = t.readComponent(slot) != nullptr;
                break;
            case ValueKind::Sprite:
                set = *static_cast<const Sprite* const*>(slot) != nullptr;
                break;
            case ValueKind::Clip:
                set = *static_cast<const AudioClip* const*>(slot) != nullptr;
                break;
            case ValueKind::Event:
                set = !static_cast<SceneEvent*>(slot)->listeners.empty();
                break;
            case ValueKind::Array: {
                size_t n = t.arraySize(slot);
                if (n == 0) {
                    Fail(path, field,
                         "required, but empty (expected an array of " + t.element->cppName + ")");
                    return;
                }
                for (size_t i = 0; i < n; ++i)
                    CheckSet(*t.element, t.arrayAt(slot, i), path,
                             field + "[" + std::to_string(i) + "]");
                return;
            }
            default:
                return;
        }
        if (!set) Fail(path, field, "required reference is not set (expected " + Expected(t) + ")");
    }

    SceneLoader& loader_;
    World& world_;
    std::string file_;
    SceneLoadOptions options_;
    std::string prefabNote_;
    std::vector<PendingRef> refs_;
    std::vector<PendingEvent> events_;
    std::vector<RequiredCheck> required_;
    std::unordered_set<const void*> skipped_;  // failed or left unchecked: no "not set" on top
};

SceneLoader::SceneLoader(World& world, PrefabLibrary& prefabs, IAssets* assets)
    : world_(world), prefabs_(prefabs), assets_(assets) {}

SceneLoader::~SceneLoader() = default;

SceneLoadResult SceneLoader::LoadFile(const std::string& file, const SceneLoadOptions& options) {
    SceneLoadResult result;
    Json doc;
    if (!SceneFile::Read(prefabs_.ContentRoot(), file, doc, result.errors)) return result;
    return LoadJson(doc, file, options);
}

SceneLoadResult SceneLoader::LoadText(std::string_view text, const std::string& file,
                                      const SceneLoadOptions& options) {
    SceneLoadResult result;
    Json doc;
    if (!SceneFile::Parse(text, file, doc, result.errors)) return result;
    return LoadJson(doc, file, options);
}

SceneLoadResult SceneLoader::LoadJson(const Json& doc, const std::string& file,
                                      const SceneLoadOptions& options) {
    SceneLoadResult result;
    Job job(*this, file, options);
    for (const auto& [key, v] : doc.items())
        if (key != "format" && key != "objects")
            job.Fail("", key, "unknown key (expected \"format\" and \"objects\")");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        job.Fail("", "objects", "missing (expected \"objects\": [the scene's top-level objects])");
    } else {
        for (const Json& o : *objects) {
            const std::string path = "/" + SceneFile::NameOf(o);
            Json expanded;
            if (!prefabs_.Expand(o, file, path, expanded, job.errors)) continue;
            const bool persistent =
                expanded.is_object() && expanded.value("dontDestroyOnLoad", false) == true;
            // Objects that live across loads are made once per run: coming back to the scene
            // that declares one must not make a second.
            if (persistent && options.commit &&
                world_.PersistentRoot().Find(SceneFile::NameOf(expanded))) {
                Log::Debug(file + ": " + path +
                           " already exists among the objects kept across loads");
                continue;
            }
            if (GameObject* top = job.BuildObject(expanded, nullptr, path, true)) {
                job.tops.push_back(top);
                job.persistent.push_back(persistent);
            }
        }
    }
    job.Resolve();
    result.errors = std::move(job.errors);
    if (result.errors.empty() && options.inspect)
        for (GameObject* top : job.tops) options.inspect(*top);
    if (!result.errors.empty() || !options.commit) {
        result.roots = job.Discard(!options.commit);
        return result;
    }
    job.Commit();
    result.roots = job.tops;
    return result;
}

GameObject* SceneLoader::Instantiate(std::string_view name, GameObject* parent,
                                     std::vector<SceneFileError>* errors) {
    const std::string file = PrefabLibrary::FileOf(name);
    Job job(*this, file, {});
    job.instancing = true;
    job.instanceParent = parent;
    Json expanded;
    const std::string base = parent ? parent->Path() : std::string();
    if (prefabs_.Find(name, job.errors, true) &&
        prefabs_.Expand(Json{{"prefab", std::string(name)}}, file, base + "/" + std::string(name),
                        expanded, job.errors)) {
        job.instanceRoot =
            job.BuildObject(expanded, nullptr, base + "/" + SceneFile::NameOf(expanded), false);
        if (job.instanceRoot) job.Resolve();
    }
    if (!job.errors.empty() || !job.instanceRoot) {
        for (const auto& e : job.errors) Log::Error("Instantiate: " + e.ToString());
        if (errors) *errors = job.errors;
        job.Discard(false);
        return nullptr;
    }
    job.Commit();
    return job.instanceRoot;
}

std::vector<SceneFileError> SceneLoader::CheckPrefab(std::string_view name,
                                                     const SceneLoadOptions& options) {
    const std::string file = PrefabLibrary::FileOf(name);
    Job job(*this, file, options);
    job.instancing = true;
    Json expanded;
    if (prefabs_.Find(name, job.errors, true) &&
        prefabs_.Expand(Json{{"prefab", std::string(name)}}, file, "/" + std::string(name),
                        expanded, job.errors)) {
        job.instanceRoot =
            job.BuildObject(expanded, nullptr, "/" + SceneFile::NameOf(expanded), false);
        if (job.instanceRoot) job.Resolve();
    }
    job.Discard(false);
    return job.errors;
}

}  // namespace carspa
