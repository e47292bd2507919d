// The dungeon kit's demo components in a running scene: the sliding and the locked doors, key pickups,
// spawn points and colouring, the screen messages, the spinning pickups, the generation-info panel with
// its key repeat, the tile injector and the player controller on a character controller whose natives
// the tests answer here.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Demo/DemoDoors.h"
#include "Scripts/Kits/Tessik/Demo/DemoGeneration.h"
#include "Scripts/Kits/Tessik/Demo/DemoKeys.h"
#include "Scripts/Kits/Tessik/Demo/DemoMotion.h"
#include "Scripts/Kits/Tessik/Demo/DemoPlayerController.h"
#include "Scripts/Kits/Tessik/Demo/DemoScreenMessages.h"
#include "Scripts/Kits/Tessik/Demo/DemoTexts.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/Internal/KitText.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"
#include "GUIPassTestSupport.h"
#include "Tests/Harness/FakeModules.h"
#include "TessikGeneratorSupport.h"

namespace tessikgen
{
namespace
{
using QuarnEngine::Vector3;

// Recording natives in the place of the character controller's own, over a stand-in controller: every
// move is noted with the controller's instance ID, and the ground is where the test says.
struct ControllerNatives
{
    struct Move
    {
        int32_t controller;
        Vector3 motion;
    };
    // Kept in call order, so after a clear the index matches the frame as long as the player moves
    // once a frame.
    std::vector<Move> moves;
    bool grounded = true;
};
// The natives are plain functions with no context argument, so they reach the running test's
// recorder through this pointer. It points at a fixture member and must be null whenever no
// fixture is set up.
ControllerNatives* g_ControllerNatives = nullptr;

// The motion arrives by pointer and is copied into the record, so a test can still read it after
// the caller's vector is gone. The wrapper's instance ID tells which controller was moved. The
// player's transform is left alone, so walking never changes its position in these tests.
int32_t DemoTestControllerMove(scripting::ScriptObject* self, const Vector3f* motion)
{
    if (g_ControllerNatives != nullptr)
        g_ControllerNatives->moves.push_back({GetWrapperInstanceID(self), Vector3(motion->x, motion->y, motion->z)});
    return 0;
}

// Booleans cross the controller's natives as int32_t.
int32_t DemoTestControllerIsGrounded(scripting::ScriptObject*) { return g_ControllerNatives == nullptr || g_ControllerNatives->grounded ? 1 : 0; }

// The phone draws no cursor, so its natives keep nothing: these keep what the player asks for.
struct CursorState
{
    bool visible = true;
    int32_t lockState = 0;
};
// Lives for the whole process, so SetUp puts it back to a visible, unlocked cursor before each
// test.
CursorState g_Cursor;
bool DemoTestCursorGetVisible() { return g_Cursor.visible; }
void DemoTestCursorSetVisible(bool visible) { g_Cursor.visible = visible; }
int32_t DemoTestCursorGetLockState() { return g_Cursor.lockState; }
// The lock mode is held as the plain integer the enum crosses with; tests read it back through
// Cursor::get_lockState as a CursorLockMode.
void DemoTestCursorSetLockState(int32_t state) { g_Cursor.lockState = state; }

::GameObject& NativeOf(const GameObjectRef& object) { return *static_cast<::GameObject*>(GetWrapperCachedPtr(object.Get())); }

// The script object of a 3D collider stand-in on the object, as trigger messages hand it over.
Ref<QuarnEngine::Collider> ColliderOn(const GameObjectRef& object)
{
    Component* standIn = HarnessFakes::AddStandIn(NativeOf(object), "Collider");
    return standIn != nullptr ? scripting::RefCast<QuarnEngine::Collider>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(standIn)))
                              : nullptr;
}

// Fixture for the components that need no live player: it answers the controller and cursor
// natives itself and keeps one message component in the scene. Tests call the trigger methods
// directly and step frames in between, so no physics has to run.
class TessikDemoTest : public GeneratorSceneTest
{
protected:
    void SetUp() override
    {
        // The base goes first and is torn down last; the fakes and the recorder pointer are set up
        // on top of it and go away before it.
        GeneratorSceneTest::SetUp();
        fakes = std::make_unique<HarnessFakes>();
        g_ControllerNatives = &controllerNatives;
        scripting::RegisterInternalCall("QuarnEngine.CharacterController::INTERNAL_CALL_Move", &DemoTestControllerMove);
        scripting::RegisterInternalCall("QuarnEngine.CharacterController::get_isGrounded", &DemoTestControllerIsGrounded);
        g_Cursor = CursorState();
        scripting::RegisterInternalCall("QuarnEngine.Cursor::get_visible()", &DemoTestCursorGetVisible);
        scripting::RegisterInternalCall("QuarnEngine.Cursor::set_visible(System.Boolean)", &DemoTestCursorSetVisible);
        scripting::RegisterInternalCall("QuarnEngine.Cursor::get_lockState()", &DemoTestCursorGetLockState);
        scripting::RegisterInternalCall("QuarnEngine.Cursor::set_lockState(QuarnEngine.CursorLockMode)", &DemoTestCursorSetLockState);
        // Doors and keys report through this component, so it has to exist before a test triggers
        // them. With a Duration of 0 the messages never expire, and a test can compare the whole
        // list after any number of frames.
        messages = QuarnEngine::GameObject::New("Messages")->AddComponent<Tessik::DemoScreenMessages>();
        messages->Duration = 0.0f;
    }
    void TearDown() override
    {
        // The recorder dies with the fixture. With the pointer null, a late move is dropped and
        // the ground check answers yes, so neither native touches a dead object.
        g_ControllerNatives = nullptr;
        fakes.reset();
        GeneratorSceneTest::TearDown();
    }

