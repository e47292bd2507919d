#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Runtime/IMGUI/GUIGlobalState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
constexpr uint16_t kGUISpaceCharacter = 32;

bool GUIControlContains(const Rectf& rect, const GUIEventRecord& event)
{
    const float x = event.mousePosition[0];
    const float y = event.mousePosition[1];
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// The button's event handling: true when clicked; draws with `on` on repaint.
bool GUIButtonBehaviour(const Rectf& rect, int32_t id, bool on, const GUIContent& content, const GUIStyle& style)
{
    GUIGlobalState& state = *GetGUIGlobalState();
    GUIEventRecord& event = *state.currentEvent;
    GUIControlRecord& record = *GetGUIControlRecord();
    bool clicked = false;
    switch (GetEventTypeForControl(event, id))
    {
    case kGUIEventMouseDown:
        if (GUIControlContains(rect, event))
        {
            record.hotControl = id;
            event.type = kGUIEventUsed;
        }
        break;
    case kGUIEventMouseUp:
        if (record.hotControl == id)
        {
            record.hotControl = 0;
            event.type = kGUIEventUsed;
            clicked = GUIControlContains(rect, event);
        }
        break;
    case kGUIEventMouseDrag:
        if (record.hotControl == id)
            event.type = kGUIEventUsed;
        break;
    case kGUIEventKeyDown:
        if (event.character == kGUISpaceCharacter && state.keyboardControl == id)
        {
            event.type = kGUIEventUsed;
            clicked = true;
        }
        break;
    case kGUIEventRepaint: style.DrawWithControlID(rect, content, id, on); break;
    default: break;
    }
    if (clicked)
        state.changed = true;
    return clicked;
}
} // namespace

void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIGlobalState& state = *GetGUIGlobalState();
    const GUIEventRecord& event = *state.currentEvent;
    if (event.type != kGUIEventRepaint)
        return;
    style.Draw(rect, content, false, false, false, false);
    if (content.tooltip.empty() || !GUIControlContains(rect, event))
        return;
    const Rectf& visible = state.clip.GetVisibleRect();
    if (GUIControlContains(visible, event))
        state.mouseTooltip = content.tooltip;
}

bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    const int32_t id = GetControlIDWithRect(kGUIButtonHint, kFocusTypePlain, rect);
    return GUIButtonBehaviour(rect, id, false, content, style);
}

bool DoToggle(const Rectf& rect, int32_t controlID, bool value, const GUIContent& content, const GUIStyle& style)
{
    return GUIButtonBehaviour(rect, controlID, value, content, style) ? !value : value;
}
