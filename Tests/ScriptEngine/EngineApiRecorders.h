#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Natives standing in for the script API's device, display, level-loading, keyboard, line-drawing,
// layer, bundle, gizmo and cursor members, registered under the full registration strings before any wrapper
// resolves them: the display, iOS and gizmo natives come with later work, and the others answer from the
// device or the engine's state, which the tests set here instead. Each call is written to `calls`
// as one line.
struct EngineApiRecord
{
    std::vector<std::string> calls;
    int32_t platform = 8;
    // Layer names NameToLayer knows; any other name is -1.
    std::map<std::string, int32_t> layers;
    int32_t notificationCount = 0;
    int32_t relativeMouseDisplay = 0;
    // The cursor the phone platforms do not have: its visibility and lock state as last set.
    bool cursorVisible = true;
    int32_t cursorLockState = 0;
};

// Registers the stand-ins once per program; the record is cleared by ResetEngineApiRecord.
void RegisterEngineApiRecorders();
EngineApiRecord& EngineApiRecorded();
void ResetEngineApiRecord();