    std::vector<std::string> MessageTexts() const
    {
        // Copies the texts in the order they were added, oldest first, which is the reverse of the
        // order they are drawn in.
        std::vector<std::string> texts;
        for (const Tessik::DemoScreenMessages::Message& message : messages->GetMessages())
            texts.push_back(message.text);
        return texts;
    }
    // A player that opens doors and carries keys; its controller component stays switched off.
    GameObjectRef MakePlayer()
    {
        GameObjectRef player = QuarnEngine::GameObject::New("Player");
        // Switched off right after it is added, before any frame runs, so it does not drive
        // cameras, cursor or movement in tests that only need the object to count as a player.
        player->AddComponent<Tessik::DemoPlayerController>()->set_enabled(false);
        player->AddComponent<Tessik::DemoKeyInventory>();
        return player;
    }
    static Ref<Tessik::KeyCatalog> MakeCatalog()
    {
        Ref<Tessik::KeyCatalog> catalog = Tessik::KeyCatalog::Create();
        // The name is what GetKeyByName looks up and what appears in the messages, as in "Picked
        // up the Red key".
        catalog->CreateKey()->set_Name("Red");
        return catalog;
    }

    std::unique_ptr<HarnessFakes> fakes;
    ControllerNatives controllerNatives;
    Ref<Tessik::DemoScreenMessages> messages;
};

// The leaf hangs under the frame at local (1, 0, 0) and slides up 2.5 at full progress. Progress
// changes by 3 a second, which is 0.06 in a frame of 0.02 s, and the same rate applies both ways.
TEST_F(TessikDemoTest, ASlidingDoorOpensForThePlayerAndTurnsBackFromWhereItIsWhenLeftHalfway)
{
    GameObjectRef frame = QuarnEngine::GameObject::New("Door frame");
    Ref<Tessik::PlacedDoor> placed = frame->AddComponent<Tessik::PlacedDoor>();
    GameObjectRef leaf = QuarnEngine::GameObject::New("Leaf");
    leaf->get_transform()->SetParent(frame->get_transform());
    leaf->get_transform()->set_localPosition(Vector3(1, 0, 0));
    Ref<Tessik::DemoDoor> door = frame->AddComponent<Tessik::DemoDoor>();
    door->DoorObject = leaf;
    // One frame lets the door and the placed door start before the first trigger reaches them.
    harness.StepFrame();
    const Ref<QuarnEngine::Collider> player = ColliderOn(MakePlayer());
    const Ref<QuarnEngine::Collider> stranger = ColliderOn(QuarnEngine::GameObject::New("Stranger"));

    // The stranger has a collider but none of the player's components. The three frames after it
    // would show a leaf that had begun to slide.
    door->OnTriggerEnter(stranger);
    harness.StepFrames(3);
    EXPECT_EQ(door->GetState(), Tessik::DemoDoor::kClosed) << "only the player opens it";
    EXPECT_EQ(leaf->get_transform()->get_localPosition(), Vector3(1, 0, 0));

    // The state and the placed door's open flag change in the trigger itself, before any frame has
    // moved the leaf.
    door->OnTriggerEnter(player);
    EXPECT_EQ(door->GetState(), Tessik::DemoDoor::kOpening);
    EXPECT_TRUE(placed->get_IsOpen());
    harness.StepFrames(5); // 3 a second: 0.3 of the way
    const float halfway = door->GetProgress();
    EXPECT_NEAR(halfway, 0.3f, 1e-4f);
    // The height follows the progress: 0.3 of 2.5 is 0.75.
    EXPECT_NEAR(leaf->get_transform()->get_localPosition().y, 2.5f * halfway, 1e-4f);

    // Leaving halfway must not jump to fully open first: one frame takes the progress from 0.3 to
    // 0.24.
    door->OnTriggerExit(player);
    harness.StepFrame();
    EXPECT_NEAR(door->GetProgress(), halfway - 0.06f, 1e-4f) << "back from where it stood";
    // The remaining 0.24 needs four frames at 0.06, so ten leave room to spare and show that the
    // progress stops at closed. The placed door's flag is false again by then.
    harness.StepFrames(10);
    EXPECT_EQ(door->GetState(), Tessik::DemoDoor::kClosed);
    EXPECT_FALSE(placed->get_IsOpen());
    EXPECT_EQ(leaf->get_transform()->get_localPosition(), Vector3(1, 0, 0));

    door->OnTriggerEnter(player);
    // Twenty frames would add 1.2, more than the whole way, so the door has to stop at the open
    // state.
    harness.StepFrames(20);
    EXPECT_EQ(door->GetState(), Tessik::DemoDoor::kOpen);
    // The leaf is moved by hand to a place the door would never choose. If the open door still
    // wrote the position every frame, the leaf would be pulled back.
    leaf->get_transform()->set_localPosition(Vector3(7, 7, 7));
    harness.StepFrame();
    EXPECT_EQ(leaf->get_transform()->get_localPosition(), Vector3(7, 7, 7)) << "an open door stands still";
}

