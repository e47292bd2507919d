#pragma once
#include <cstdint>

#include "Scripts/UI/AxisEventInfo.h"

namespace QuarnEngine
{
class Transform;
}

namespace QuarnEngine::UI
{
class Selectable;
struct SelectableNavigation;

// What the widgets that hold a value along an axis share (the slider and the scrollbar): a move along
// the axis steps the value unless a neighbour lies that way, automatic navigation finds no neighbour
// along the axis, so that those keys always step, and a change of direction can turn the layout.
namespace AxisWidget
{
// +1 to step the value forwards, -1 backwards, 0 when the move is for navigation (across the axis, towards
// a neighbour, or no direction). Axis 0 is horizontal, 1 vertical; the finds run through their virtual slots.
float StepSign(Selectable& widget, AxisDirection direction, int32_t axis, bool reversed);
// True when a search along findAxis is to find nothing for a widget on widgetAxis.
bool SkipsSearch(const SelectableNavigation& navigation, int32_t widgetAxis, int32_t findAxis);
// After a change of direction: swaps the axes of the widget's rect when the axis changed, then mirrors
// it on the new axis when the reversal changed; the widget's own rect keeps its place (only its pivot
// and size change), everything below it turns in full. Nothing for a transform that is no rect transform.
void TurnLayout(const scripting::Ref<Transform>& own, int32_t oldAxis, bool oldReversed, int32_t newAxis, bool newReversed);
} // namespace AxisWidget
} // namespace QuarnEngine::UI
