#pragma once
#include <functional>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class RectTransform;
}

namespace QuarnEngine::UI
{
class LayoutItem;

// The sizes of one rect transform, combined from every layout item on its object: the highest
// priority that gives a value wins, and among equal priorities the largest value. A null or
// destroyed rect transform answers 0. Axis 0 is horizontal, any other axis vertical.
class LayoutUtility final
{
public:
    using Selector = std::function<float(LayoutItem&)>;

    LayoutUtility() = delete;

    static float GetMinSize(const scripting::Ref<RectTransform>& rect, int32_t axis);
    static float GetPreferredSize(const scripting::Ref<RectTransform>& rect, int32_t axis);
    static float GetFlexibleSize(const scripting::Ref<RectTransform>& rect, int32_t axis);
    static float GetMinWidth(const scripting::Ref<RectTransform>& rect);
    // Never below the minimum width.
    static float GetPreferredWidth(const scripting::Ref<RectTransform>& rect);
    static float GetFlexibleWidth(const scripting::Ref<RectTransform>& rect);
    static float GetMinHeight(const scripting::Ref<RectTransform>& rect);
    static float GetPreferredHeight(const scripting::Ref<RectTransform>& rect);
    static float GetFlexibleHeight(const scripting::Ref<RectTransform>& rect);

    static float GetLayoutProperty(const scripting::Ref<RectTransform>& rect, const Selector& selector, float defaultValue);
    // source receives the item that supplied the value, null when none did.
    static float GetLayoutProperty(const scripting::Ref<RectTransform>& rect, const Selector& selector, float defaultValue,
                                   scripting::Ref<LayoutItem>& source);
};
} // namespace QuarnEngine::UI
