#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Input/TouchTracking.h"

// The checks the script API's input members make before they read the input state. Each raises
// System.ArgumentException (or QuarnEngine.QuarnException for "Internal error.") as a script
// exception; without an input manager every key reads false.

enum KeyQuery
{
    kKeyQueryHeldOrDown, // GetKey: held, or went down this frame
    kKeyQueryDown,
    kKeyQueryUp,
};

// Code 0 is false; a code outside 1 to 569 raises "Invalid KeyCode enum.".
bool ScriptGetKey(int32_t code, KeyQuery query);
// A name not in the key table raises "Input Key named: <name> is unknown".
bool ScriptGetKey(const std::string& name, KeyQuery query);
// A button outside 0 to 6 raises "Invalid mouse button index.".
bool ScriptGetMouseButton(int32_t button, KeyQuery query);
// An index below 0 or not below the touch count raises "Index out of bounds.".
TouchValue ScriptGetTouch(int32_t index);
