#include "Runtime/Input/ShellKeyInput.h"

#include "Runtime/Input/InputManager.h"

void ShellKeyInput::KeyChanged(int32_t code, bool pressed)
{
    // Before the engine has loaded its managers there is no key state to keep.
    if (InputManager* input = GetInputManager())
        input->KeyChanged(code, pressed);
}
