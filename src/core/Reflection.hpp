#pragma once
// The reflection registry: each component type lists its fields and its named methods once,
// in a static `reflect(TypeBuilder<T>&)`. That one list serves the scene loader (fields),
// delayed calls by name and scene events (methods), and the content validator.
//
//   struct Spinner : Behaviour {
//       float speed = 90;
//       GameObject* target = nullptr;
//       void Flip();
//       static void reflect(TypeBuilder<Spinner>& t) {
//           t.Base<Behaviour>().Field("speed", &Spinner::speed).Field("target", &Spinner::target)
//            .Method("Flip", &Spinner::Flip);
//       }
//   };
//   TypeRegistry::Global().Add<Spinner>("Spinner");
//
// Plain records (a struct edited in the scene, e.g. one step of a level) have
// `static void reflect(RecordBuilder<R>&)` and may be fields or array elements.
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Math.hpp"

namespace carspa {

class Component;
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);  // core/Component.hpp
class GameObject;
class SceneEvent;
struct Sprite;
struct AudioClip;

enum class ValueKind : uint8_t {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Enum,
    Object,     ///< GameObject*
    Component,  ///< pointer to a component of a given type
    Sprite,     ///< const Sprite*
    Clip,       ///< const AudioClip*
    Event,      ///< SceneEvent
    Record,     ///< nested plain struct
    Array,      ///< std::vector of any of the above
    Flags,      ///< std::vector<bool> (its entries have no address, so it is not an Array)
};

const char* ValueKindName(ValueKind kind);

struct RecordInfo;
struct FieldInfo;
template <class R>
class RecordBuilder;

/// Names of an enum's values, in value order (specialise for each enum used in fields).
template <class E>
struct EnumTraits;  // static constexpr std::array<const char*, N> names

/// How to read and write one C++ value type, recursively for arrays and records.
struct ValueType {
    ValueKind kind = ValueKind::Int;
    std::string cppName;                 ///< for messages: "float", "Image", "ToolData"
    const ValueType* element = nullptr;  ///< Array
    const RecordInfo* record = nullptr;  ///< Record
    std::vector<std::string> enumNames;  ///< Enum
    /// Enum: the value at `slot` as its index in `enumNames`, and back.
    int (*enumRead)(const void* slot) = nullptr;
    void (*enumWrite)(void* slot, int value) = nullptr;
    // Array operations on the vector at `v`.
    size_t (*arraySize)(const void* v) = nullptr;
    void (*arrayResize)(void* v, size_t n) = nullptr;
    void* (*arrayAt)(void* v, size_t i) = nullptr;
    /// Component: stores `c` into the pointer at `slot` if `c` is of the right type.
    bool (*assignComponent)(void* slot, Component* c) = nullptr;
    Component* (*readComponent)(const void* slot) = nullptr;
};

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void*)> address;  ///< owner object -> field storage
    /// Set by `.Required()`: the scene must give it; a reference must resolve to something
    /// (for an array of references: every entry).
    bool required = false;
    /// Set by `.MinLength(n)` on an array: the fewest entries the scene may give.
    size_t minLength = 0;
    /// Set by `.BuildIndex()` on an int: it names a scene by build index, so the validator
    /// checks that the build list has it.
    bool buildIndex = false;
    /// Set by `.Range(lo, hi)` on an int or float of a record: the values it may take.
    bool ranged = false;
    double min = 0, max = 0;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view n) const;
};

enum class ArgKind : uint8_t { None, Int, Float, Bool, String };
const char* ArgKindName(ArgKind kind);

