/*
 * Loads prefab files into a cache and expands objects that refer to them into plain JSON trees.
 * Expand recurses through ExpandObject, which gets each prefab from Find, expands that prefab's
 * own content first, and then lays the instance's properties, components, children and overrides
 * on top. Find looks in cache_, then in what the optional read-ahead thread has left in
 * readAhead_, and then reads the file itself. The mutex guards readAhead_ while that thread runs;
 * cache_ is used only by the calling side. Problems are collected as SceneFileError records, so
 * one pass can report several.
 */
#include "core/PrefabLibrary.hpp"

#include <algorithm>
#include <filesystem>

#include "core/compat/Threads.hpp"

namespace carspa {
namespace {

// The properties an override key without '#' may set.
constexpr const char* kObjectProperties[] = {"name",     "tag",      "layer", "active",
                                             "position", "rotation", "scale"};

bool IsObjectProperty(std::string_view key) {
    return std::find(std::begin(kObjectProperties), std::end(kObjectProperties), key) !=
           std::end(kObjectProperties);
}

// Records merge key by key so an override can change one field of a nested record.
void MergeInto(Json& target, const Json& value) {
    // A key missing from the target is created as null and then replaced by the recursive call.
    // Merging {"g": 5} into {"r": 1, "g": 2} gives {"r": 1, "g": 5}; arrays are replaced whole.
    if (target.is_object() && value.is_object()) {
        for (const auto& [k, v] : value.items()) MergeInto(target[k], v);
    } else {
        target = value;
    }
}

// "Type" or "Type[2]".
bool ParseComponentKey(const std::string& text, std::string& type, size_t& index) {
    // A bare "Sprite" means index 0, the first component of that type.
    index = 0;
    size_t open = text.find('[');
    if (open == std::string::npos) {
        type = text;
        return !type.empty();
    }
    if (text.back() != ']' || open == 0) return false;
    type = text.substr(0, open);
    // For "Sprite[2]" the size is 9 and open is 6, so this takes 1 character from position 7: "2".
    // The limit of four digits keeps std::stoul below from overflowing, and the digit check keeps
    // it from throwing.
    std::string digits = text.substr(open + 1, text.size() - open - 2);
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return false;
    index = static_cast<size_t>(std::stoul(digits));
    return true;
}

}  // namespace

PrefabLibrary::PrefabLibrary(std::string contentRoot) : root_(std::move(contentRoot)) {}

PrefabLibrary::~PrefabLibrary() {
    // The thread uses members through `this`, and destroying a joinable std::thread would
    // terminate the program.
    StopReadingAhead();
}

void PrefabLibrary::StopReadingAhead() {
    // The thread checks this flag between files, so the join waits at most for the file being
    // read. It is lowered afterwards so that a later ReadAhead can run.
    stopReadAhead_ = true;
    if (readAheadThread_.joinable()) readAheadThread_.join();
    stopReadAhead_ = false;
}

void PrefabLibrary::FinishReadAhead() {
    if (readAheadThread_.joinable()) readAheadThread_.join();
}

void PrefabLibrary::Clear() {
    // Once the thread is joined nothing else touches readAhead_, so it can be cleared without the
    // lock. Clearing cache_ frees the entries, so pointers returned by Find must not be used after
    // this.
    StopReadingAhead();
    readAheadStarted_ = false;
    cache_.clear();
    readAhead_.clear();
}

void PrefabLibrary::ReadAhead() {
    if (!kHaveThreads || readAheadStarted_) return;
    // Stays set after the thread finishes, because Find uses it to know that readAhead_ may hold
    // entries. Only Clear allows another read-ahead.
    readAheadStarted_ = true;
    // The names are listed here, so the thread touches nothing but the files and its results.
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(root_) / "prefabs";
    // With error codes, a missing or unreadable folder ends the listing instead of throwing.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // Gives the same form of name that Find receives: prefabs/cars/car1.json becomes
        // "cars/car1", with forward slashes on every platform.
        std::string name =
            it->path().lexically_relative(folder).replace_extension().generic_string();
        if (cache_.find(name) == cache_.end()) names.push_back(std::move(name));
    }
    // Biggest first: the level prefabs are what a scene load would otherwise wait for.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        std::error_code e;
        return std::filesystem::file_size(folder / (a + ".json"), e) >
               std::filesystem::file_size(folder / (b + ".json"), e);
    });
    readAheadThread_ = std::thread([this, names = std::move(names)] {
        for (const std::string& name : names) {
            if (stopReadAhead_) return;
            {
                // The lock covers only the lookup, not the file read below, so Find is not held up
                // by a slow read.
                std::lock_guard lock(readAheadMutex_);
                if (readAhead_.count(name)) continue;  // Find got there first
            }
            std::unique_ptr<Entry> entry = Read(root_, name);
            std::lock_guard lock(readAheadMutex_);
            // emplace leaves an existing key alone. If Find put its marker there during the read,
            // this copy is discarded.
            readAhead_.emplace(name, std::move(entry));
        }
    });
}

