#include "Runtime/IMGUI/ControlIDList.h"

#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Runtime/IMGUI/GUIGlobalState.h"

bool IsKeyboardFocusable(int32_t focusType) { return focusType == kFocusTypeKeyboard || focusType >= 3; }

void ControlIDList::BeginPass()
{
    cursor = 0;
    focusMode = kSearchingFocus;
    firstFocusable = -1;
    lastFocusable = -1;
    previousFocusable = -1;
    nextFocusable = -1;
    hasFocus = false;
}

int32_t ControlIDList::GetID(int32_t hint, int32_t focusType)
{
    GUIGlobalState* state = GetGUIGlobalState();
    const int32_t eventType = state != nullptr && state->currentEvent != nullptr ? state->currentEvent->type : kGUIEventIgnore;
    if (eventType == kGUIEventUsed)
        return -1;
    const bool focusable = IsKeyboardFocusable(focusType);

    int32_t id = 0;
    for (size_t i = cursor; i < entries.size(); ++i)
    {
        if (entries[i].hint != hint)
            continue;
        cursor = i + 1;
        id = entries[i].id;
        break;
    }
    if (id == 0)
    {
        GUIControlRecord* record = GetGUIControlRecord();
        ControlIDEntry entry;
        entry.hint = hint;
        entry.id = record->nextControlID++;
        entry.focusable = focusable;
        entries.push_back(entry);
        cursor = entries.size();
        id = entry.id;
    }

    if (eventType == kGUIEventKeyDown && state != nullptr && state->enabled && focusable)
    {
        if (focusMode == kFocusSeen)
        {
            nextFocusable = id;
            focusMode = kNextFound;
        }
        else if (focusMode == kSearchingFocus)
        {
            if (firstFocusable == -1)
                firstFocusable = id;
            if (id == state->keyboardControl)
            {
                focusMode = kFocusSeen;
                hasFocus = true;
            }
            else
                previousFocusable = id;
        }
        lastFocusable = id;
    }
    return id;
}

int32_t ControlIDList::GetIDWithRect(int32_t hint, int32_t focusType, const Rectf& rect)
{
    const int32_t id = GetID(hint, focusType);
    GUIGlobalState* state = GetGUIGlobalState();
    const int32_t eventType = state != nullptr && state->currentEvent != nullptr ? state->currentEvent->type : kGUIEventIgnore;
    if (IsKeyboardFocusable(focusType) && eventType != kGUIEventLayout && eventType != kGUIEventUsed && cursor > 0 &&
        cursor <= entries.size())
        entries[cursor - 1].rect = rect;
    return id;
}
