// The dungeon kit's components and data assets as the player stores them: written into a data
// folder, loaded by the running player, with their fields back as written.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/DungeonFlow.h"
#include "Scripts/Kits/Tessik/KeyCatalog.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace tessiktest
{
namespace
{
using scripting::MakeRef;
using scripting::Ref;
using namespace Tessik;

// Supplies the assembly and namespace that go with each class name below when a script is stored.
const scripting::ScriptLibrary& kKit = FsmStoredNames::kDungeonKit;

// Creates a stored object of the named class, registers it under the name Resources::Load will ask
// for, and returns its live instance for the caller to fill in. The result is null if creation
// fails or if the instance is not a T, so callers check it before use.
template<class T>
T* AddAsset(DataFolderWriter& data, const char* className, const char* resourceName)
{
    ScriptBehaviour* object = data.AddScriptableObject(kKit.assembly, kKit.nameSpace, className);
    // A fatal assertion needs a function returning void, so the failure is only recorded here and
    // the test below it does the leaving.
    EXPECT_NE(object, nullptr) << data.GetError();
    if (object == nullptr)
        return nullptr;
    // A failed registration is recorded too, but the instance is still returned.
    EXPECT_TRUE(data.AddResource(resourceName, object)) << data.GetError();
    return dynamic_cast<T*>(object->GetInstance());
}

TEST(TessikStored, TilesDoorwaysAndDataAssetsLoadWithTheirFields)
{
    SceneHarness harness;
    // The assertions inside this lambda leave only the lambda. The test itself goes on to the
    // check of Start's result.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& room = scene.AddGameObject("Room");
        Component* tile = scene.AddScript(room, kKit.assembly, kKit.nameSpace, "Tile");
        ASSERT_NE(tile, nullptr) << scene.GetError();
        // The two flags get opposite values, so a mix-up between them would show after loading.
        EXPECT_TRUE(scene.SetScriptField(*tile, "RotationAllowed", false)) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*tile, "RepeatsAllowed", true)) << scene.GetError();
        Component* doorway = scene.AddScript(scene.AddGameObject("Opening", &room), kKit.assembly, kKit.nameSpace, "Doorway");
        ASSERT_NE(doorway, nullptr) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*doorway, "Socket", int32_t(3))) << scene.GetError();
        // Script fields are set through a general value, so the vector is boxed first.
        EXPECT_TRUE(scene.SetScriptField(*doorway, "Size", scripting::Storage<QuarnEngine::Vector2>::Box(QuarnEngine::Vector2(2.0f, 3.0f))))
            << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*doorway, "OptionalId", scripting::Value(MakeRef<OptionalInt32>(7)))) << scene.GetError();
        // A doorway stored without the record, and one with a record holding no value.
        scene.AddScript(scene.AddGameObject("Plain opening", &room), kKit.assembly, kKit.nameSpace, "Doorway");
        Component* cleared = scene.AddScript(scene.AddGameObject("Cleared opening", &room), kKit.assembly, kKit.nameSpace, "Doorway");
        ASSERT_NE(cleared, nullptr) << scene.GetError();
        Ref<OptionalInt32> empty = MakeRef<OptionalInt32>();
        // The record has a number but was made without one, so it still counts as empty.
        // HasOptionalId must not be misled by the 9.
        empty->Value = 9;
        EXPECT_TRUE(scene.SetScriptField(*cleared, "OptionalId", scripting::Value(empty))) << scene.GetError();

        DungeonFlow* flow = AddAsset<DungeonFlow>(data, "DungeonFlow", "tessik flow");
        ASSERT_NE(flow, nullptr);
        flow->Length = MakeRef<IntSpan>(3, 4);
        // Quarters and halves are exact in binary floating point, which is why the loaded values
        // can be compared with EXPECT_EQ rather than a tolerance.
        flow->DoorwayConnectionChance = 0.25f;
        Ref<FlowLine> line = MakeRef<FlowLine>();
        // A single line of length 1 spans the whole flow, so the lookup at 0.5 further down has to
        // find it.
        line->Length = 1.0f;
        flow->Lines->Add(line);
        Ref<FlowNode> goal = MakeRef<FlowNode>();
        goal->NodeType = NodeType::Goal;
        goal->Position = 1.0f;
        goal->Label = "Vault";
        flow->Nodes->Add(goal);
        Ref<TileInjectionRule> rule = MakeRef<TileInjectionRule>();
        rule->Required = true;
        rule->PathDepthRange = MakeRef<FloatSpan>(0.25f, 0.5f);
        flow->TileInjectionRules->Add(rule);

        KeyCatalog* catalog = AddAsset<KeyCatalog>(data, "KeyCatalog", "tessik keys");
        ASSERT_NE(catalog, nullptr);
        // The id is 4 although this is the only key, so looking up by id cannot be confused with
        // looking up by position.
        Ref<KeyDefinition> key = MakeRef<KeyDefinition>(4);
        key->Name = "Brass";
        key->Colour = QuarnEngine::Color(0.5f, 0.25f, 0.0f, 1.0f);
        key->SpawnCount = MakeRef<IntSpan>(1, 3);
        catalog->GetKeyList()->Add(key);
    })) << harness.GetError();
    harness.StepFrame();
    // A load problem that only reaches the log would otherwise pass unnoticed if the fields
    // checked below happened to be right.
    EXPECT_TRUE(harness.Log().CheckErrors());

    const Ref<QuarnEngine::GameObject> room = QuarnEngine::GameObject::Find("Room");
    ASSERT_TRUE(room);
    const Ref<Tile> tile = room->GetComponent<Tile>();
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->RotationAllowed);
    EXPECT_TRUE(tile->RepeatsAllowed);
    // Visible was not written above, so this checks the value a tile has without it.
    EXPECT_TRUE(tile->get_Visible());
    const Ref<QuarnEngine::GameObject> opening = QuarnEngine::GameObject::Find("Opening");
    ASSERT_TRUE(opening);
    const Ref<Doorway> doorway = opening->GetComponent<Doorway>();
    ASSERT_TRUE(doorway);
    EXPECT_EQ(doorway->Socket, 3);
    EXPECT_EQ(doorway->Size.x, 2.0f);
    EXPECT_EQ(doorway->Size.y, 3.0f);
    // No door prefabs were written either; the field must come back as an empty list, not as null.
    ASSERT_TRUE(doorway->DoorPrefabs);
    EXPECT_EQ(doorway->DoorPrefabs->Count(), 0);
    EXPECT_TRUE(doorway->HasOptionalId());
    EXPECT_EQ(doorway->get_OptionalId(), std::optional<int32_t>(7));
    // A missing record and an empty one must look the same to a caller.
    for (const char* name : {"Plain opening", "Cleared opening"})
    {
        const Ref<QuarnEngine::GameObject> other = QuarnEngine::GameObject::Find(name);
        ASSERT_TRUE(other) << name;
        ASSERT_TRUE(other->GetComponent<Doorway>()) << name;
        EXPECT_FALSE(other->GetComponent<Doorway>()->HasOptionalId()) << name;
    }

    // Load hands back a general object, so the result is cast and then checked before any field is
    // read.
    const Ref<DungeonFlow> flow = scripting::RefCast<DungeonFlow>(QuarnEngine::Resources::Load("tessik flow"));
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->Length->Min, 3);
    EXPECT_EQ(flow->Length->Max, 4);
    EXPECT_EQ(flow->DoorwayConnectionChance, 0.25f);
    ASSERT_EQ(flow->Nodes->Count(), 1);
    EXPECT_EQ(flow->Nodes->Get(0)->NodeType, NodeType::Goal);
    EXPECT_EQ(flow->Nodes->Get(0)->Label, "Vault");
    ASSERT_EQ(flow->TileInjectionRules->Count(), 1);
    EXPECT_TRUE(flow->TileInjectionRules->Get(0)->Required);
    EXPECT_EQ(flow->TileInjectionRules->Get(0)->PathDepthRange->Min, 0.25f);
    // Compares the pointers, so the lookup must return the very object in the list and not an
    // equal copy.
    EXPECT_EQ(flow->GetLineAtPercentage(0.5f).Get(), flow->Lines->Get(0).Get());

    const Ref<KeyCatalog> catalog = scripting::RefCast<KeyCatalog>(QuarnEngine::Resources::Load("tessik keys"));
    ASSERT_TRUE(catalog);
    // A loaded catalog has no view yet; its list answers at once.
    EXPECT_FALSE(catalog->get_Keys());
    const Ref<KeyDefinition> key = catalog->GetKeyById(4);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Name, "Brass");
    EXPECT_EQ(key->Colour.g, 0.25f);
    EXPECT_EQ(key->SpawnCount->Max, 3);
    // One past the id in use, 4 + 1. Counting the keys instead would give 2.
    EXPECT_EQ(catalog->NextFreeId(), 5);
    harness.Stop();
}
} // namespace
} // namespace tessiktest
