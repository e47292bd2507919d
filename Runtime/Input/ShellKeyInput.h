#pragma once
#include <cstdint>

#include "Platform/Shell/KeySink.h"

// Hands the shell's hardware keys to the input manager's key state, which Input.GetKey, GetKeyDown
// and GetKeyUp read: the shell numbers keys as the engine does. Each press is seen in a frame of its
// own (InputManager::KeyChanged). Hand it to ShellApplication::SetKeySink.
class ShellKeyInput : public KeySink
{
public:
    void KeyChanged(int32_t code, bool pressed) override;
};
