#pragma once
#include <cstdint>

#include "Scripts/UI/AxisEventInfo.h"

namespace QuarnEngine::UI
{
class Selectable;
struct SelectableNavigation;

// The navigation rules the widgets that hold a value along an axis share (the slider and the scrollbar):
// a move along the axis steps the value unless a neighbour lies that way, and automatic navigation
// finds no neighbour along the axis, so that those keys always step.
namespace AxisNavigation
{
// +1 to step the value forwards, -1 backwards, 0 when the move is for navigation (across the axis, towards
// a neighbour, or no direction). Axis 0 is horizontal, 1 vertical; the finds run through their virtual slots.
float StepSign(Selectable& widget, AxisDirection direction, int32_t axis, bool reversed);
// True when a search along findAxis is to find nothing for a widget on widgetAxis.
bool SkipsSearch(const SelectableNavigation& navigation, int32_t widgetAxis, int32_t findAxis);
} // namespace AxisNavigation
} // namespace QuarnEngine::UI