// Static and free of shared state, so the read-ahead thread and Find can both run it. It always
// returns an entry; a failure shows as ok == false with the reasons in errors.
std::unique_ptr<PrefabLibrary::Entry> PrefabLibrary::Read(const std::string& root,
                                                          std::string_view name) {
    auto entry = std::make_unique<Entry>();
    const std::string file = FileOf(name);
    Json doc;
    if (!SceneFile::Read(root, file, doc, entry->errors)) return entry;
    auto obj = doc.find("object");
    if (obj == doc.end() || !obj->is_object()) {
        entry->errors.push_back(
            {file, "", "object", "missing (expected \"object\": {the prefab's root object})"});
        return entry;
    }
    // An unknown key is enough to make the prefab unusable, since ok below requires an empty error
    // list.
    for (const auto& [k, v] : doc.items())
        if (k != "format" && k != "object")
            entry->errors.push_back(
                {file, "", k, "unknown key (expected \"format\" and \"object\")"});
    entry->ok = entry->errors.empty();
    entry->object = std::move(*obj);
    return entry;
}

std::string PrefabLibrary::FileOf(std::string_view name) {
    return "prefabs/" + std::string(name) + ".json";
}

const Json* PrefabLibrary::Find(std::string_view name, std::vector<SceneFileError>& errors,
                                bool always) {
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        std::unique_ptr<Entry> entry;
        if (readAheadStarted_) {
            std::lock_guard lock(readAheadMutex_);
            // Taken, or marked as read here (an empty entry), so the thread skips it.
            entry = std::move(readAhead_[std::string(name)]);
        }
        if (!entry) entry = Read(root_, name);
        // A broken file is reported once, where it is first used; every instance then says
        // that its prefab could not be used.
        errors.insert(errors.end(), entry->errors.begin(), entry->errors.end());
        // Broken entries are cached too, so the file is not read again until Clear.
        it = cache_.emplace(std::string(name), std::move(entry)).first;
    } else if (always) {
        errors.insert(errors.end(), it->second->errors.begin(), it->second->errors.end());
    }
    // Entries live on the heap behind the map, so this pointer stays valid while other prefabs are
    // added.
    return it->second->ok ? &it->second->object : nullptr;
}

bool PrefabLibrary::Expand(const Json& object, const std::string& file,
                           const std::string& objectPath, Json& out,
                           std::vector<SceneFileError>& errors) {
    // Holds the names of the prefabs being expanded at the moment, outermost first, to detect
    // cycles.
    std::vector<std::string> stack;
    return ExpandObject(object, file, objectPath, out, errors, stack, 1);
}

