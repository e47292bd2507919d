#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Tessik
{
class DungeonFlow;

// Checks a dungeon flow before generation and logs what is wrong. Problems that make generation
// impossible (a missing flow, line, node, archetype or tile set, a line without archetypes, a node
// or tile set without tiles) make the flow invalid and end the check; tiles with fewer than two
// doorways and tile entries that can never be chosen are only reported.
class FlowValidator final : public scripting::ScriptObject
{
public:
    explicit FlowValidator(scripting::Ref<DungeonFlow> flow = nullptr);
    ~FlowValidator() override;

    scripting::Ref<DungeonFlow> Flow;

    bool IsValid();
};
} // namespace Tessik
