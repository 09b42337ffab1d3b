/*
 * Registers the fields of a level step with the reflection builder, each under a string name.
 */
#include "level/ToolData.hpp"

#include "render/SpriteRenderer.hpp"

namespace carspa {

// The strings are separate from the members: renaming a member leaves its string as it was, and a
// new member needs its own entry here to be registered.
void ToolData::reflect(RecordBuilder<ToolData>& r) {
    r.Field("Tool", &ToolData::Tool)
        .Field("Indicator", &ToolData::Indicator)
        .Field("Tool_SR", &ToolData::Tool_SR)
        .Field("toolSprites", &ToolData::toolSprites)
        .Field("ToolButtonHolder", &ToolData::ToolButtonHolder)
        .Field("isEngineStep", &ToolData::isEngineStep)
        .Field("overrideToolTarget", &ToolData::overrideToolTarget)
        .Field("targetPOS", &ToolData::targetPOS)
        .Field("Caption", &ToolData::Caption)
        .Field("OnOffered", &ToolData::OnOffered);
}

}  // namespace carspa
