#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define SELF_DEACTIVATOR_FIELDS(FIELD)

// Switches its own game object off when it starts: objects that only serve while a scene is built.
class SelfDeactivator final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SelfDeactivator, SELF_DEACTIVATOR_FIELDS);
    SelfDeactivator() = default;
    ~SelfDeactivator() override;

    void Start();
};
} // namespace Quarn::Game
