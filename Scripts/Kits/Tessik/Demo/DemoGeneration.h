#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/DungeonGenerator.h"

// The demo scene's components that drive generation: a tile injector and the generation-info panel.
// Each names the runtime dungeon it works on in its first field.
namespace Tessik
{
class RuntimeDungeon;

#define TESSIK_DEMO_TILE_INJECTOR_FIELDS(FIELD)                     \
    FIELD(public, scripting::Ref<RuntimeDungeon>, Dungeon, )        \
    FIELD(public, scripting::Ref<Tessik::TileSet>, TileSet, )             \
    FIELD(public, float, PathDepth, 0.0f)                           \
    FIELD(public, float, BranchDepth, 0.0f)                         \
    FIELD(public, bool, OnMainPath, false)                          \
    FIELD(private, scripting::Ref<TileInjectionHandler>, injector, )

// Asks Dungeon's generator, before every layout, for one tile of TileSet at the given normalized depths,
// on the main path or on a branch; the tile is welcome, not required.
class DemoTileInjector final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoTileInjector, TESSIK_DEMO_TILE_INJECTOR_FIELDS);
    DemoTileInjector() = default;
    ~DemoTileInjector() override;

    void Start();
    void OnDestroy();
    void InjectTiles(scripting::Ref<System::Random> random, scripting::Ref<TileInjectionRequestList>& requests);
};

#define TESSIK_DEMO_GENERATION_INFO_FIELDS(FIELD)                      \
    FIELD(private, scripting::Ref<RuntimeDungeon>, dungeon, )          \
    FIELD(public, bool, ShowInfo, true)                                \
    FIELD(public, float, RepeatDelay, 0.1f)                            \
    FIELD(private, std::string, text, )                                \
    FIELD(private, float, timer, 0.0f)                                 \
    FIELD(private, bool, repeating, false)                             \
    FIELD(private, bool, keyHeld, false)                               \
    FIELD(private, scripting::Ref<GenerationStatusHandler>, listener, )

// The panel of the last generation's seed, step times, tile counts and retries. It finds the runtime
// dungeon on its object or below, generates at start, again on "r" and, while "r" is held, once every
// RepeatDelay seconds after a first RepeatDelay; "f1" shows and hides the panel.
class DemoGenerationInfo final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DemoGenerationInfo, TESSIK_DEMO_GENERATION_INFO_FIELDS);
    static constexpr int32_t kGenerateKey = 114; // r
    static constexpr int32_t kToggleKey = 282;   // f1

    DemoGenerationInfo() = default;
    ~DemoGenerationInfo() override;

    void Start();
    void Update();
    void OnGUI();
    void OnDestroy();
    void OnStatusChanged(scripting::Ref<DungeonGenerator> generator, int32_t status);

    // The runtime dungeon on this object or below, looked up on first use.
    const scripting::Ref<RuntimeDungeon>& GetDungeon();
    const std::string& GetText() const { return text; }

private:
    void Generate();
};
} // namespace Tessik
