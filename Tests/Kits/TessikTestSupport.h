#pragma once
// Scenes for the dungeon kit's tests: a running player, tile prefabs built in code, a random source
// of a fixed seed, and the kit's components joined the way the generator joins them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"
#include "Tests/Harness/SceneHarness.h"

namespace tessiktest
{
// One doorway of a test prefab: where it sits in the prefab and which way it faces.
struct DoorwaySpec
{
    QuarnEngine::Vector3 position;
    QuarnEngine::Vector3 facing;
    int32_t socket = 0;
};

class TessikSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A prefab stand-in (an object of the scene) with a mesh box of the given size about its origin
    // and the doorways, in order, on children.
    scripting::Ref<QuarnEngine::GameObject> MakeTilePrefab(const std::string& name, QuarnEngine::Vector3 boxSize,
                                                           const std::vector<DoorwaySpec>& doorways);
    // A root with a generated dungeon component.
    scripting::Ref<Tessik::GeneratedDungeon> MakeDungeon(const std::string& name = "Dungeon");
    // A tile placed from the prefab into the dungeon, as the generator places one, and activated.
    // Its bounds are those of the instance moved to the position.
    scripting::Ref<Tessik::TilePlacement> Place(const scripting::Ref<QuarnEngine::GameObject>& prefab,
                                                const scripting::Ref<Tessik::GeneratedDungeon>& dungeon, bool onMainPath,
                                                QuarnEngine::Vector3 position = QuarnEngine::Vector3());
    // A door prefab stand-in.
    scripting::Ref<QuarnEngine::GameObject> MakeDoorPrefab(const std::string& name);

    SceneHarness harness;
    scripting::Ref<System::Random> random = scripting::MakeRef<System::Random>(1234);
    std::vector<scripting::Ref<Tessik::TileTemplate>> templates;
};
} // namespace tessiktest
