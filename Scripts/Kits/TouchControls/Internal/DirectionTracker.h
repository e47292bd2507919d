#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"

namespace Ruskel2::Internal
{
// A direction per frame, the previous frame's, and an anchor direction that follows only turns as
// large as the change mode asks (and every press from or release to None). Call BeginFrame, then
// SetDir, once per frame.
class DirectionTracker : public scripting::ScriptObject
{
public:
    void Reset();
    DirectionCode GetDir() const { return dir; }
    DirectionCode GetPrevDir() const { return prevDir; }
    DirectionCode GetAnchorDir() const { return anchorDir; }
    DirectionCode GetPrevAnchorDir() const { return prevAnchorDir; }
    bool JustPressed(DirectionCode d) const { return dir == d && prevDir != d; }
    bool JustReleased(DirectionCode d) const { return prevDir == d && dir != d; }
    void BeginFrame();
    void SetDir(DirectionCode d, DirectionChangeMode mode);

    DirectionCode dir = DirectionCode::None;
    DirectionCode prevDir = DirectionCode::None;
    DirectionCode anchorDir = DirectionCode::None;
    DirectionCode prevAnchorDir = DirectionCode::None;
};
} // namespace Ruskel2::Internal
