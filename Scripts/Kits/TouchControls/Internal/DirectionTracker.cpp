/*
 * Keeps one direction per frame beside the previous frame's, and an anchor that ignores small
 * turns. BeginFrame copies the current values into the previous ones, and SetDir compares the new
 * direction with those copies, so it has to run second. In a frame without SetDir the direction
 * simply carries over.
 */
#include "Scripts/Kits/TouchControls/Internal/DirectionTracker.h"

#include <cstdlib>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"

namespace Ruskel2::Internal
{
void DirectionTracker::Reset()
{
    dir = prevDir = anchorDir = prevAnchorDir = DirectionCode::None;
}

void DirectionTracker::BeginFrame()
{
    prevDir = dir;
    prevAnchorDir = anchorDir;
}

void DirectionTracker::SetDir(DirectionCode d, DirectionChangeMode mode)
{
    dir = d;
    if (d == prevDir)
        return;
    // Comes before the mode test, so presses and releases move the anchor even in mode Never.
    if (d == DirectionCode::None || prevDir == DirectionCode::None)
    {
        anchorDir = d;
        return;
    }
    if (mode == DirectionChangeMode::Never)
        return;
    // Measured from the anchor, so small turns add up: with Over90, two 45 degree turns the same
    // way reach 90 and move it.
    const int32_t turn = std::abs(KitMath::DirectionDifference(prevAnchorDir, d));
    const int32_t limit = mode == DirectionChangeMode::Over90 ? 90 : mode == DirectionChangeMode::Over135 ? 135 : 180;
    if (turn >= limit)
        anchorDir = d;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::DirectionTracker, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "DirectionTracker")
{
    using Ruskel2::Internal::DirectionTracker;
    c.Field("dir", &DirectionTracker::dir);
    c.Field("prevDir", &DirectionTracker::prevDir);
    c.Field("anchorDir", &DirectionTracker::anchorDir);
    c.Field("prevAnchorDir", &DirectionTracker::prevAnchorDir);
    c.Method<&DirectionTracker::JustPressed>("JustPressed");
    c.Method<&DirectionTracker::JustReleased>("JustReleased");
}
