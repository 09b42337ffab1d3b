/*
 * Turns the paths written in a file into pointers, once the objects of the load have been built.
 * References, event listeners and required fields are worked through as three lists on the shared
 * job, and a failure is recorded there while the pass goes on, so one run can report many
 * problems. Both references and listener targets go through Walk, which asks LogicalParent,
 * ChildNamed and TopNamed for its steps and so sees a prefab copy as if it already hung under its
 * future parent.
 */
#include "core/SceneResolver.hpp"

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

// The order matters: CheckSet reads slots that ResolveRef fills and the skipped set it adds to, so
// required fields come last. Each entry's note is put on the job first because Fail appends it to
// the message.
void SceneResolver::Resolve() {
    for (const PendingRef& r : job_.refs) {
        job_.prefabNote = r.note;
        ResolveRef(r);
    }
    for (const PendingEvent& e : job_.events) {
        job_.prefabNote = e.note;
        ResolveListener(e);
    }
    for (const RequiredCheck& c : job_.required) {
        job_.prefabNote = c.note;
        CheckSet(*c.type, c.slot, c.path, c.field);
    }
    job_.prefabNote.clear();
}

// The copy's root joins instanceParent only in Commit, so until then its own Parent() is not the
// place it is going to. Null means the top.
GameObject* SceneResolver::LogicalParent(GameObject* o) const {
    if (job_.instancing && o == job_.instanceRoot) return job_.instanceParent;
    return o->Parent();
}

// The copy is tried before the real children, so it wins over a sibling of the same name: while a
// second Play is copied under Menu, ../Play from its root is the new one. `parent` must not be
// null.
GameObject* SceneResolver::ChildNamed(GameObject* parent, std::string_view name) const {
    if (job_.instancing && parent == job_.instanceParent && job_.instanceRoot->name() == name)
        return job_.instanceRoot;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        GameObject& c = parent->Child(i);
        if (!c.IsDestroyed() && c.name() == name) return &c;
    }
    return nullptr;
}

// The first match wins: the copy itself, then this load's tops, objects already in the world, and
// last the extra tops. A name found early hides the same name later on.
GameObject* SceneResolver::TopNamed(std::string_view name) const {
    if (job_.instancing && !job_.instanceParent && job_.instanceRoot->name() == name)
        return job_.instanceRoot;
    for (GameObject* t : job_.tops)
        if (t->name() == name) return t;
    // A scene's own paths never name the scene it replaces (it may still be in play while this
    // one is built beside it); a prefab copy's name the scene it goes into.
    for (GameObject* root : {&job_.world.SceneRoot(), &job_.world.PersistentRoot()}) {
        if (root == &job_.world.SceneRoot() && !job_.instancing) continue;
        for (size_t i = 0; i < root->ChildCount(); ++i)
            if (!root->Child(i).IsDestroyed() && root->Child(i).name() == name)
                return &root->Child(i);
    }
    for (GameObject* t : job_.loader.extraTops_)
        if (t->name() == name) return t;
    return nullptr;
}

GameObject* SceneResolver::Walk(std::string_view path, GameObject* from, std::string& why) const {
    bool unknowable = false;
    return Walk(path, from, why, unknowable);
}

