/*
 * Fills a popup attribute's parallel arrays of numbers and labels, and registers the attribute for
 * scripts.
 */
#include "Scripts/Kits/Skarvik/K2KPopupAttribute.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
// Both arrays get their full length up front, so the same index in Values and Contents refers to
// one choice: {8, 16} yields the labels "8" and "16". An empty list yields two empty arrays.
K2KPopupAttribute::K2KPopupAttribute(const std::vector<int32_t>& values)
    : Values(scripting::Array<int32_t>::New(static_cast<int32_t>(values.size()))),
      Contents(scripting::Array<scripting::Ref<QuarnEngine::GUIContent>>::New(static_cast<int32_t>(values.size())))
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        (*Values)[static_cast<int32_t>(i)] = values[i];
        (*Contents)[static_cast<int32_t>(i)] = scripting::MakeRef<QuarnEngine::GUIContent>(std::to_string(values[i]));
    }
}

K2KPopupAttribute::~K2KPopupAttribute() = default;
} // namespace Skarvik

SCRIPT_REGISTER_CLASS(Skarvik::K2KPopupAttribute, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KPopupAttribute")
{
    using Skarvik::K2KPopupAttribute;
    c.Base<QuarnEngine::InspectorFieldAttribute>();
    c.Field("Values", &K2KPopupAttribute::Values).Field("Contents", &K2KPopupAttribute::Contents);
}
