#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"

namespace Wobblix
{
#define WOBBLIX_FOLLOWER_FIELDS(FIELD) FIELD(public, scripting::Ref<WobblixBody>, body, )

// Keeps its object over the first point of a soft body (the central point of every layout but the
// grid) every frame, in x and y; its own z stays. Does nothing while the body has no points yet.
class WobblixFollower final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(WobblixFollower, WOBBLIX_FOLLOWER_FIELDS);
    WobblixFollower() = default;
    ~WobblixFollower() override;

    void Update();
};
} // namespace Wobblix