// The lock sinks 3 units over OpenDuration. With 0.1 s and frames of 0.02 s that is 0.6 a frame,
// from height 1 down to -2. The messages pile up through the whole test and are compared as one
// list.
TEST_F(TessikDemoTest, KeysArePickedUpAndALockedDoorTakesOneOfThemToSinkOpen)
{
    Ref<Tessik::KeyCatalog> catalog = MakeCatalog();
    const Ref<Tessik::KeyDefinition> red = catalog->GetKeyByName("Red");
    GameObjectRef playerObject = MakePlayer();
    const Ref<QuarnEngine::Collider> player = ColliderOn(playerObject);
    Ref<Tessik::DemoKeyInventory> inventory = playerObject->GetComponent<Tessik::DemoKeyInventory>();

    GameObjectRef lockObject = QuarnEngine::GameObject::New("Lock");
    lockObject->get_transform()->set_position(Vector3(0, 1, 0));
    Ref<Tessik::PlacedDoor> placed = lockObject->AddComponent<Tessik::PlacedDoor>();
    Ref<Tessik::DemoLockedDoor> lock = lockObject->AddComponent<Tessik::DemoLockedDoor>();
    lock->OpenDuration = 0.1f;
    lock->OnKeyAssigned(red, catalog);
    harness.StepFrame();

    lock->OnTriggerEnter(player);
    // Ten frames are 0.2 s, twice the opening time, so a door that had opened without a key would
    // be well down by now.
    harness.StepFrames(10);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"The Red key is needed to open this door"}));
    EXPECT_EQ(lockObject->get_transform()->get_position(), Vector3(0, 1, 0));
    EXPECT_FALSE(placed->get_IsOpen());

    // Two keys lie about; each is taken once and its object goes at the end of the frame.
    for (const char* name : {"Key A", "Key B"})
    {
        GameObjectRef keyObject = QuarnEngine::GameObject::New(name);
        Ref<Tessik::DemoKeyPickup> pickup = keyObject->AddComponent<Tessik::DemoKeyPickup>();
        pickup->OnKeyAssigned(red, catalog);
        // The bystander carries no inventory, so the key has to stay for the player. A pickup that
        // reacted here would leave an extra message in the list checked below, or a missing key in
        // the count.
        pickup->OnTriggerEnter(ColliderOn(QuarnEngine::GameObject::New("Bystander")));
        pickup->OnTriggerEnter(player);
        harness.StepFrame();
        // The script reference is still set, but the object behind it is destroyed. OperatorBool
        // asks about the object, where a plain null check on the reference would not.
        EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(keyObject.Get())));
    }
    EXPECT_EQ(inventory->GetKeyCount(), 2);

    lock->OnTriggerEnter(player);
    // The second trigger comes in the same frame, before the door has moved at all, so the opening
    // must already be marked by the first one. Otherwise the count would drop from 2 to 0.
    lock->OnTriggerEnter(player);
    EXPECT_EQ(inventory->GetKeyCount(), 1) << "a door that is opening takes no second key";
    EXPECT_TRUE(placed->get_IsOpen());
    harness.StepFrames(2);
    // Two frames of 0.02 s are 0.4 of the 0.1 s, so the door stands at 1 - 1.2 = -0.2.
    EXPECT_NEAR(lockObject->get_transform()->get_position().y, 1.0f - 3.0f * 0.4f, 1e-4f);
    // Seven frames in all make 0.14 s, past the end of the opening, and the height must rest at
    // exactly the full 3 units down.
    harness.StepFrames(5);
    EXPECT_FALSE(lock->IsOpening());
    EXPECT_NEAR(lockObject->get_transform()->get_position().y, -2.0f, 1e-4f);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"The Red key is needed to open this door", "Picked up the Red key",
                                                        "Picked up the Red key", "Opened the door with the Red key"}));

    // A finished door opens again with the next key, on from where it stands; without opening time at once.
    lock->OpenDuration = 0.0f;
    // The last key is spent here. The door goes from -2 to -5 in a single frame, so a duration of
    // 0 must give the finished position and not a division by zero.
    lock->OnTriggerEnter(player);
    harness.StepFrame();
    EXPECT_EQ(inventory->GetKeyCount(), 0);
    EXPECT_NEAR(lockObject->get_transform()->get_position().y, -5.0f, 1e-4f);
}