/// The optional argument of a scene-event listener or a method call by name.
struct MethodArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    static MethodArg Int(int v) {
        MethodArg a;
        a.kind = ArgKind::Int;
        a.i = v;
        return a;
    }
    static MethodArg Float(float v) {
        MethodArg a;
        a.kind = ArgKind::Float;
        a.f = v;
        return a;
    }
    static MethodArg Bool(bool v) {
        MethodArg a;
        a.kind = ArgKind::Bool;
        a.b = v;
        return a;
    }
    static MethodArg String(std::string v) {
        MethodArg a;
        a.kind = ArgKind::String;
        a.s = std::move(v);
        return a;
    }
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    /// The component as the pointer its fields' `address` expects (the registered type).
    void* (*object)(Component& c) = nullptr;
    std::vector<FieldInfo> fields;  ///< own fields after the bases'
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T>
const ValueType& ValueTypeOf();

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::reflect(std::declval<RecordBuilder<T>&>()))>>
    : std::true_type {};
template <class T>
using Bare = std::remove_cv_t<T>;
}  // namespace detail

/// The field list both builders share: `Field` and the marks that follow it. `Builder` is the
/// builder itself (for chaining), `Owner` the struct or component the fields belong to.
template <class Builder, class Owner>
class FieldListBuilder {
  public:
    template <class V, class C>
    Builder& Field(std::string_view name, V C::*member) {
        static_assert(std::is_base_of_v<C, Owner>, "field must belong to the type or record");
        fields_.push_back(
            FieldInfo{std::string(name), &ValueTypeOf<V>(),
                      [member](void* o) -> void* { return &(static_cast<Owner*>(o)->*member); }});
        return Self();
    }
    /// Marks the field added last as one the scene must set (a reference must resolve).
    Builder& Required() {
        assert(!fields_.empty() && "Required() goes right after the Field() it marks");
        fields_.back().required = true;
        return Self();
    }
    /// The array field added last needs at least `n` entries in the scene.
    Builder& MinLength(size_t n) {
        assert(!fields_.empty() && fields_.back().type->kind == ValueKind::Array &&
               "MinLength() goes right after the array Field() it limits");
        fields_.back().minLength = n;
        return Self();
    }
    /// The int or float field added last takes values from `lo` to `hi` only.
    Builder& Range(double lo, double hi) {
        assert(!fields_.empty() &&
               (fields_.back().type->kind == ValueKind::Int ||
                fields_.back().type->kind == ValueKind::Float) &&
               "Range() goes right after the int or float Field() it limits");
        FieldInfo& f = fields_.back();
        f.ranged = true;
        f.min = lo;
        f.max = hi;
        return Self();
    }
    /// The int field added last is a scene's build index; the validator checks the build
    /// list has it.
    Builder& BuildIndex() {
        assert(!fields_.empty() && fields_.back().type->kind == ValueKind::Int &&
               "BuildIndex() goes right after the int Field() it marks");
        fields_.back().buildIndex = true;
        return Self();
    }

  protected:
    explicit FieldListBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}

  private:
    Builder& Self() { return static_cast<Builder&>(*this); }
    std::vector<FieldInfo>& fields_;
};

template <class R>
class RecordBuilder : public FieldListBuilder<RecordBuilder<R>, R> {
  public:
    explicit RecordBuilder(RecordInfo& info) : FieldListBuilder<RecordBuilder<R>, R>(info.fields) {}
};

template <class T>
const RecordInfo& RecordInfoOf(std::string_view name = {}) {
    static const RecordInfo info = [&] {
        RecordInfo r;
        r.name = std::string(name);
        RecordBuilder<T> b(r);
        T::reflect(b);
        return r;
    }();
    return info;
}

/// Readable type names for messages; specialise through CARSPA_TYPE_NAME if needed.
template <class T>
std::string CppTypeName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, Vec2>)
        return "Vec2";
    else if constexpr (std::is_same_v<T, Vec3>)
        return "Vec3";
    else if constexpr (std::is_same_v<T, Color>)
        return "Color";
    else {
        std::string n = typeid(T).name();
        // Itanium mangling of a class in namespaces: N6carspa9scenetest4NameE -> Name (the
        // last length-prefixed part; also for anonymous namespaces). Anything else stays as is.
        size_t i = n.size() > 1 && n[0] == 'N' ? 1 : 0;
        std::string last;
        while (i < n.size() && n[i] >= '0' && n[i] <= '9') {
            size_t len = 0;
            while (i < n.size() && n[i] >= '0' && n[i] <= '9')
                len = len * 10 + static_cast<size_t>(n[i++] - '0');
            if (len == 0 || i + len > n.size()) break;
            last = n.substr(i, len);
            i += len;
        }
        if (!last.empty() && (i == n.size() || (n[0] == 'N' && n.substr(i) == "E"))) n = last;
        return n;
    }
}