bool PrefabLibrary::ExpandObject(const Json& in, const std::string& file, const std::string& path,
                                 Json& out, std::vector<SceneFileError>& errors,
                                 std::vector<std::string>& stack, int depth) {
    if (!in.is_object()) {
        errors.push_back({file, path, "", "expected an object, got " + SceneFile::Describe(in)});
        return false;
    }
    if (depth > kMaxObjectDepth) {
        // The path gains a part at each level, so it is cut to 200 characters for the message.
        errors.push_back(
            {file, path.substr(0, 200) + "...", "children",
             "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels"});
        return false;
    }
    // Problems below clear this flag and the work goes on, so later siblings and keys are still
    // checked.
    bool ok = true;
    auto expandChildren = [&](const Json& kids, Json& into) {
        if (!kids.is_array()) {
            errors.push_back({file, path, "children",
                              "expected an array of objects, got " + SceneFile::Describe(kids)});
            ok = false;
            return;
        }
        // On a plain object `into` starts as null; on an instance it may already hold the prefab's
        // children, and the new ones go after them. A child that fails is left out.
        if (!into.is_array()) into = Json::array();
        for (const Json& child : kids) {
            Json c;
            if (ExpandObject(child, file, path + "/" + SceneFile::NameOf(child), c, errors, stack,
                             depth + 1))
                into.push_back(std::move(c));
            else
                ok = false;
        }
    };

    auto pit = in.find("prefab");
    if (pit == in.end()) {
        out = Json::object();
        for (const auto& [k, v] : in.items()) {
            if (k == "children")
                expandChildren(v, out["children"]);
            else
                out[k] = v;
        }
        return ok;
    }

    // The name becomes part of a file path, so it has to pass the relative path check before Find
    // opens anything.
    if (!pit->is_string() || !SceneFile::IsSafeRelativePath(pit->get<std::string>() + ".json")) {
        errors.push_back({file, path, "prefab",
                          "expected the name of a prefab in prefabs/ (e.g. \"bubble\"), got " +
                              SceneFile::Describe(*pit)});
        return false;
    }
    const std::string name = pit->get<std::string>();
    // If a contains b and b contains a, the stack is [a, b] when a comes up again, and the message
    // shows "a -> b -> a". Using one prefab twice side by side is fine, because its name is popped
    // after each expansion.
    if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
        std::string chain;
        for (const auto& s : stack) chain += s + " -> ";
        errors.push_back(
            {file, path, "prefab", "prefab '" + name + "' contains itself (" + chain + name + ")"});
        return false;
    }
    const Json* source = Find(name, errors);
    if (!source) {
        errors.push_back(
            {file, path, "prefab",
             "prefab '" + name + "' cannot be used (" + FileOf(name) + " is missing or broken)"});
        return false;
    }
    Json base;
    stack.push_back(name);
    // The prefab's root takes the instance's place, so depth does not grow here. Errors inside it
    // name the prefab's file but keep the instance's object path.
    bool expanded = ExpandObject(*source, FileOf(name), path, base, errors, stack, depth);
    stack.pop_back();
    if (!expanded) return false;
    // When the prefab's root is itself an instance, this replaces the inner name with the outer
    // one.
    base["$prefab"] = name;

    // Keys are applied in iteration order, and an override sees `base` as the keys before it left
    // it.
    for (const auto& [k, v] : in.items()) {
        if (k == "prefab") continue;
        if (k == "components") {
            if (!v.is_array()) {
                errors.push_back(
                    {file, path, k,
                     "expected an array of components, got " + SceneFile::Describe(v)});
                ok = false;
                continue;
            }
            Json& list = base["components"];
            if (!list.is_array()) list = Json::array();
            for (const Json& c : v) list.push_back(c);
        } else if (k == "children") {
            // These children belong to the instance's file, and the prefab's name is already off
            // the stack, so they may use the same prefab again.
            expandChildren(v, base["children"]);
        } else if (k == "overrides") {
            if (!v.is_object()) {
                errors.push_back(
                    {file, path, k,
                     "expected an object of \"path.property\" or \"path#Type.field\" keys, got " +
                         SceneFile::Describe(v)});
                ok = false;
                continue;
            }
            // Overrides are applied one by one; a failing one does not undo those before it.
            for (const auto& [key, value] : v.items())
                if (!ApplyOverride(base, name, key, value, file, path, errors)) ok = false;
        } else {
            base[k] = v;  // the object's own properties; unknown keys are reported by the loader
        }
    }
    // `out` is filled even when ok is false, with whatever could be applied.
    out = std::move(base);
    return ok;
}

