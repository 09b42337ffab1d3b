/*
 * Holds the lookups of the reflection registry and the names that messages use for kinds. Insert
 * takes ownership of each TypeInfo and indexes it by name and by C++ type; Find, Of and All hand
 * out pointers into that store, which stay valid as long as the registry does. Registration has to
 * come before lookup: an unknown name or type gives null.
 */
#include "core/Reflection.hpp"

#include "core/Component.hpp"

namespace carspa {

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
        case ValueKind::Vec2:
            return "2-vector";
        case ValueKind::Vec3:
            return "3-vector";
        case ValueKind::Color:
            return "colour";
        case ValueKind::Enum:
            return "enum";
        case ValueKind::Object:
            return "object reference";
        case ValueKind::Component:
            return "component reference";
        case ValueKind::Sprite:
            return "sprite";
        case ValueKind::Clip:
            return "audio clip";
        case ValueKind::Event:
            return "scene event";
        case ValueKind::Record:
            return "record";
        case ValueKind::Array:
            return "array";
        case ValueKind::Flags:
            return "array of true/false";
    }
    return "?";
}

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
    }
    return "?";
}

const FieldInfo* RecordInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Takes the first match, so when Base is called first, a base's field wins over the type's own
// field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    // Later entries (the derived type's) win over a base's method of the same name.
    for (auto it = methods.rbegin(); it != methods.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

// The raw pointer stays valid after the move below because the TypeInfo itself does not move, even
// when types_ grows. A C++ type added under a second name is found by both names, but emplace
// keeps the first entry for lookup by type.
const TypeInfo& TypeRegistry::Insert(std::unique_ptr<TypeInfo> info) {
    const TypeInfo* raw = info.get();
    byName_[raw->name] = raw;
    byType_.emplace(raw->cppType, raw);
    types_.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid gives the object's dynamic type, and only an exact match counts: an unregistered subclass
// gives null even if its base is registered.
const TypeInfo* TypeRegistry::Of(const Component& c) const {
    return Find(std::type_index(typeid(c)));
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

}  // namespace carspa
