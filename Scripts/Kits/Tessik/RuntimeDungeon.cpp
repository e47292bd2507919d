/*
 * Runs the component's own dungeon generator once when the component starts, if GenerateOnStart is
 * set.
 */
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"

namespace Tessik
{
RuntimeDungeon::~RuntimeDungeon() = default;

void RuntimeDungeon::Start()
{
    // With the flag off nothing is generated here; other code can call Generate on the public
    // Generator when it wants a dungeon.
    if (GenerateOnStart)
        Generator->Generate();
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::RuntimeDungeon, Tessik::kTessikLibrary, "RuntimeDungeon", TESSIK_RUNTIME_DUNGEON_FIELDS)
{
    using Tessik::RuntimeDungeon;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(RuntimeDungeon::kComponentMenuPath);
    c.Method<&RuntimeDungeon::Start>("Start");
}