// The tint goes through each renderer's own material: a renderer that was tinted no longer shares the
// prefab's material. (The null graphics device keeps no material colours to read back.)
TEST_F(TessikDemoTest, KeySpawnsMakeTheKeyAndKeyColoursTintWhileTheGameRuns)
{
    Ref<Tessik::KeyCatalog> catalog = MakeCatalog();
    const Ref<Tessik::KeyDefinition> red = catalog->GetKeyByName("Red");
    red->Colour = QuarnEngine::Color(1, 0, 0, 1);
    const Ref<QuarnEngine::Material> shared = QuarnEngine::Material::New(QuarnEngine::Shader::Find("Sprites/Default"));
    GameObjectRef keyPrefab = QuarnEngine::GameObject::New("Key prefab");
    keyPrefab->AddComponent<QuarnEngine::MeshRenderer>()->set_sharedMaterial(shared);
    // Far from the spawn point, so a copy that kept the prefab's own position would be noticed.
    keyPrefab->get_transform()->set_position(Vector3(9, 9, 9));
    red->Prefab = keyPrefab;

    GameObjectRef spot = QuarnEngine::GameObject::New("Spawn spot");
    spot->get_transform()->set_position(Vector3(2, 0, 3));
    Ref<Tessik::DemoKeySpawn> spawn = spot->AddComponent<Tessik::DemoKeySpawn>();
    // Both settings run on the same spawn point and each adds one child, so the newest key is
    // always the last child.
    for (const bool tint : {true, false})
    {
        spawn->TintKey = tint;
        spawn->SpawnKey(red, catalog);
        const Ref<QuarnEngine::Transform> made = spot->get_transform()->GetChild(spot->get_transform()->get_childCount() - 1);
        EXPECT_EQ(made->get_position(), Vector3(2, 0, 3)) << "made at the spawn point";
        EXPECT_EQ(made->get_parent().Get(), spot->get_transform().Get());
        const Ref<QuarnEngine::Material> used = made->GetComponent<QuarnEngine::MeshRenderer>()->get_sharedMaterial();
        // The materials must differ exactly when the tint is on. With it off the key still shares
        // the prefab's material, which also shows that the first, tinted key did not change the
        // prefab's renderer.
        EXPECT_EQ(used.Get() != shared.Get(), tint) << "tint " << tint;
    }

    GameObjectRef lockObject = QuarnEngine::GameObject::New("Lock");
    lockObject->AddComponent<QuarnEngine::MeshRenderer>()->set_sharedMaterial(shared);
    // This component tints its own object as soon as the key is assigned; no frame has to pass.
    lockObject->AddComponent<Tessik::DemoKeyColour>()->OnKeyAssigned(red, catalog);
    EXPECT_NE(lockObject->GetComponent<QuarnEngine::MeshRenderer>()->get_sharedMaterial().Get(), shared.Get());
}

TEST_F(TessikDemoTest, MessagesLastTheirDurationAndStackUpFromTheBottomRightCorner)
{
    // Frames last 0.02 s, so after one, two and three of them the age is 0.02, 0.04 and 0.06. The
    // messages outlive the second frame and are gone after the third.
    messages->Duration = 0.05f;
    // Show writes its value as it is, so braces in it are not taken for a placeholder; only
    // ShowFormat fills them in.
    Tessik::DemoScreenMessages::Show(scripting::Value(std::string("{0} stays as written")));
    Tessik::DemoScreenMessages::ShowFormat("Found {0} keys", {scripting::Value(int32_t(2))});
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"{0} stays as written", "Found 2 keys"}));

    // The GUI pass draws the newest first, lowest, each at its own measured size in the message style.
    EXPECT_EQ(guipasstest::DrawnTextsOfAFrame(harness), (std::vector<std::string>{"Found 2 keys", "{0} stays as written"}))
        << "the newest first, lowest";
    // A fresh style measures both texts. Only the relations between the sizes are checked, since
    // the exact numbers depend on the font.
    const scripting::Ref<QuarnEngine::GUIStyle> measure = scripting::MakeRef<QuarnEngine::GUIStyle>();
    const QuarnEngine::Vector2 newest = measure->CalcSize(scripting::MakeRef<QuarnEngine::GUIContent>(std::string("Found 2 keys")));
    const QuarnEngine::Vector2 oldest = measure->CalcSize(scripting::MakeRef<QuarnEngine::GUIContent>(std::string("{0} stays as written")));
    EXPECT_GT(newest.x, 0.0f);
    EXPECT_GT(oldest.x, newest.x) << "a longer text measures wider";
    EXPECT_EQ(oldest.y, newest.y) << "one line each";

    harness.StepFrame();
    EXPECT_EQ(MessageTexts().size(), 2u) << "still there after the second frame";
    harness.StepFrame();
    EXPECT_TRUE(MessageTexts().empty()) << "0.05 s are up after the third frame";

    messages->Duration = 0.0f;
    messages->Add("Stays");
    // A hundred frames are 2 s, far beyond the 0.05 s used before.
    harness.StepFrames(100);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Stays"})) << "no time at all means no end";
}

