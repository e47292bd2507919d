#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Math/Rectf.h"

// Focus types a control asks its ID with: 0 plain, 1 keyboard (reached with Tab), 2 passive. Types 1
// and 3 or more are keyboard-focusable.
constexpr int32_t kFocusTypePlain = 0;
constexpr int32_t kFocusTypeKeyboard = 1;
constexpr int32_t kFocusTypePassive = 2;

struct ControlIDEntry
{
    int32_t hint = 0;
    int32_t id = 0;
    bool focusable = false;
    Rectf rect{-1.0f, -1.0f, -1.0f, -1.0f}; // (-1, -1, -1, -1) until a rectangle is stored
};

// The control IDs of one GUI owner: the IDs it was handed, in call order, so that a pass that asks in
// the same order with the same hints as the one before gets the same IDs; and the Tab-focus
// bookkeeping of the current pass. Entries are never removed. Main thread only.
class ControlIDList
{
public:
    enum FocusMode : int32_t
    {
        kSearchingFocus = 1, // looking for the focused control
        kFocusSeen = 2,      // the focused control was seen
        kNextFound = 3,      // the control after it was found
    };

    void BeginPass();
    // -1, recording nothing, while the current event is used (type 12).
    int32_t GetID(int32_t hint, int32_t focusType);
    // GetID, then the rectangle is stored for a focusable control outside layout and used events.
    int32_t GetIDWithRect(int32_t hint, int32_t focusType, const Rectf& rect);

    int32_t focusMode = kSearchingFocus;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t previousFocusable = -1;
    int32_t nextFocusable = -1;
    bool hasFocus = false; // the keyboard control belongs to this list
    std::vector<ControlIDEntry> entries;
    size_t cursor = 0; // the index after the entry last matched in this pass
};

bool IsKeyboardFocusable(int32_t focusType);