bool PrefabLibrary::ApplyOverride(Json& root, const std::string& prefab, const std::string& key,
                                  const Json& value, const std::string& file,
                                  const std::string& objectPath,
                                  std::vector<SceneFileError>& errors) {
    const std::string field = "overrides[\"" + key + "\"]";
    auto fail = [&](const std::string& message) {
        errors.push_back({file, objectPath, field, message});
        return false;
    };
    std::string pathPart, componentPart, member;
    // "Body#Sprite.color" splits into path "Body", component "Sprite" and member "color". The
    // first dot after '#' ends the component, so any further dots belong to the member name.
    const size_t hash = key.find('#');
    if (hash != std::string::npos) {
        pathPart = key.substr(0, hash);
        std::string rest = key.substr(hash + 1);
        size_t dot = rest.find('.');
        componentPart = rest.substr(0, dot);
        if (dot != std::string::npos) member = rest.substr(dot + 1);
    } else {
        // The last dot is used, so a child's name may contain dots: "v1.5.active" addresses
        // `active` on the child "v1.5".
        size_t dot = key.rfind('.');
        if (dot == std::string::npos)
            return fail(
                "expected \"path.property\" (name, tag, layer, active, position, rotation, "
                "scale) or \"path#Type.field\"");
        pathPart = key.substr(0, dot);
        member = key.substr(dot + 1);
    }

    Json* object = &root;
    std::string walked;
    size_t start = 0;
    // "Body/Arm" yields "Body", then "Arm", and start becomes 9, past the size of 8, which ends
    // the loop. An empty path gives one empty part, which is skipped, leaving the prefab's root as
    // the target.
    while (start <= pathPart.size()) {
        size_t slash = pathPart.find('/', start);
        std::string part =
            pathPart.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? pathPart.size() + 1 : slash + 1;
        if (part.empty() || part == ".") continue;
        Json* next = nullptr;
        auto kids = object->find("children");
        if (kids != object->end() && kids->is_array())
            for (Json& child : *kids)
                if (child.is_object() && child.value("name", std::string()) == part) {
                    // Among children with the same name the first one is taken.
                    next = &child;
                    break;
                }
        if (!next)
            return fail("no child '" + part + "' under '" +
                        (walked.empty() ? std::string(".") : walked) + "' in prefab '" + prefab +
                        "'");
        object = next;
        walked += (walked.empty() ? "" : "/") + part;
    }
    const std::string where =
        walked.empty() ? std::string("the prefab's root") : "'" + walked + "'";

    if (hash == std::string::npos) {
        // Object properties are replaced whole, not merged, and the value's type is not checked
        // here.
        if (!IsObjectProperty(member))
            return fail("unknown object property '" + member +
                        "' (expected name, tag, layer, active, position, rotation or scale)");
        (*object)[member] = value;
        return true;
    }

    std::string type;
    size_t index = 0;
    if (!ParseComponentKey(componentPart, type, index))
        return fail("expected a component type after '#' (\"Body#Sprite.color\"), got '" +
                    componentPart + "'");
    Json* component = nullptr;
    Json& list = (*object)["components"];
    if (list.is_null()) list = Json::array();
    if (!list.is_array()) return fail("the components of " + where + " are not an array");
    // Counts only components of the wanted type. In [Sprite, Body, Sprite], "Sprite[1]" picks the
    // third element, because seen++ runs only when the type matches.
    size_t seen = 0;
    for (Json& c : list)
        if (c.is_object() && c.value("type", std::string()) == type && seen++ == index) {
            component = &c;
            break;
        }
    // Without a member the value is a record of several fields, and this is the only form that can
    // add a component.
    if (member.empty()) {
        if (!value.is_object())
            return fail("expected an object of fields for " + type + ", got " +
                        SceneFile::Describe(value));
        if (!component) {
            // Only index 0 can add, since there the search shows that the object has no component
            // of this type.
            if (index != 0)
                return fail("no " + type + "[" + std::to_string(index) + "] on " + where +
                            " to change");
            list.push_back(Json{{"type", type}, {"fields", value}});
            return true;
        }
        // Missing fields are created as null here, and MergeInto then replaces the null with the
        // whole record.
        Json& fields = (*component)["fields"];
        if (!fields.is_null() && !fields.is_object())
            return fail("the fields of " + type + " on " + where + " are not an object");
        MergeInto(fields, value);
        return true;
    }
    // contains is tested first so that a lookup does not create "fields". Any other kind of value
    // must be refused, because indexing a non-object by name below would throw.
    if (component && component->contains("fields") && !(*component)["fields"].is_object())
        return fail("the fields of " + type + " on " + where + " are not an object");
    if (!component)
        return fail("no component " + componentPart + " on " + where + " in prefab '" + prefab +
                    "' (to add one, use \"" + pathPart + "#" + type + "\": {fields})");
    // Creates "fields" and the member when they are missing. A record merges into the prefab's
    // value, so a single nested key can change while the rest stays.
    MergeInto((*component)["fields"][member], value);
    return true;
}

}  // namespace carspa