// Follows `path` one part at a time, with `atTop` true exactly while `cur` is null. From
// /Menu/Play, the path ../Quit climbs to /Menu and then finds its child Quit. An empty path gives
// back `from` itself, which is how a text such as #Spinner names a component on the holder.
GameObject* SceneResolver::Walk(std::string_view path, GameObject* from, std::string& why,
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
        // After the last part, start becomes size + 1 and ends the loop; a trailing slash leaves
        // it at size, giving one empty part that is skipped below.
        start = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
        // Skipping empty parts also drops the one before a leading slash and makes Menu//Play
        // equal to Menu/Play.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (atTop) {
                why = "'..' goes above the top of the scene";
                return nullptr;
            }
            cur = LogicalParent(cur);
            atTop = cur == nullptr;
            // A prefab checked on its own does not know what it will be put under.
            if (atTop && job_.instancing && !job_.options.resolveAbsolute) {
                unknowable = true;
                return nullptr;
            }
            continue;
        }
        GameObject* next = atTop ? TopNamed(part) : ChildNamed(cur, part);
        if (!next) {
            why = "no object '" + std::string(part) + "' " +
                  (atTop ? std::string("at the top of the scene") : "under '" + cur->Path() + "'");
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

// Returns null with the reason in `why` at three points: text that does not parse, a type the
// registry lacks, and a target without that component. The index tells apart several components of
// one type.
Component* SceneResolver::ComponentOn(GameObject& target, std::string_view typeText,
                                      std::string& why) const {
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

// Relative paths are still resolved with resolveAbsolute off, since they can stay inside the
// prefab.
bool SceneResolver::Unchecked(std::string_view text) const {
    return !job_.options.resolveAbsolute && !text.empty() && text.front() == '/';
}

void SceneResolver::ResolveRef(const PendingRef& r) {
    const size_t hash = r.text.find('#');
    // Without a '#', hash is npos and substr keeps the whole text; /Menu/Play#Spinner splits into
    // /Menu/Play and Spinner.
    const std::string objectPath = r.text.substr(0, hash);
    if (Unchecked(r.text)) {
        // Keyed by slot address, so CheckSet will not report this deliberately empty field as
        // unset.
        job_.skipped.insert(r.slot);
        return;
    }
    auto broken = [&](const std::string& why) {
        job_.Fail(
            r.path, r.field,
            "broken reference '" + r.text + "': " + why + " (expected " + Expected(*r.type) + ")");
        job_.skipped.insert(r.slot);
    };
    if (r.type->kind == ValueKind::Object && hash != std::string::npos)
        return broken("an object reference has no '#Type' part");
    std::string why;
    bool unknowable = false;
    GameObject* target = Walk(objectPath, r.holder, why, unknowable);
    if (unknowable) {
        job_.skipped.insert(r.slot);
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
    // With no type written, the first live component, in order, that the field accepts is taken.
    for (size_t i = 0; i < target->ComponentCount(); ++i) {
        Component& c = target->ComponentAt(i);
        if (!c.IsDestroyed() && r.type->assignComponent(r.slot, &c)) return;
    }
    broken("'" + target->Path() + "' has no " + r.type->cppName);
}

void SceneResolver::ResolveListener(const PendingEvent& e) {
    SceneEventListener& l = *e.listener;
    const Json& s = e.written;
    if (!s.is_object() || !s.contains("target") || !s["target"].is_string() ||
        !s.contains("method") || !s["method"].is_string()) {
        job_.Fail(e.path, e.field,
                  "expected {\"target\": path, \"method\": name, \"arg\": optional value}, got " +
                      SceneFile::Describe(s));
        return;
    }
    // Unknown keys are reported without returning, so the rest of the listener is still checked.
    for (const auto& [key, v] : s.items())
        if (key != "target" && key != "method" && key != "arg")
            job_.Fail(e.path, e.field + "." + key,
                      "unknown key in a listener (expected target, method, arg)");
    const std::string text = s["target"].get<std::string>();
    l.method = s["method"].get<std::string>();
    // The listener keeps its method name but gets no target, and its method and argument go
    // unchecked too.
    if (Unchecked(text)) return;
    const size_t hash = text.find('#');
    std::string why;
    bool unknowable = false;
    GameObject* target = Walk(std::string_view(text).substr(0, hash), e.holder, why, unknowable);
    if (unknowable) return;
    Component* component = nullptr;
    if (target && hash != std::string::npos) {
        component = ComponentOn(*target, std::string_view(text).substr(hash + 1), why);
        if (!component) target = nullptr;
    }
    if (!target) {
        job_.Fail(e.path, e.field + ".target",
                  "broken reference '" + text + "': " + why +
                      " (expected a path to an object, or \"Path#Type\" for a component)");
        return;
    }
    // Watched, not owned: the target may be deleted long before the listener's event.
    if (component)
        l.targetComponent = ComponentWeak<Component>(*component);
    else
        l.targetObject = GameObjectWeak(*target);

    // Which argument the method takes decides how the written one is read.
    ArgKind wants = ArgKind::None;
    bool found = false;
    std::vector<std::string> available;
    if (component) {
        const TypeInfo* t = TypeRegistry::Global().Of(*component);
        if (const MethodInfo* m = t ? t->FindMethod(l.method) : nullptr) {
            wants = m->arg;
            found = true;
        }
        available = MethodNames(t);
    } else {
        // On an object target SetActive is built in and comes before any component method of that
        // name; otherwise the first component having the method decides the argument kind.
        if (l.method == "SetActive") {
            wants = ArgKind::Bool;
            found = true;
        }
        available.push_back("SetActive");
        // Stopping once found can leave `available` incomplete, which does no harm because the
        // list is only read when nothing matched.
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
        job_.Fail(e.path, e.field + ".method",
                  "unknown method '" + l.method + "' on '" + text + "'" +
                      Suggest(l.method, available) + " (methods: " + JoinNames(available) + ")");
        return;
    }
    // A missing arg and a written null are the same from here on: right for a method without an
    // argument, refused for Int, Bool and String.
    const Json arg = s.contains("arg") ? s["arg"] : Json();
    bool fits = false;
    switch (wants) {
        case ArgKind::None:
            fits = arg.is_null();
            break;
        case ArgKind::Int:
            // Compared as long long before narrowing, so 3000000000 is refused instead of
            // wrapping; 2.0 is refused too, being stored as a float.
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
        job_.Fail(e.path, e.field + ".arg",
                  "method '" + l.method + "' takes " +
                      (wants == ArgKind::None  ? std::string("no argument")
                       : wants == ArgKind::Int ? std::string("an int")
                                               : std::string("a ") + ArgKindName(wants)) +
                      ", got " + (arg.is_null() ? std::string("none") : SceneFile::Describe(arg)));
        return;
    }
    if (std::string problem = SceneEvent::Check(l); !problem.empty())
        job_.Fail(e.path, e.field, problem);
}

// Arrays recurse into their elements, so with three entries and the second null the problem is
// reported at Tools[1]. An empty array is a problem in itself. Kinds the switch does not list pass
// unchecked.
void SceneResolver::CheckSet(const ValueType& t, void* slot, const std::string& path,
                             const std::string& field) {
    if (job_.skipped.count(slot)) return;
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
            // A listener that failed to resolve still counts here, so its event is not reported a
            // second time as unset.
            set = !static_cast<SceneEvent*>(slot)->listeners.empty();
            break;
        case ValueKind::Array: {
            size_t n = t.arraySize(slot);
            if (n == 0) {
                job_.Fail(path, field,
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
    if (!set)
        job_.Fail(path, field, "required reference is not set (expected " + Expected(t) + ")");
}

}  // namespace carspa
