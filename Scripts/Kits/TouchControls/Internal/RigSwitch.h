#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2::Internal
{
// A named boolean that designers define on a rig and game code reads and sets at run time.
class RigSwitch : public scripting::ScriptObject
{
public:
    RigSwitch() = default;
    explicit RigSwitch(std::string switchName) : name(std::move(switchName)) {}

    bool GetState() const { return state; }
    void SetState(bool value) { state = value; }
    // Flips the state and returns the new one.
    bool Toggle() { return state = !state; }
    void Reset() { state = defaultState; }

    std::string name;
    bool defaultState = false;
    bool state = false;
};
} // namespace Ruskel2::Internal
