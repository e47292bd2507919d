/*
 * Answers how large a rect transform wants to be by asking the active layout items on its object.
 * The public getters all end in the longer GetLayoutProperty overload, which picks the winning
 * item, while a small selector function decides which size is read. Nothing is cached and no
 * calculation is triggered here, so the answers are only as fresh as the items' last calculate
 * pass.
 */
#include "Scripts/UI/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/TempListPool.h"

namespace QuarnEngine::UI
{
namespace
{
float SelectMinWidth(LayoutItem& item)
{
    return item.get_minWidth();
}
float SelectPreferredWidth(LayoutItem& item)
{
    return item.get_preferredWidth();
}
float SelectFlexibleWidth(LayoutItem& item)
{
    return item.get_flexibleWidth();
}
float SelectMinHeight(LayoutItem& item)
{
    return item.get_minHeight();
}
float SelectPreferredHeight(LayoutItem& item)
{
    return item.get_preferredHeight();
}
float SelectFlexibleHeight(LayoutItem& item)
{
    return item.get_flexibleHeight();
}
} // namespace

float LayoutUtility::GetMinSize(const scripting::Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutUtility::GetPreferredSize(const scripting::Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutUtility::GetFlexibleSize(const scripting::Ref<RectTransform>& rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility::GetMinWidth(const scripting::Ref<RectTransform>& rect)
{
    return GetLayoutProperty(rect, &SelectMinWidth, 0.0f);
}

float LayoutUtility::GetPreferredWidth(const scripting::Ref<RectTransform>& rect)
{
    // The two queries can be won by different items, so the preferred size may come out below the
    // minimum. A minimum of 80 from one item and a preferred 50 from another gives 80.
    return std::max(GetLayoutProperty(rect, &SelectMinWidth, 0.0f), GetLayoutProperty(rect, &SelectPreferredWidth, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(const scripting::Ref<RectTransform>& rect)
{
    return GetLayoutProperty(rect, &SelectFlexibleWidth, 0.0f);
}

float LayoutUtility::GetMinHeight(const scripting::Ref<RectTransform>& rect)
{
    return GetLayoutProperty(rect, &SelectMinHeight, 0.0f);
}

float LayoutUtility::GetPreferredHeight(const scripting::Ref<RectTransform>& rect)
{
    return std::max(GetLayoutProperty(rect, &SelectMinHeight, 0.0f), GetLayoutProperty(rect, &SelectPreferredHeight, 0.0f));
}

float LayoutUtility::GetFlexibleHeight(const scripting::Ref<RectTransform>& rect)
{
    return GetLayoutProperty(rect, &SelectFlexibleHeight, 0.0f);
}

float LayoutUtility::GetLayoutProperty(const scripting::Ref<RectTransform>& rect, const Selector& selector, float defaultValue)
{
    scripting::Ref<LayoutItem> source;
    return GetLayoutProperty(rect, selector, defaultValue, source);
}

// Example: priorities 0, 1, 1 and 2 with values 30, 20, 25 and -1 give 25. The 20 replaces the 30
// by priority, the 25 beats the 20 by size, and the -1 is passed over.
float LayoutUtility::GetLayoutProperty(const scripting::Ref<RectTransform>& rect, const Selector& selector, float defaultValue,
                                       scripting::Ref<LayoutItem>& source)
{
    // Cleared first, so the early return and a search without a winner both leave it null.
    source = nullptr;
    // A dead rect gives 0 here, not defaultValue; the default applies only when the object exists
    // but no item supplies a value.
    if (!Object::OperatorBool(scripting::Ref<Object>(rect)))
        return 0.0f;
    using Pool = TempListPool<scripting::Ref<Component>>;
    auto list = Pool::Get();
    rect->GetComponentsForListInternal(scripting::ClassOf<LayoutItem>(), scripting::Ref<scripting::ScriptObject>(list));
    float best = defaultValue;
    // Starting at the lowest value lets an item of any higher priority replace the default, even
    // with a smaller size.
    int32_t bestPriority = INT32_MIN;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        auto* item = dynamic_cast<LayoutItem*>((*list)[i].Get());
        if (item == nullptr)
            continue;
        // Items that are not behaviours cannot be disabled and always take part.
        if (auto* behaviour = dynamic_cast<Behaviour*>((*list)[i].Get()))
            if (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled())
                continue;
        const int32_t priority = item->get_layoutPriority();
        // Tested before the selector runs, so an item that is already outranked is not asked for
        // its size.
        if (priority < bestPriority)
            continue;
        const float value = selector(*item);
        // Skipped without raising bestPriority, so an item of lower priority can still win.
        if (value < 0.0f)
            continue;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = scripting::Ref<LayoutItem>(item);
        }
        else if (value > best)
        {
            best = value;
            source = scripting::Ref<LayoutItem>(item);
        }
    }
    Pool::Release(list);
    return best;
}
} // namespace QuarnEngine::UI
