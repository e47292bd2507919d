#pragma once
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"

namespace Tessik
{
#define TESSIK_RUNTIME_DUNGEON_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<DungeonGenerator>, Generator, scripting::MakeRef<DungeonGenerator>()) \
    FIELD(public, bool, GenerateOnStart, true)

// Puts a dungeon generator into a scene; its settings are stored with the component. Generates when
// the component starts unless told not to. Menu: "Tessik/Runtime Dungeon".
class RuntimeDungeon : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RuntimeDungeon, TESSIK_RUNTIME_DUNGEON_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Runtime Dungeon";
    RuntimeDungeon() = default;
    ~RuntimeDungeon() override;

    void Start();
};
} // namespace Tessik
