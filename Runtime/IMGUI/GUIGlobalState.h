#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Math/ColorRGBAf.h"

class ControlIDList;
struct GUIEventRecord;

// The control that holds the mouse, and the next control ID to hand out; one for the process, kept
// from its first request until shutdown.
struct GUIControlRecord
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0; // 0: none
};

// The one native record of the immediate-mode GUI. Script code reaches it through the bindings of
// QuarnEngine.GUI, QuarnEngine.GUIUtility and QuarnEngine.Event. Colours, enabled, changed and depth
// start fresh for every owner pass; keyboardControl is loaded from and saved back to the dispatcher's
// copy around every event. Main thread only, no locks.
struct GUIGlobalState
{
    int32_t keyboardControl = 0; // 0: none
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = true;
    bool changed = false;
    int32_t depth = 0;
    // The tooltips of the control under the mouse and of the one with keyboard focus; they live until
    // the end of the owner pass.
    std::optional<std::u16string> mouseTooltip;
    std::optional<std::u16string> keyboardTooltip;
    // The control-ID list of the owner whose GUI code runs; null outside owner passes.
    ControlIDList* ownerIDs = nullptr;
    GUIClipStack clip;
    bool mouseUsed = false;
    GUIControlRecord* controlRecord = nullptr;
    GUIEventRecord* currentEvent = nullptr;
    bool ownsCurrentEvent = true;
    int32_t ownerPassDepth = 0;
};

void CreateGUIGlobalState();
void DestroyGUIGlobalState();
// Null before CreateGUIGlobalState and after DestroyGUIGlobalState.
GUIGlobalState* GetGUIGlobalState();
// Made on first request.
GUIControlRecord* GetGUIControlRecord();

// One owner's GUI code: colours white, enabled, unchanged, depth 1, the list's pass begun.
void BeginOwnerPass(ControlIDList* list);
// Frees both tooltips.
void EndOwnerPass();
// Runs the script side's per-event reset (which makes its master event's record current), then copies
// the event into the current event.
void SetEvent(const GUIEventRecord& event);
// Makes the record the current event (not owned); an owned current event is freed first.
void SetNativeEvent(GUIEventRecord* record);

// The owner's next control ID; outside owner passes the next number of the shared counter, with no
// bookkeeping.
int32_t GetControlID(int32_t hint, int32_t focusType);
int32_t GetControlIDWithRect(int32_t hint, int32_t focusType, const Rectf& rect);

// The event's type as controls see it: a disabled GUI and a mouse outside the top clip hide events.
int32_t GetEventType(const GUIEventRecord& event);
// The same for one control, which still sees what it holds the mouse or keyboard for.
int32_t GetEventTypeForControl(const GUIEventRecord& event, int32_t controlID);

// The keyboard control Tab (forward) or Shift-Tab reaches over the owners' lists in pass order; 0 for
// none. CycleKeyboardFocus stores it.
int32_t FindNextKeyboardControl(const std::vector<ControlIDList*>& lists, bool forward);
void CycleKeyboardFocus(const std::vector<ControlIDList*>& lists, bool forward);

