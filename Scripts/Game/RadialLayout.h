#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/UI/LayoutGroup.h"

namespace Quarn::Game
{
#define RADIAL_LAYOUT_FIELDS(FIELD)                                                                       \
    FIELD(public, float, fDistance, 0.0f)                                                                 \
    FIELD(public, float, minAngle, 0.0f, .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 360.0f))      \
    FIELD(public, float, maxAngle, 0.0f, .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 360.0f))      \
    FIELD(public, float, startAngle, 0.0f, .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 360.0f))

// Places its rect-transform children on an arc around its own pivot, fDistance away: the first at
// the start angle, each further one (maxAngle - minAngle) / (children - 1) degrees on, anticlockwise
// from the local x axis. Plain-transform children keep their place and use up no step. Every layout
// rebuild arranges the children; the state actions that change the values call a calculation to
// arrange them at once.
class RadialLayout final : public QuarnEngine::UI::LayoutGroup
{
    SCRIPT_DECLARE_FIELDS(RadialLayout, RADIAL_LAYOUT_FIELDS);
    RadialLayout() = default;
    ~RadialLayout() override;

    void OnEnable() override;
    void CalculateWidths() override { Arrange(); }
    void CalculateHeights() override { Arrange(); }
    void ApplyWidths() override {}
    void ApplyHeights() override {}
    void Arrange();
};
} // namespace Quarn::Game
