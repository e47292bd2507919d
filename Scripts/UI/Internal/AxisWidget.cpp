/*
 * Turns a move along a widget's axis into a step direction, and keeps the widget's rect in line
 * with a change of direction. StepSign asks the widget's own finds for a neighbour, and
 * SkipsSearch gives the rule by which a find can come back empty, so the two together decide
 * whether a key steps or navigates.
 */
#include "Scripts/UI/Internal/AxisWidget.h"

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/UI/Selectable.h"

namespace QuarnEngine::UI::AxisWidget
{
namespace
{
bool AxisWidgetNoNeighbour(const scripting::Ref<Selectable>& found)
{
    return Object::OperatorEqual(scripting::Ref<Object>(found), nullptr);
}
} // namespace

float StepSign(Selectable& widget, AxisDirection direction, int32_t axis, bool reversed)
{
    const float forwards = reversed ? -1.0f : 1.0f;
    switch (direction)
    {
        // The axis test comes first, so a move across the axis runs no search. With reversed set,
        // forwards is -1 and a free move to the left gives +1.
        case AxisDirection::Left: return axis == 0 && AxisWidgetNoNeighbour(widget.FindLeftSelectable()) ? -forwards : 0.0f;
        case AxisDirection::Right: return axis == 0 && AxisWidgetNoNeighbour(widget.FindRightSelectable()) ? forwards : 0.0f;
        case AxisDirection::Up: return axis == 1 && AxisWidgetNoNeighbour(widget.FindUpSelectable()) ? forwards : 0.0f;
        case AxisDirection::Down: return axis == 1 && AxisWidgetNoNeighbour(widget.FindDownSelectable()) ? -forwards : 0.0f;
        default: return 0.0f;
    }
}

bool SkipsSearch(const SelectableNavigation& navigation, int32_t widgetAxis, int32_t findAxis)
{
    return navigation.m_Mode == NavigationMode::Automatic && widgetAxis == findAxis;
}

void TurnLayout(const scripting::Ref<Transform>& own, int32_t oldAxis, bool oldReversed, int32_t newAxis, bool newReversed)
{
    scripting::Ref<RectTransform> rect(dynamic_cast<RectTransform*>(own.Get()));
    if (newAxis != oldAxis)
        RectTransformUtility::SwapLayoutAxes(rect, true, true);
    // The mirroring works on newAxis, so it has to follow the swap.
    if (newReversed != oldReversed)
        RectTransformUtility::MirrorLayoutOnAxis(rect, newAxis, true, true);
}
} // namespace QuarnEngine::UI::AxisWidget
