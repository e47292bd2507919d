/*
 * Checks what a script passes in, then answers from the input manager's key sets or the active
 * touches. Both key overloads and the mouse button check end in QueryKey, so held, down and up are
 * told apart in one place.
 */
#include "Runtime/Input/InputScriptChecks.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Input/InputManager.h"

namespace
{
bool QueryKey(int32_t code, KeyQuery query)
{
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return false;
    switch (query)
    {
        case kKeyQueryDown: return input->GetKeyDown(code);
        case kKeyQueryUp: return input->GetKeyUp(code);
        default: return input->IsKeyHeldOrDown(code);
    }
}
}

bool ScriptGetKey(int32_t code, KeyQuery query)
{
    // Tested ahead of the range check, which would otherwise raise for 0.
    if (code == 0)
        return false;
    if (code < 1 || code >= kKeyCodeCount)
        throw System::ArgumentException("Invalid KeyCode enum.");
    return QueryKey(code, query);
}

bool ScriptGetKey(const std::string& name, KeyQuery query)
{
    const int32_t code = KeyCodeFromName(name);
    if (code == 0)
        throw System::ArgumentException("Input Key named: " + name + " is unknown");
    return QueryKey(code, query);
}

bool ScriptGetMouseButton(int32_t button, KeyQuery query)
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and is refused just
    // as 7 is.
    if (static_cast<uint32_t>(button) >= static_cast<uint32_t>(kMouseButtonCount))
        throw System::ArgumentException("Invalid mouse button index.");
    return QueryKey(kKeyMouse0 + button, query);
}

TouchValue ScriptGetTouch(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= GetActiveTouchCount())
        throw System::ArgumentException("Index out of bounds.");
    TouchValue touch;
    if (!GetActiveTouch(index, touch))
        throw QuarnEngine::QuarnException("Internal error.");
    return touch;
}
