#include "Scripts/UI/Internal/AxisNavigation.h"

#include "Scripts/UI/Selectable.h"

namespace QuarnEngine::UI::AxisNavigation
{
namespace
{
bool AxisNavigationNoNeighbour(const scripting::Ref<Selectable>& found)
{
    return Object::OperatorEqual(scripting::Ref<Object>(found), nullptr);
}
} // namespace

float StepSign(Selectable& widget, AxisDirection direction, int32_t axis, bool reversed)
{
    const float forwards = reversed ? -1.0f : 1.0f;
    switch (direction)
    {
        case AxisDirection::Left: return axis == 0 && AxisNavigationNoNeighbour(widget.FindLeftSelectable()) ? -forwards : 0.0f;
        case AxisDirection::Right: return axis == 0 && AxisNavigationNoNeighbour(widget.FindRightSelectable()) ? forwards : 0.0f;
        case AxisDirection::Up: return axis == 1 && AxisNavigationNoNeighbour(widget.FindUpSelectable()) ? forwards : 0.0f;
        case AxisDirection::Down: return axis == 1 && AxisNavigationNoNeighbour(widget.FindDownSelectable()) ? -forwards : 0.0f;
        default: return 0.0f;
    }
}

bool SkipsSearch(const SelectableNavigation& navigation, int32_t widgetAxis, int32_t findAxis)
{
    return navigation.m_Mode == NavigationMode::Automatic && widgetAxis == findAxis;
}
} // namespace QuarnEngine::UI::AxisNavigation
