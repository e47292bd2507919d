/*
 * Holds the process-wide GUI state and decides which control ID a control gets and which event
 * type it sees. CreateGUIGlobalState has to run before the owner-pass and event setters, which use
 * the state unchecked; the ID, event-type and focus functions also cope with a null state. Between
 * BeginOwnerPass and EndOwnerPass the IDs come from the owner's list, otherwise from the shared
 * control record.
 */
#include "Runtime/IMGUI/GUIGlobalState.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIEventRecord.h"

namespace
{
GUIGlobalState* g_GUIGlobalState = nullptr;
GUIControlRecord* g_GUIControlRecord = nullptr;

// The script side's per-event reset: it makes the record of its master event the current one. Looked
// up once per state; a program without the script-side GUI has none, and events then stay in the
// state's own record.
const scripting::ScriptMethod* g_GUIResetForEvent = nullptr;
bool g_GUIResetForEventLookedUp = false;

void GUIRunScriptEventReset()
{
    if (!g_GUIResetForEventLookedUp)
    {
        // Set before the search, so a failed lookup is not repeated for every event.
        g_GUIResetForEventLookedUp = true;
        if (const scripting::ScriptClass* eventClass = scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine", "Event"))
            g_GUIResetForEvent = eventClass->FindMethod("Internal_MakeMasterEventCurrent", 0);
    }
    if (g_GUIResetForEvent == nullptr)
        return;
    // Neither the result nor the exception is looked at, so SetEvent goes on to copy its event
    // either way.
    std::exception_ptr exception;
    g_GUIResetForEvent->TryInvoke(nullptr, nullptr, 0, exception);
}

// Mouse move and drag are not in this set, so GetEventType still reports them while the mouse is
// outside the clip.
bool GUITypeHiddenOutsideClip(int32_t type) { return type == kGUIEventMouseDown || type == kGUIEventMouseUp || type == 9 || type == 10 || type == 16; }
} // namespace

void CreateGUIGlobalState()
{
    if (g_GUIGlobalState != nullptr)
        return;
    g_GUIGlobalState = new GUIGlobalState();
    // The control record may already exist, since GetGUIControlRecord can make it before the
    // state; both then share the one object.
    g_GUIGlobalState->controlRecord = GetGUIControlRecord();
    g_GUIGlobalState->currentEvent = new GUIEventRecord();
    g_GUIGlobalState->ownsCurrentEvent = true;
    g_GUIResetForEvent = nullptr;
    g_GUIResetForEventLookedUp = false;
}

void DestroyGUIGlobalState()
{
    if (g_GUIGlobalState != nullptr)
    {
        // A record installed by SetNativeEvent belongs to its caller and must not be deleted here.
        if (g_GUIGlobalState->ownsCurrentEvent)
            delete g_GUIGlobalState->currentEvent;
        delete g_GUIGlobalState;
        g_GUIGlobalState = nullptr;
    }
    delete g_GUIControlRecord;
    g_GUIControlRecord = nullptr;
    // The cached method is forgotten with the state, so the next state looks it up again.
    g_GUIResetForEvent = nullptr;
    g_GUIResetForEventLookedUp = false;
}

GUIGlobalState* GetGUIGlobalState() { return g_GUIGlobalState; }

GUIControlRecord* GetGUIControlRecord()
{
    if (g_GUIControlRecord == nullptr)
        g_GUIControlRecord = new GUIControlRecord();
    return g_GUIControlRecord;
}

void BeginOwnerPass(ControlIDList* list)
{
    GUIGlobalState& state = *GetGUIGlobalState();
    state.ownerIDs = list;
    state.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    state.backgroundColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    state.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    state.enabled = true;
    state.changed = false;
    state.depth = 1;
    // A null list is allowed; GetControlID then falls back to the shared counter even inside the
    // pass.
    if (list != nullptr)
        list->BeginPass();
    ++state.ownerPassDepth;
}

void EndOwnerPass()
{
    GUIGlobalState& state = *GetGUIGlobalState();
    state.mouseTooltip.reset();
    state.keyboardTooltip.reset();
    state.ownerIDs = nullptr;
    --state.ownerPassDepth;
}

void SetEvent(const GUIEventRecord& event)
{
    // The reset has to come first: it can swap currentEvent for another record, and an event
    // copied earlier would be left in the replaced one.
    GUIRunScriptEventReset();
    GUIGlobalState& state = *GetGUIGlobalState();
    *state.currentEvent = event;
}

void SetNativeEvent(GUIEventRecord* record)
{
    GUIGlobalState& state = *GetGUIGlobalState();
    // Passing the record that is already current must change nothing; going on could delete it and
    // then store the dangling pointer.
    if (record == state.currentEvent || record == nullptr)
        return;
    if (state.ownsCurrentEvent)
        delete state.currentEvent;
    state.ownsCurrentEvent = false;
    state.currentEvent = record;
}

int32_t GetControlID(int32_t hint, int32_t focusType)
{
    GUIGlobalState* state = GetGUIGlobalState();
    if (state != nullptr && state->ownerIDs != nullptr)
        return state->ownerIDs->GetID(hint, focusType);
    // The hint and focus type play no part here. The counter starts at 1, so the first calls
    // return 1 and 2, and 0 stays free to mean no control.
    return GetGUIControlRecord()->nextControlID++;
}

int32_t GetControlIDWithRect(int32_t hint, int32_t focusType, const Rectf& rect)
{
    GUIGlobalState* state = GetGUIGlobalState();
    if (state != nullptr && state->ownerIDs != nullptr)
        return state->ownerIDs->GetIDWithRect(hint, focusType, rect);
    return GetGUIControlRecord()->nextControlID++;
}

int32_t GetEventType(const GUIEventRecord& event)
{
    const GUIGlobalState* state = GetGUIGlobalState();
    const int32_t type = event.type;
    if (state == nullptr)
        return type;
    if (!state->enabled)
    {
        // These three pass through a disabled GUI, so its controls can still take part in layout
        // and be drawn.
        if (type == kGUIEventRepaint || type == kGUIEventLayout || type == kGUIEventUsed)
            return type;
        return kGUIEventIgnore;
    }
    if (!state->clip.IsMouseInsideClip() && GUITypeHiddenOutsideClip(type))
        return kGUIEventIgnore;
    return type;
}

int32_t GetEventTypeForControl(const GUIEventRecord& event, int32_t controlID)
{
    const GUIGlobalState* state = GetGUIGlobalState();
    const int32_t hot = GetGUIControlRecord()->hotControl;
    // With no hot control there is no mouse capture to honour, so the general filter decides.
    if (state == nullptr || hot == 0)
        return GetEventType(event);
    const int32_t type = event.type;
    if (type >= kGUIEventKeyDown && type <= kGUIEventScrollWheel)
    {
        if (!state->enabled)
            return kGUIEventIgnore;
        // Keys and the scroll wheel (types 4 to 6) still reach the hot and the keyboard control
        // from outside the clip.
        if (!state->clip.IsMouseInsideClip() && controlID != hot && controlID != state->keyboardControl)
            return kGUIEventIgnore;
        return type;
    }
    if (type >= kGUIEventMouseDown && type <= kGUIEventMouseDrag)
    {
        if (!state->enabled)
            return kGUIEventIgnore;
        // Keyboard focus does not count for mouse events (types 0 to 3). With hot control 5 and
        // the mouse outside the clip, a mouse up reaches control 5 as type 1, while control 6 gets
        // 11.
        if (!state->clip.IsMouseInsideClip() && controlID != hot)
            return kGUIEventIgnore;
        return type;
    }
    // While a control is hot, the remaining types, repaint and layout among them, skip both the
    // enabled and the clip test.
    return type;
}

int32_t FindNextKeyboardControl(const std::vector<ControlIDList*>& lists, bool forward)
{
    const size_t count = lists.size();
    if (count == 0)
        return 0;
    // The value count stands for "no list has focus"; the tests against count below rely on it.
    size_t focused = count;
    for (size_t i = 0; i < count; ++i)
        if (lists[i] != nullptr && lists[i]->hasFocus)
        {
            focused = i;
            break;
        }
    if (forward)
    {
        if (focused < count && lists[focused]->nextFocusable != -1)
            return lists[focused]->nextFocusable;
        // From the list after the focused one round to the focused one (the first to the last when none has focus).
        for (size_t step = 1; step <= count; ++step)
        {
            // With three lists and focus in list 1 the order is 2, 0, 1, so the focused list comes
            // last and a lone list wraps to its own first control. Without focus it is 0, 1, 2.
            const size_t i = focused < count ? (focused + step) % count : step - 1;
            if (lists[i] != nullptr && lists[i]->firstFocusable != -1)
                return lists[i]->firstFocusable;
        }
        return 0;
    }
    if (focused < count && lists[focused]->previousFocusable != -1)
        return lists[focused]->previousFocusable;
    for (size_t step = 1; step <= count; ++step)
    {
        // Adding count before subtracting keeps the unsigned index from wrapping below zero: with
        // three lists and focus in list 0 the order is 2, 1, 0.
        const size_t i = focused < count ? (focused + count - step) % count : count - step;
        if (lists[i] != nullptr && lists[i]->lastFocusable != -1)
            return lists[i]->lastFocusable;
    }
    return 0;
}

void CycleKeyboardFocus(const std::vector<ControlIDList*>& lists, bool forward)
{
    // A result of 0 is stored too, which clears the keyboard focus when no list has a focusable
    // control.
    if (GUIGlobalState* state = GetGUIGlobalState())
        state->keyboardControl = FindNextKeyboardControl(lists, forward);
}