template <class T>
const ValueType& ValueTypeOf() {
    static const ValueType vt = [] {
        ValueType v;
        using U = detail::Bare<T>;
        if constexpr (std::is_same_v<U, bool>) {
            v.kind = ValueKind::Bool;
            v.cppName = "bool";
        } else if constexpr (std::is_same_v<U, int>) {
            v.kind = ValueKind::Int;
            v.cppName = "int";
        } else if constexpr (std::is_same_v<U, float>) {
            v.kind = ValueKind::Float;
            v.cppName = "float";
        } else if constexpr (std::is_same_v<U, std::string>) {
            v.kind = ValueKind::String;
            v.cppName = "string";
        } else if constexpr (std::is_same_v<U, Vec2>) {
            v.kind = ValueKind::Vec2;
            v.cppName = "Vec2";
        } else if constexpr (std::is_same_v<U, Vec3>) {
            v.kind = ValueKind::Vec3;
            v.cppName = "Vec3";
        } else if constexpr (std::is_same_v<U, Color>) {
            v.kind = ValueKind::Color;
            v.cppName = "Color";
        } else if constexpr (std::is_enum_v<U>) {
            v.kind = ValueKind::Enum;
            v.cppName = CppTypeName<U>();
            for (const char* n : EnumTraits<U>::names) v.enumNames.emplace_back(n);
            v.enumRead = [](const void* slot) {
                return static_cast<int>(*static_cast<const U*>(slot));
            };
            v.enumWrite = [](void* slot, int value) {
                *static_cast<U*>(slot) = static_cast<U>(value);
            };
        } else if constexpr (std::is_same_v<U, GameObject*>) {
            v.kind = ValueKind::Object;
            v.cppName = "GameObject";
        } else if constexpr (std::is_same_v<U, const Sprite*>) {
            v.kind = ValueKind::Sprite;
            v.cppName = "Sprite";
        } else if constexpr (std::is_same_v<U, const AudioClip*>) {
            v.kind = ValueKind::Clip;
            v.cppName = "AudioClip";
        } else if constexpr (std::is_same_v<U, SceneEvent>) {
            v.kind = ValueKind::Event;
            v.cppName = "SceneEvent";
        } else if constexpr (std::is_pointer_v<U>) {
            // A component type, or an interface some components implement (found by
            // dynamic_cast, so it must be polymorphic).
            using C = std::remove_pointer_t<U>;
            static_assert(std::is_base_of_v<Component, C> || std::is_polymorphic_v<C>,
                          "pointer fields must point to components or to interfaces of them");
            v.kind = ValueKind::Component;
            v.cppName = CppTypeName<C>();
            v.assignComponent = [](void* slot, Component* c) -> bool {
                C* typed = dynamic_cast<C*>(c);
                if (c && !typed) return false;
                *static_cast<C**>(slot) = typed;
                return true;
            };
            v.readComponent = [](const void* slot) -> Component* {
                if constexpr (std::is_base_of_v<Component, C>)
                    return *static_cast<C* const*>(slot);
                else
                    return dynamic_cast<Component*>(*static_cast<C* const*>(slot));
            };
        } else if constexpr (std::is_same_v<U, std::vector<bool>>) {
            v.kind = ValueKind::Flags;
            v.cppName = "array of bool";
        } else if constexpr (detail::IsVector<U>::value) {
            using E = typename U::value_type;
            v.kind = ValueKind::Array;
            v.element = &ValueTypeOf<E>();
            v.cppName = "array of " + v.element->cppName;
            v.arraySize = [](const void* p) { return static_cast<const U*>(p)->size(); };
            v.arrayResize = [](void* p, size_t n) { static_cast<U*>(p)->resize(n); };
            v.arrayAt = [](void* p, size_t i) -> void* { return &(*static_cast<U*>(p))[i]; };
        } else {
            static_assert(
                detail::IsRecord<U>::value,
                "unsupported field type: give the struct a static reflect(RecordBuilder<T>&)");
            v.kind = ValueKind::Record;
            v.cppName = CppTypeName<U>();
            v.record = &RecordInfoOf<U>(v.cppName);
        }
        return v;
    }();
    return vt;
}

