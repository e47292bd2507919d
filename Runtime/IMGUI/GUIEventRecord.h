#pragma once
#include <cstdint>

#include "Runtime/IMGUI/GUIEventKind.h"

// The native record behind a script-side GUI event (type, mouse position and delta in GUI pixels from
// the top left, button, modifier bits with bit 0 shift, the typed character and key code). It owns its
// command-name text: copies duplicate it, assignment frees the target's first.
struct GUIEventRecord
{
    static constexpr int32_t kInitialType = kGUIEventIgnore;

    int32_t type = kInitialType;
    uint32_t value = 0;
    float mousePosition[2] = {0.0f, 0.0f};
    float delta[2] = {0.0f, 0.0f};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    char* commandName = nullptr;

    GUIEventRecord() = default;
    GUIEventRecord(const GUIEventRecord& other);
    GUIEventRecord& operator=(const GUIEventRecord& other);
    ~GUIEventRecord();

    // Replaces the command name with a copy of the text (null clears it).
    void SetCommandName(const char* text);
};

// Frees the record and its text.
void ReleaseGUIEventRecord(GUIEventRecord* record);
