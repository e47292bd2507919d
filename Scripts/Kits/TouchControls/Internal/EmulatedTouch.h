#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/InputTouch.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"

namespace Ruskel2::Internal
{
// One of a rig's eight emulated fingers: its owner starts it, moves it every frame while the finger is
// down and ends it; game code sees it as an ordinary touch. A slot nobody touched for a frame ends by
// itself.
class EmulatedTouch : public scripting::ScriptObject
{
public:
    explicit EmulatedTouch(int32_t slot = 0);

    void Start(QuarnEngine::Vector2 position);
    void Move(QuarnEngine::Vector2 position);
    void End(bool cancel);
    void Reset();
    void Update();
    bool IsStarted() const { return started; }
    // Pressed now or in the previous frame, so the frame of the release counts.
    bool IsActive() const;
    const InputTouch& GetTouch() const { return touch; }
    TouchState& GetTouchState() { return *touchState; }

    int32_t fingerId = 0;

private:
    void RefreshRecord();

    scripting::Ref<TouchState> touchState;
    InputTouch touch;
    bool started = false;
    bool touchedThisFrame = false;
};
} // namespace Ruskel2::Internal