template <class T>
class TypeBuilder : public FieldListBuilder<TypeBuilder<T>, T> {
  public:
    explicit TypeBuilder(TypeInfo& info)
        : FieldListBuilder<TypeBuilder<T>, T>(info.fields), info_(info) {}

    /// Includes the fields and methods of a registered-style base (call first).
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        TypeInfo tmp;
        TypeBuilder<B> b(tmp);
        B::reflect(b);
        for (const FieldInfo& f : tmp.fields) {
            FieldInfo own = f;  // every mark kept; only the address goes through the base
            own.address = [addr = f.address](void* o) -> void* {
                return addr(static_cast<B*>(static_cast<T*>(o)));
            };
            info_.fields.push_back(std::move(own));
        }
        for (auto& m : tmp.methods) {
            auto call = m.call;
            info_.methods.push_back(MethodInfo{m.name, m.arg, call});
        }
        return *this;
    }

    template <class C>
    TypeBuilder& Method(std::string_view name, void (C::*fn)()) {
        return Add(name, ArgKind::None, [fn](Component& c, const MethodArg&) { (Cast(c).*fn)(); });
    }
    template <class C>
    TypeBuilder& Method(std::string_view name, void (C::*fn)(int)) {
        return Add(name, ArgKind::Int,
                   [fn](Component& c, const MethodArg& a) { (Cast(c).*fn)(a.i); });
    }
    template <class C>
    TypeBuilder& Method(std::string_view name, void (C::*fn)(float)) {
        return Add(name, ArgKind::Float,
                   [fn](Component& c, const MethodArg& a) { (Cast(c).*fn)(a.f); });
    }
    template <class C>
    TypeBuilder& Method(std::string_view name, void (C::*fn)(bool)) {
        return Add(name, ArgKind::Bool,
                   [fn](Component& c, const MethodArg& a) { (Cast(c).*fn)(a.b); });
    }
    template <class C>
    TypeBuilder& Method(std::string_view name, void (C::*fn)(const std::string&)) {
        return Add(name, ArgKind::String,
                   [fn](Component& c, const MethodArg& a) { (Cast(c).*fn)(a.s); });
    }

  private:
    static T& Cast(Component& c) { return static_cast<T&>(c); }
    TypeBuilder& Add(std::string_view name, ArgKind arg,
                     std::function<void(Component&, const MethodArg&)> call) {
        info_.methods.push_back(MethodInfo{std::string(name), arg, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

/// Every component type the scene files may name. Types are added explicitly at start-up
/// (RegisterCoreTypes, the render and game registration functions) rather than through
/// static initialisers, which a static library would silently drop.
class TypeRegistry {
  public:
    static TypeRegistry& Global();

    template <class T>
    const TypeInfo& Add(std::string_view name) {
        if (const TypeInfo* existing = Find(name)) return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->name = std::string(name);
        info->cppType = typeid(T);
        info->object = [](Component& c) -> void* { return static_cast<T*>(&c); };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [] { return std::unique_ptr<Component>(MakeComponent<T>()); };
        }
        TypeBuilder<T> b(*info);
        T::reflect(b);
        return Insert(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Of(const Component& c) const;
    std::vector<const TypeInfo*> All() const;

  private:
    const TypeInfo& Insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace carspa