// The bob is an offset from the starting height, sin(time * frequency) * amplitude, here at most
// 0.5 either side of 2. It must not add up from frame to frame.
TEST_F(TessikDemoTest, APickupSpinsAboutItsUpAxisAndBobsAlongIt)
{
    GameObjectRef pickup = QuarnEngine::GameObject::New("Pickup");
    pickup->get_transform()->set_position(Vector3(1, 2, 3));
    Ref<Tessik::DemoSpinBob> spin = pickup->AddComponent<Tessik::DemoSpinBob>();
    spin->BobAmplitude = 0.5f;
    spin->BobFrequency = 2.0f;
    for (int frame = 0; frame < 10; ++frame)
    {
        harness.StepFrame();
        // Read after the step, the time is still that of the frame just run, so the test computes
        // with the same value the component used.
        const float bob = std::sin(QuarnEngine::Time::get_time() * 2.0f) * 0.5f;
        EXPECT_NEAR(pickup->get_transform()->get_position().y, 2.0f + bob, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(pickup->get_transform()->get_position().x, 1.0f, 1e-5f);
    }
    // The spin is 90 degrees a second, 1.8 a frame, so 18 degrees after ten frames. That is well
    // under 180, where Angle would start to count back.
    EXPECT_NEAR(QuarnEngine::Quaternion::Angle(pickup->get_transform()->get_rotation(), QuarnEngine::Quaternion::get_identity()),
                10 * 90.0f * 0.02f, 0.01f);
}

TEST_F(TessikDemoTest, TheInfoPanelRegeneratesOnRAndKeepsRepeatingWhileItIsHeld)
{
    FlowParts parts = MakeFlow(3, 3);
    GameObjectRef panelObject = QuarnEngine::GameObject::New("Panel");
    GameObjectRef dungeonObject = QuarnEngine::GameObject::New("Runtime dungeon");
    // The panel is given no dungeon; it has to find the one below it in the hierarchy.
    dungeonObject->get_transform()->SetParent(panelObject->get_transform());
    Ref<Tessik::RuntimeDungeon> dungeon = dungeonObject->AddComponent<Tessik::RuntimeDungeon>();
    // With the dungeon's own start generation off, the one generation counted after the first
    // frame comes from the panel.
    dungeon->GenerateOnStart = false;
    dungeon->Generator->Flow = parts.flow;
    generators.push_back(dungeon->Generator);
    Ref<Tessik::DemoGenerationInfo> panel = panelObject->AddComponent<Tessik::DemoGenerationInfo>();
    harness.StepFrame();
    EXPECT_EQ(dungeon->Generator->GetGenerationNumber(), 1u) << "one at start";
    harness.StepFrame();
    // rfind with position 0 only matches at the beginning, so this checks that the text starts
    // with the seed line for the chosen seed.
    EXPECT_EQ(panel->GetText().rfind(Tessik::FormatText(Tessik::DemoTexts::kSeedLine, dungeon->Generator->get_ChosenSeed()), 0), 0u)
        << panel->GetText();
    EXPECT_NE(panel->GetText().find("Main path tiles: 3"), std::string::npos);

    // Held for 0.4 s: on the press, then after the repeat delay to start repeating, once each delay.
    std::vector<float> heldTimes;
    // The generation number is the only signal used: whenever it changes during a frame, the panel
    // has regenerated in that frame.
    uint32_t seen = dungeon->Generator->GetGenerationNumber();
    harness.SetKey(Tessik::DemoGenerationInfo::kGenerateKey, true);
    for (int frame = 1; frame <= 20; ++frame)
    {
        harness.StepFrame();
        // The press frame counts as time 0, so frame 11 stands for 0.2 s.
        if (dungeon->Generator->GetGenerationNumber() != seen)
            heldTimes.push_back(0.02f * static_cast<float>(frame - 1));
        seen = dungeon->Generator->GetGenerationNumber();
    }
    harness.SetKey(Tessik::DemoGenerationInfo::kGenerateKey, false);
    harness.StepFrames(10);
    // The twenty frames reach up to 0.38 s. The waits are 0.2 s and then 0.1 s, so regenerations
    // fall at about 0, 0.2 and 0.3 s, and a fourth at 0.4 s would come too late.
    ASSERT_EQ(heldTimes.size(), 3u);
    EXPECT_EQ(heldTimes[0], 0.0f);
    // Each wait may take a frame more when the sum of the frame times falls a hair short of the delay.
    EXPECT_GE(heldTimes[1], 0.2f);
    EXPECT_LE(heldTimes[1], 0.24f + 1e-4f);
    EXPECT_GE(heldTimes[2] - heldTimes[1], 0.1f - 1e-4f);
    EXPECT_LE(heldTimes[2] - heldTimes[1], 0.12f + 1e-4f);
    EXPECT_EQ(dungeon->Generator->GetGenerationNumber(), seen) << "nothing after the release";

    // No delay at all repeats once a frame, the press included, and never holds the frame up.
    panel->RepeatDelay = 0.0f;
    harness.SetKey(Tessik::DemoGenerationInfo::kGenerateKey, true);
    harness.StepFrames(4);
    harness.SetKey(Tessik::DemoGenerationInfo::kGenerateKey, false);
    harness.StepFrame();
    // Four held frames give four generations, and the frame after the release adds none.
    EXPECT_EQ(dungeon->Generator->GetGenerationNumber(), seen + 4);

    // The panel shows its text as one label of its automatic layout while the info is on, and nothing once
    // the toggle key switches it off.
    EXPECT_EQ(guipasstest::DrawnTextsOfAFrame(harness), (std::vector<std::string>{panel->GetText()}));
    const scripting::Ref<QuarnEngine::GUILayoutItemGroup> root = guipasstest::LayoutRootOf(panel.Get());
    ASSERT_TRUE(root);
    ASSERT_EQ(root->items.size(), 1u);
    EXPECT_EQ(guipasstest::StyleNameOf(root->items[0]), "label");
    // The key stays down through the next drawn frame too. The info must stay off, so the switch
    // reacts to the press and not to the key being held.
    harness.SetKey(Tessik::DemoGenerationInfo::kToggleKey, true);
    harness.StepFrame();
    EXPECT_FALSE(panel->ShowInfo);
    EXPECT_TRUE(guipasstest::DrawnTextsOfAFrame(harness).empty());
}

// First the injector is called by hand with a list of its own, to see the request it makes; then
// the generator runs with it and without it, to see the effect on the layout.
TEST_F(TessikDemoTest, TheTileInjectorAsksForItsTileBeforeEveryLayout)
{
    FlowParts parts = MakeFlow(4, 4);
    Ref<Tessik::RuntimeDungeon> dungeon = QuarnEngine::GameObject::New("Runtime dungeon")->AddComponent<Tessik::RuntimeDungeon>();
    dungeon->GenerateOnStart = false;
    dungeon->Generator->Flow = parts.flow;
    generators.push_back(dungeon->Generator);
    Ref<Tessik::DemoTileInjector> injector = QuarnEngine::GameObject::New("Injector")->AddComponent<Tessik::DemoTileInjector>();
    injector->Dungeon = dungeon;
    // The goal rooms are borrowed because the layout description names them. An injected one can
    // then be counted next to the one that ends the main path.
    injector->TileSet = parts.goalSet;
    injector->PathDepth = 0.5f;
    injector->OnMainPath = true;
    // The injector gets its frame to start in and join the generator's handlers before anything is
    // generated.
    harness.StepFrame();
    Ref<Tessik::TileInjectionRequestList> requests = Tessik::TileInjectionRequestList::New();
    injector->InjectTiles(scripting::MakeRef<System::Random>(1), requests);
    ASSERT_EQ(requests->Count(), 1);
    const Ref<Tessik::TileInjectionRequest> request = requests->Get(0);
    EXPECT_EQ(request->TileSet.Get(), parts.goalSet.Get());
    EXPECT_TRUE(request->IsOnMainPath);
    EXPECT_EQ(request->NormalizedPathDepth, 0.5f);
    EXPECT_FALSE(request->IsRequired);

    // Generate is called directly and finishes before it returns, so the layout can be read on the
    // next line.
    ASSERT_TRUE(dungeon->Generator->Generate());
    int goals = 0;
    for (const std::string& line : DescribeLayout(dungeon->Generator->get_CurrentDungeon()))
        goals += line.rfind("Goal main", 0) == 0 ? 1 : 0;
    EXPECT_EQ(goals, 2) << "a goal room injected on the main path besides the one at its end";

    // Destroyed, it leaves the generator's handlers.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(injector->get_gameObject().Get()));
    ASSERT_TRUE(dungeon->Generator->Generate());
    goals = 0;
    for (const std::string& line : DescribeLayout(dungeon->Generator->get_CurrentDungeon()))
        goals += line.rfind("Goal main", 0) == 0 ? 1 : 0;
    EXPECT_EQ(goals, 1);
}

// An angle below -360 gains 360 once and one above 360 loses 360 once, and only then is it held to
// the range. So -400 becomes -40, while -800 becomes -440 and ends at the minimum of -360.
TEST_F(TessikDemoTest, ClampAngleTakesOneTurnEachWayThenTheRange)
{
    const struct
    {
        float angle, minimum, maximum, expected;
    } cases[] = {
        {-400.0f, -360.0f, 360.0f, -40.0f}, {400.0f, -360.0f, 360.0f, 40.0f}, {-800.0f, -360.0f, 360.0f, -360.0f},
        {70.0f, -60.0f, 60.0f, 60.0f},      {-61.0f, -60.0f, 60.0f, -60.0f},   {20.0f, -60.0f, 60.0f, 20.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tessik::DemoPlayerController::ClampAngle(c.angle, c.minimum, c.maximum), c.expected) << c.angle;
    // Without a range the minimum is 0. Since -10 is not below -360 it gets no turn and is clamped
    // to 0, not wrapped to 350; 370 does lose a turn and gives 10.
    EXPECT_EQ(Tessik::DemoPlayerController::ClampAngle(-10.0f), 0.0f);
    EXPECT_EQ(Tessik::DemoPlayerController::ClampAngle(370.0f), 10.0f);
}

class TessikDemoPlayerTest : public TessikDemoTest
{
protected:
    void SetUp() override
    {
        TessikDemoTest::SetUp();
        parts = MakeFlow(3, 3);
        GameObjectRef panelObject = QuarnEngine::GameObject::New("Panel");
        dungeon = panelObject->AddComponent<Tessik::RuntimeDungeon>();
        dungeon->GenerateOnStart = false;
        dungeon->Generator->Flow = parts.flow;
        generators.push_back(dungeon->Generator);
        panelObject->AddComponent<Tessik::DemoGenerationInfo>();

        // The object carries the name the demo texts define for the overhead camera, and a
        // different name would leave the player without this view.
        overhead = QuarnEngine::GameObject::New(Tessik::DemoTexts::kOverheadCameraName)->AddComponent<QuarnEngine::Camera>();
        overhead->get_transform()->set_position(Vector3(0, 50, 0));
        player = QuarnEngine::GameObject::New("Player");
        player->get_transform()->set_position(Vector3(4, 0, 6));
        GameObjectRef eyes = QuarnEngine::GameObject::New("Eyes");
        eyes->get_transform()->SetParent(player->get_transform());
        playerCamera = eyes->AddComponent<QuarnEngine::Camera>();
        Component* controller = HarnessFakes::AddStandIn(NativeOf(player), "CharacterController");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // controller ID of 0.
        ASSERT_NE(controller, nullptr);
        controllerID = controller->GetInstanceID();
        controls = player->AddComponent<Tessik::DemoPlayerController>();
        // Runs the start of the player, the panel and the dungeon, so each test begins with an
        // overhead view and a cursor that is free.
        harness.StepFrame();
    }

    FlowParts parts;
    Ref<Tessik::RuntimeDungeon> dungeon;
    Ref<QuarnEngine::Camera> overhead;
    Ref<QuarnEngine::Camera> playerCamera;
    GameObjectRef player;
    Ref<Tessik::DemoPlayerController> controls;
    int32_t controllerID = 0;
};

TEST_F(TessikDemoPlayerTest, ThePlayerStartsOverheadAndCSwitchesToItsOwnViewWithTheCursorLocked)
{
    EXPECT_FALSE(controls->IsFirstPerson());
    EXPECT_TRUE(overhead->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(playerCamera->get_gameObject()->get_activeSelf());
    EXPECT_EQ(QuarnEngine::Cursor::get_lockState(), QuarnEngine::CursorLockMode::None);
    EXPECT_TRUE(QuarnEngine::Cursor::get_visible());
    harness.StepFrame(); // the generation at start completes and is framed
    // Taken only after the framing, which moves the camera away from its first height of 50.
    const float height = overhead->get_transform()->get_position().y;

    harness.SetKey(Tessik::DemoPlayerController::kToggleViewKey, true);
    harness.StepFrame();
    harness.SetKey(Tessik::DemoPlayerController::kToggleViewKey, false);
    EXPECT_TRUE(controls->IsFirstPerson());
    EXPECT_FALSE(overhead->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(playerCamera->get_gameObject()->get_activeSelf());
    EXPECT_EQ(QuarnEngine::Cursor::get_lockState(), QuarnEngine::CursorLockMode::Locked);
    EXPECT_FALSE(QuarnEngine::Cursor::get_visible());
    // Switching takes x and z from the player at (4, 0, 6) and leaves the height as the framing
    // set it.
    EXPECT_EQ(overhead->get_transform()->get_position(), Vector3(4, height, 6)) << "over the player, at its own height";
}

// The floor's box measures 10 by 1 by 4 around (1, 2, 0), so the camera goes to x 1. Its height is
// the centre's 2 plus 10 over the sine, about 12.12.
TEST_F(TessikDemoPlayerTest, TheOverheadCameraStandsOverTheDungeonByTheSineOfHalfItsViewValue)
{
    GameObjectRef root = QuarnEngine::GameObject::New("Root");
    GameObjectRef floor = QuarnEngine::GameObject::New("Floor");
    floor->get_transform()->SetParent(root->get_transform());
    floor->get_transform()->set_position(Vector3(1, 2, 0));
    // Two opposite corners are enough, as only the bounds matter and nothing is drawn from this
    // mesh.
    Ref<QuarnEngine::Mesh::Vector3Array> corners = QuarnEngine::Mesh::Vector3Array::New(2);
    (*corners)[0] = Vector3(-5, -0.5f, -2);
    (*corners)[1] = Vector3(5, 0.5f, 2);
    Ref<QuarnEngine::Mesh> box = QuarnEngine::Mesh::New();
    box->set_vertices(corners);
    box->RecalculateBounds();
    floor->AddComponent<QuarnEngine::MeshFilter>()->set_sharedMesh(box);
    floor->AddComponent<QuarnEngine::MeshRenderer>();
    overhead->set_fieldOfView(60.0f);
    controls->Frame(root);
    const Vector3 framed = overhead->get_transform()->get_position();
    EXPECT_NEAR(framed.x, 1.0f, 1e-4f);
    // The sine takes the halved value 30 as it stands, in radians.
    EXPECT_NEAR(framed.y, 2.0f + std::fabs(10.0f / std::sin(30.0f)), 1e-3f) << "the larger side over the sine of half the view value";

    controls->Frame(nullptr);
    EXPECT_EQ(overhead->get_transform()->get_position(), framed) << "no root, no move";

    // A finished generation frames the new dungeon.
    dungeon->Generator->Root = root;
    // The camera is moved to the origin first, so it shows whether a status change framed the
    // dungeon. Post-processing must leave it there; only completion moves it.
    overhead->get_transform()->set_position(Vector3());
    controls->OnStatusChanged(dungeon->Generator, static_cast<int32_t>(Tessik::GenerationStatus::PostProcessing));
    EXPECT_EQ(overhead->get_transform()->get_position(), Vector3());
    controls->OnStatusChanged(dungeon->Generator, static_cast<int32_t>(Tessik::GenerationStatus::Complete));
    EXPECT_EQ(overhead->get_transform()->get_position(), framed);
    // This root was built by hand and not by the generator, so it is taken back off before the
    // fixture is torn down.
    dungeon->Generator->Root = nullptr;
}

TEST_F(TessikDemoPlayerTest, ThePlayerWalksOnItsControllerAndFallsWhileNotGrounded)
{
    // The frame in SetUp already ran the player component, so its moves are dropped before
    // counting.
    controllerNatives.moves.clear();
    harness.SetKey('w', true);
    harness.StepFrames(2);
    ASSERT_EQ(controllerNatives.moves.size(), 2u);
    EXPECT_EQ(controllerNatives.moves[1].controller, controllerID);
    const float step = 0.02f * controls->MoveSpeed;
    EXPECT_NEAR(controllerNatives.moves[1].motion.z, step, 1e-5f) << "along its forward, normalized";
    EXPECT_NEAR(controllerNatives.moves[1].motion.y, 0.0f, 1e-6f);

    // Off the ground the fall speed grows by 98.1 each second.
    controllerNatives.grounded = false;
    controllerNatives.moves.clear();
    harness.StepFrames(2);
    ASSERT_EQ(controllerNatives.moves.size(), 2u);
    // After one frame the fall speed is -1.962. The motion holds that speed times the frame time,
    // and the whole vector is then scaled by the walking step, so the first y is -0.03924 * step
    // and the second twice that.
    const float fallAfterOne = -98.1f * 0.02f;
    EXPECT_NEAR(controllerNatives.moves[0].motion.y, fallAfterOne * 0.02f * step, 1e-5f);
    EXPECT_NEAR(controllerNatives.moves[1].motion.y, 2.0f * fallAfterOne * 0.02f * step, 1e-5f);
    // Only a single frame on the ground follows. A fall speed that was kept instead of cleared
    // would still show in its y.
    controllerNatives.grounded = true;
    harness.StepFrame();
    EXPECT_NEAR(controllerNatives.moves.back().motion.y, 0.0f, 1e-6f) << "landing stops the fall";
    harness.SetKey('w', false);

    harness.SetKey(Tessik::DemoPlayerController::kResetKey, true);
    harness.StepFrame();
    harness.SetKey(Tessik::DemoPlayerController::kResetKey, false);
    // Recorded moves never reach the transform, so the player was still at (4, 0, 6) until the
    // reset key placed it here.
    EXPECT_EQ(player->get_transform()->get_position(), Vector3(3, 0, 0));
}
} // namespace
} // namespace tessikgen
