/*
 * Checks that the render components can be found by name in the global type registry, created from
 * there, and that their fields and methods have the expected names and value kinds. A table lists
 * what is expected for each type and one loop looks it all up. Two nested descriptions, an enum's
 * names and an array's record type, are checked separately at the end.
 */
#include <gtest/gtest.h>

#include "core/Component.hpp"
#include "core/Reflection.hpp"
#include "render/RenderTypes.hpp"

namespace carspa {
namespace {

// Scene files name these types and fields; a rename here breaks every scene that uses them.
TEST(RenderTypesTest, SceneFilesFindEveryTypeFieldAndMethod) {
    // Registration fills the global registry that every lookup below reads, so it has to come
    // first.
    RegisterRenderTypes();
    RegisterRenderTypes();  // idempotent
    // Each row holds a type, its fields with their kinds, and its methods. Rows need not be
    // complete: a field missing from the table goes unnoticed, while a listed one that is renamed
    // or changes kind fails. AudioMixer has empty lists, so only its registration and creation are
    // checked.
    const struct {
        const char* type;
        std::vector<std::pair<const char*, ValueKind>> fields;
        std::vector<const char*> methods;
    } cases[] = {
        {"SpriteRenderer",
         {{"sprite", ValueKind::Sprite},
          {"color", ValueKind::Color},
          {"flipX", ValueKind::Bool},
          {"sortingLayerName", ValueKind::String},
          {"sortingOrder", ValueKind::Int},
          {"enabled", ValueKind::Bool}},
         {}},
        {"Canvas", {{"referenceResolution", ValueKind::Vec2}, {"scaleMode", ValueKind::Enum}}, {}},
        {"RectTransform",
         {{"anchorMin", ValueKind::Vec2},
          {"anchorMax", ValueKind::Vec2},
          {"pivot", ValueKind::Vec2},
          {"sizeDelta", ValueKind::Vec2}},
         {}},
        {"Image",
         {{"sprite", ValueKind::Sprite},
          {"color", ValueKind::Color},
          {"raycastTarget", ValueKind::Bool},
          {"type", ValueKind::Enum},
          {"fillMethod", ValueKind::Enum},
          {"fillOrigin", ValueKind::Int},
          {"fillClockwise", ValueKind::Bool},
          {"fillAmount", ValueKind::Float},
          {"preserveAspect", ValueKind::Bool}},
         {"SetNativeSize"}},
        {"Text",
         {{"text", ValueKind::String},
          {"font", ValueKind::Enum},
          {"fontSize", ValueKind::Float},
          {"alignment", ValueKind::Enum},
          {"outline", ValueKind::Float}},
         {"SetText"}},
        {"Button",
         {{"interactable", ValueKind::Bool},
          {"onClick", ValueKind::Event},
          {"targetGraphic", ValueKind::Component}},
         {"Click"}},
        {"ScrollRect", {{"content", ValueKind::Component}, {"vertical", ValueKind::Bool}}, {}},
        {"ParticleSystem",
         {{"startColor", ValueKind::Color},
          {"emissionRate", ValueKind::Float},
          {"burstCount", ValueKind::Int},
          {"simulationSpace", ValueKind::Enum},
          {"sprite", ValueKind::Sprite},
          {"loop", ValueKind::Bool}},
         {"Play", "Stop", "SetEmissionEnabled"}},
        {"Animator",
         {{"states", ValueKind::Array}, {"speed", ValueKind::Float}, {"enabled", ValueKind::Bool}},
         {"Play", "Rebind"}},
        {"AudioSource",
         {{"clip", ValueKind::Clip},
          {"loop", ValueKind::Bool},
          {"playOnAwake", ValueKind::Bool},
          {"volume", ValueKind::Float},
          {"mute", ValueKind::Bool},
          {"outputAudioMixerGroup", ValueKind::Enum}},
         {"Play", "Pause", "UnPause", "Stop"}},
        {"AudioMixer", {}, {}},
    };
    for (const auto& c : cases) {
        const TypeInfo* t = TypeRegistry::Global().Find(c.type);
        // Asserted rather than expected, because the lines below use the pointer and call create;
        // a missing type ends the test here with its name.
        ASSERT_NE(t, nullptr) << c.type;
        ASSERT_TRUE(t->create) << c.type;
        EXPECT_NE(t->create(), nullptr);
        for (const auto& [name, kind] : c.fields) {
            const FieldInfo* f = t->FindField(name);
            // Also asserted, since the kind is read through this pointer on the next line.
            ASSERT_NE(f, nullptr) << c.type << "." << name;
            EXPECT_EQ(f->type->kind, kind) << c.type << "." << name;
        }
        // Methods are matched by name only; nothing is called.
        for (const char* m : c.methods) EXPECT_NE(t->FindMethod(m), nullptr) << c.type << "." << m;
    }
    const FieldInfo* group =
        TypeRegistry::Global().Find("AudioSource")->FindField("outputAudioMixerGroup");
    // Compared as a whole list, so a new name or another order fails too.
    EXPECT_EQ(group->type->enumNames, (std::vector<std::string>{"music", "sfx"}));
    // Follows the description down: the field is an array, and its element type describes a single
    // state.
    const ValueType* state =
        TypeRegistry::Global().Find("Animator")->FindField("states")->type->element;
    // The record description is used next, so the kind must be right before going on.
    ASSERT_EQ(state->kind, ValueKind::Record);
    EXPECT_NE(state->record->FindField("frames"), nullptr);
    EXPECT_NE(state->record->FindField("keys"), nullptr);
}

}  // namespace
}  // namespace carspa
