// The module stand-ins: each answers what the test scripted, in the scripted order, records what it was
// asked, and steps aside when a real implementation takes its slot or its registration string.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "FakeProbes.h"
#include "Platform/PeerKit/BitStream.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/BitStream.h"
#include "Scripts/Engine/Event.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// Callers as engine code calls the modules: through the table at every call.
std::vector<Component*> FakeTestsOverlapCaller() { return GetIPhysics()->OverlapSphere(Vector3f(0.0f, 0.0f, 0.0f), 1.0f, -1); }
// The ray is fixed, from the origin along z for 10 units, so when two calls differ the change lies
// in what was scripted or in which module fills the slot.
bool FakeTestsRayCaller(RaycastHit& hit) { return GetIRaycast()->Raycast(Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)), 10.0f, hit, -1); }

// Another module in the IPhysics slot: it answers its own colliders.
class FakeTestsOtherPhysics : public FakePhysics
{
public:
    // Neither override calls the base class, so a question answered here leaves no entry in any
    // sphereQueries list. The result refers to found itself, so this object has to outlive the
    // caller's use of it.
    const std::vector<Component*>& OverlapSphere(const Vector3f&, float, int32_t) override { return found; }
    bool CheckSphere(const Vector3f&, float, int32_t) override { return !found.empty(); }
    // Empty until a test fills it, which makes a fresh instance answer "nothing there" to both
    // questions.
    std::vector<Component*> found;
};

// Real natives behind the camera's registration strings: no main camera, and a ray along x.

Component* FakeTestsScriptComponent(const char* gameObject)
{
    // Gives null both for an unknown name and for a game object without a script. The lookup goes
    // by the class ID that script components share, not by script class, so it suits objects
    // carrying a single script, as "Map" does.
    GameObject* owner = SceneHarness::FindGameObject(gameObject);
    return owner != nullptr ? owner->FindComponentOfClass(ClassIDs::ScriptBehaviour) : nullptr;
}
}

// Fixture that owns one harness and one set of fakes per test. Tests call StartWith first, as the
// scene, the fakes and the cleared probe records all come from it.
class FakeModulesTest : public ::testing::Test
{
protected:
    // Starts the harness on a scene with "Rock", "Enemy" (layer 8, tag 3) and "Crate" and what the fill
    // adds, then makes the fakes.
    void StartWith(const std::function<void(SceneWriter&)>& fill = nullptr)
    {
        // The records are one static object shared by every test in the program, so what an
        // earlier test left is dropped before this scene's scripts can add to it.
        fakeprobes::Seen() = {};
        ASSERT_TRUE(m_Harness.Start([&](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            scene.AddGameObject("Rock", nullptr, true, 0, 0);
            scene.AddGameObject("Enemy", nullptr, true, 8, 3);
            scene.AddGameObject("Crate", nullptr, true, 0, 0);
            if (fill)
                fill(scene);
        })) << m_Harness.GetError();
        // Made only after the scene has started, so the fakes go over the ray casts the scene
        // brought along. Those are what the slot holds again once the fakes are destroyed.
        m_Fakes = std::make_unique<HarnessFakes>();
    }
    // A game object's transform serves as its "collider": the native tests only compare the
    // pointer or ask it for its game object. The name must exist in the scene, since the lookup is
    // dereferenced unchecked.
    static Component* ColliderOf(const char* name) { return QueryTransform(*SceneHarness::FindGameObject(name)); }
    // For answers that reach scripts, where the component must be of a script class such as
    // "Collider" and a transform would not do. The result can be null, so callers check it before
    // scripting it.
    static Component* StandIn(const char* name, const char* scriptClass)
    {
        return HarnessFakes::AddStandIn(*SceneHarness::FindGameObject(name), scriptClass);
    }

    SceneHarness m_Harness;
    // Declared after the harness and therefore destroyed before it, so the fakes leave the module
    // slots while the engine they were put into still exists.
    std::unique_ptr<HarnessFakes> m_Fakes;
};

TEST_F(FakeModulesTest, OverlapSphereAndRaysAnswerWhatWasScriptedInOrderAndRecordTheQuestions)
{
    StartWith();
    FakePhysics& physics = m_Fakes->Physics();
    // Enemy is scripted ahead of Rock although the scene adds Rock first, so the order checked
    // below can only come from the script.
    physics.ScriptOverlapSphere({ColliderOf("Enemy"), ColliderOf("Rock")});
    // The mask 1 << 8 selects layer 8, where Enemy is, yet Rock on layer 0 is expected too: the
    // fake records the mask and does not filter its answer by it.
    const std::vector<Component*>& found = GetIPhysics()->OverlapSphere(Vector3f(1.0f, 2.0f, 3.0f), 4.0f, 1 << 8);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0]->GetGameObjectPtr()->GetName(), "Enemy");
    EXPECT_EQ(found[0]->GetGameObjectPtr()->GetTag(), 3) << "the collider's tag is its game object's";
    EXPECT_STREQ(found[1]->GetGameObjectPtr()->GetName(), "Rock");
    // CheckSphere draws on the same scripted colliders and is recorded in the same list, which
    // makes the two sphere queries counted next.
    EXPECT_TRUE(GetIPhysics()->CheckSphere(Vector3f(0.0f, 0.0f, 0.0f), 0.5f, -1));
    ASSERT_EQ(physics.sphereQueries.size(), 2u);
    EXPECT_EQ(physics.sphereQueries[0].centre, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(physics.sphereQueries[0].radius, 4.0f);
    EXPECT_EQ(physics.sphereQueries[0].mask, 1 << 8);

    RaycastHit hit;
    EXPECT_FALSE(FakeTestsRayCaller(hit)) << "nothing scripted, nothing hit";
    RaycastHit near, far;
    near.distance = 2.0f;
    near.collider = ColliderOf("Crate");
    far.distance = 5.0f;
    far.collider = ColliderOf("Rock");
    // One scripted list serves both forms of the question: Raycast gives its first entry, the one
    // at distance 2, and RaycastAll gives both in order.
    physics.ScriptRaycast({near, far});
    ASSERT_TRUE(FakeTestsRayCaller(hit));
    EXPECT_EQ(hit.distance, 2.0f);
    EXPECT_EQ(GetIRaycast()->GetHitGameObject(hit), SceneHarness::FindGameObject("Crate"));
    std::vector<RaycastHit> all;
    GetIRaycast()->RaycastAll(Ray(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), 7.0f, 2, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider, ColliderOf("Rock"));
    // The ray that hit nothing counts as well: entries 0 and 1 are the two FakeTestsRayCaller
    // calls, entry 2 is the RaycastAll with distance 7.
    ASSERT_EQ(physics.rayQueries.size(), 3u);
    EXPECT_EQ(physics.rayQueries[2].distance, 7.0f);
    EXPECT_EQ(physics.rayQueries[2].ray.origin, Vector3f(0.0f, 1.0f, 0.0f));
}

TEST_F(FakeModulesTest, ARealImplementationInTheSlotSwitchesEveryCaller)
{
    StartWith();
    FakeTestsOtherPhysics real;
    m_Fakes->Physics().ScriptOverlapSphere({ColliderOf("Rock")});
    EXPECT_EQ(FakeTestsOverlapCaller().size(), 1u);
    SetIPhysics(&real);
    // The answer drops from one collider to none because real.found is empty, while Rock is still
    // scripted on the fake.
    EXPECT_TRUE(FakeTestsOverlapCaller().empty());
    // IPhysics, normally first in the list, has left it because its slot no longer holds the fake.
    EXPECT_EQ(m_Fakes->InUse().front(), "IRaycast");
    m_Fakes.reset();
    EXPECT_EQ(GetIPhysics(), &real) << "the fakes leave a slot alone once something else fills it";
    EXPECT_NE(GetIRaycast(), nullptr) << "the scene's own ray casts are back in their slot";
    // A null slot would pass this cast check too, which is why the slot is first checked to be
    // filled.
    EXPECT_EQ(dynamic_cast<FakePhysics*>(GetIRaycast()), nullptr);
    // The slot still points at the local module, so it is emptied before that object goes out of
    // scope.
    SetIPhysics(nullptr);
}

// A script's Physics.OverlapSphere goes through the module slot: the scripted colliders in their order,
// then whatever module takes the slot, and a clear error with no module at all.
TEST_F(FakeModulesTest, ScriptsOverlapSphereAnswersTheScriptedCollidersUntilARealModuleTakesTheSlot)
{
    StartWith([](SceneWriter& scene) { fakeprobes::AddOverlapProbe(scene); });
    Component* enemy = StandIn("Enemy", "Collider");
    Component* rock = StandIn("Rock", "Collider");
    ASSERT_TRUE(enemy != nullptr && rock != nullptr);
    m_Fakes->Physics().ScriptOverlapSphere({enemy, rock});
    // This frame's Update asks twice, once with a mask and once without. Both questions reach the
    // fake, and only the first answer is noted by the probe.
    m_Harness.StepFrame();

    FakeTestsOtherPhysics real;
    real.found = {rock};
    // The scripted answer stays in place on the fake, so seeing Rock alone in this frame shows
    // that the slot is read again at the call.
    SetIPhysics(&real);
    m_Harness.StepFrame();
    SetIPhysics(nullptr);
    // Announced before the frame that raises it, with the slot already empty. The script call
    // still returns an array, an empty one, so the probe notes a third, empty list.
    m_Harness.Log().ExpectError("Physics.OverlapSphere: no 3D physics module is registered");
    m_Harness.StepFrame();

    // One inner list per frame: the fake's answer, the other module's, then none.
    EXPECT_EQ(fakeprobes::Seen().overlaps,
              (std::vector<std::vector<std::string>>{{"Enemy", "Rock"}, {"Rock"}, {}}));
    const std::vector<FakePhysics::SphereQuery>& asked = m_Fakes->Physics().sphereQueries;
    ASSERT_EQ(asked.size(), 2u) << "the real module answered the later frames";
    EXPECT_EQ(asked[0].centre, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(asked[0].radius, 4.0f);
    EXPECT_EQ(asked[0].mask, 1 << 8);
    EXPECT_EQ(asked[1].mask, -1) << "the form without a mask asks every layer";
}

TEST_F(FakeModulesTest, GizmosAndDebugLinesAreRecordedInTheOrderDrawn)
{
    StartWith([](SceneWriter& scene) { fakeprobes::AddLineProbe(scene); });
    m_Harness.StepFrame();

    // White is the colour expected for the gizmo line drawn before the probe sets any colour; the
    // blue set after it applies to the sphere and the cube.
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f), blue(0.0f, 0.0f, 1.0f, 1.0f);
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // The entries follow the calls in LineProbe::Update. Its DrawRay from (0,1,0) along (0,2,0) is
    // expected as a DrawLine ending at (0,3,0), the start plus the direction, with duration 0 and
    // depth test on as the values it left out.
    const FakeLines::Drawn expected[] = {
        {"Debug.DrawLine", zero, Vector3f(1.0f, 0.0f, 0.0f), 0.0f, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 2.0f, false},
        {"Debug.DrawLine", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 3.0f, 0.0f), 0.0f, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 0.0f, true},
        {"Gizmos.DrawLine", Vector3f(1.0f, 1.0f, 1.0f), Vector3f(2.0f, 2.0f, 2.0f), 0.0f, white, 0.0f, true},
        {"Gizmos.DrawWireSphere", Vector3f(3.0f, 0.0f, 0.0f), zero, 1.5f, blue, 0.0f, true},
        {"Gizmos.DrawCube", Vector3f(0.0f, 0.0f, 4.0f), Vector3f(2.0f, 2.0f, 2.0f), 0.0f, blue, 0.0f, true},
    };
    const std::vector<FakeLines::Drawn>& drawn = m_Fakes->Lines().drawn;
    // Stops the test on a different count, as the loop uses the index of drawn to read expected as
    // well.
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].member, expected[i].member);
        EXPECT_EQ(drawn[i].a, expected[i].a);
        EXPECT_EQ(drawn[i].b, expected[i].b);
        EXPECT_EQ(drawn[i].radius, expected[i].radius);
        EXPECT_EQ(drawn[i].color, expected[i].color);
        EXPECT_EQ(drawn[i].duration, expected[i].duration);
        EXPECT_EQ(drawn[i].depthTest, expected[i].depthTest);
    }
    ASSERT_EQ(fakeprobes::Seen().gizmoColors.size(), 1u);
    const QuarnEngine::Color read = fakeprobes::Seen().gizmoColors[0];
    EXPECT_TRUE(read.r == 1.0f && read.g == 1.0f && read.b == 1.0f && read.a == 1.0f)
        << "the player's gizmo colour reads opaque white whatever was set";
    // The probe sets a scale of (2, 3, 4) after its last draw, so the diagonal reads 2, 3, 4 and
    // 1. The matrix is kept once for the whole fake, not with each drawn entry.
    const Matrix4x4f& matrix = m_Fakes->Lines().gizmoMatrix;
    EXPECT_EQ(matrix.Get(0, 0), 2.0f) << "the gizmo matrix is the one set last";
    EXPECT_EQ(matrix.Get(1, 1), 3.0f);
    EXPECT_EQ(matrix.Get(2, 2), 4.0f);
    EXPECT_EQ(matrix.Get(3, 3), 1.0f);
}

// The probe's controls run in the harness's real GUI pass: a tap on a positioned button and one on a
// laid-out button in an area press them, once each; text measures with the built-in default font.
TEST_F(FakeModulesTest, TheProbesControlsAnswerTapsInTheRealGUIPass)
{
    StartWith([](SceneWriter& scene) { fakeprobes::AddMenuProbe(scene); });
    m_Harness.StepFrame();
    EXPECT_TRUE(fakeprobes::Seen().gui.empty());
    // GUI pixels count from the top left, taps from the bottom left.
    const float height = static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale;
    // "Play" covers x 10 to 110 and y 40 to 70 from the top, so (60, 55) is its centre.
    // Subtracting from the height turns the GUI's y into the tap's.
    m_Harness.TouchDown(1, 60.0f, height - 55.0f);
    m_Harness.StepFrame();
    m_Harness.TouchUp(1, 60.0f, height - 55.0f);
    m_Harness.StepFrames(2);
    // The area starts at y 100, so y 110 lies 10 pixels into it, on "Quit", the first control laid
    // out there.
    m_Harness.TouchDown(2, 50.0f, height - 110.0f);
    m_Harness.StepFrame();
    m_Harness.TouchUp(2, 50.0f, height - 110.0f);
    m_Harness.StepFrames(2);
    // The whole list is compared, so a button that answered twice for one tap, or answered the
    // other button's tap, would fail here.
    EXPECT_EQ(fakeprobes::Seen().gui, (std::vector<std::string>{"Play pressed", "Quit pressed"}));
    EXPECT_GT(fakeprobes::Seen().textSize.x, 0.0f);
    EXPECT_GT(fakeprobes::Seen().textSize.y, 0.0f);
}

TEST_F(FakeModulesTest, Tirrow2DCurrentIsTheScriptedMapAndGenerateMapIsRecorded)
{
    // Each turn is a full run with its own scene and fakes, so a map scripted in one cannot be
    // seen in the other.
    for (const bool scripted : {false, true})
    {
        SCOPED_TRACE(scripted);
        StartWith([](SceneWriter& scene) { fakeprobes::AddNavigationProbe(scene); });
        Component* map = FakeTestsScriptComponent("Map");
        ASSERT_NE(map, nullptr);
        if (scripted)
            m_Fakes->Navigation2D().ScriptCurrent(map);
        // The probe asks for the current map in its Start, which runs within this frame, so the
        // map has to be scripted before it.
        m_Harness.StepFrame();
        if (scripted)
        {
            EXPECT_EQ(fakeprobes::Seen().navigation, std::vector<std::string>{"generated Map"});
            ASSERT_EQ(m_Fakes->Navigation2D().generates.size(), 1u);
            EXPECT_EQ(m_Fakes->Navigation2D().generates[0].map, map->GetInstanceID());
            EXPECT_TRUE(m_Fakes->Navigation2D().generates[0].includeMaster);
        }
        else
        {
            // The scene does hold a "Map" component in this turn too; being present does not make
            // it current, only scripting it does.
            EXPECT_EQ(fakeprobes::Seen().navigation, std::vector<std::string>{"no map"});
            EXPECT_TRUE(m_Fakes->Navigation2D().generates.empty());
        }
        // Needed before the next turn: assigning a new unique_ptr value builds the new fakes first
        // and destroys the old ones after, so without this two sets would share the slots for a
        // moment.
        m_Fakes.reset();
        m_Harness.Stop();
    }
}

// The bit stream is the engine's own: bound to a packer it reads and writes the packer's bits, and
// unbound it raises as the engine does, fakes or none.
TEST_F(FakeModulesTest, TheBitStreamIsTheEnginesOwnWithOrWithoutFakes)
{
    StartWith();
    PeerKit::BitStream bits;
    bits.Write(static_cast<uint32_t>(5));
    StreamPacker packer(bits, true);
    scripting::Ref<QuarnEngine::BitStream> engineStream = scripting::MakeRef<QuarnEngine::BitStream>();
    engineStream->handlePtr = &packer;
    // One uint32_t was written, hence 32 unread bits; reading one int32_t takes them all and
    // leaves 0.
    EXPECT_EQ(engineStream->get_unreadBitCount(), 32);
    int32_t value = 0;
    engineStream->Serializei(value);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(engineStream->get_unreadBitCount(), 0);

    // From here the stream is unbound. The packer is a local, so the stream must not keep its
    // address beyond this test either.
    engineStream->handlePtr = nullptr;
    // The turn with fakes comes first, because resetting them cannot be undone within the loop.
    for (bool withFakes : {true, false})
    {
        if (!withFakes)
            m_Fakes.reset();
        try
        {
            engineStream->Serializei(value);
            // Reached only when the call returns normally; the expected exception jumps past it to
            // the handler.
            ADD_FAILURE() << "an unbound stream was read";
        }
        catch (const System::NullReferenceException& e)
        {
            EXPECT_STREQ(e.what(), "CHECK_PTR");
        }
    }
}

// The stand-ins still in use; a module that lands takes its name off this list.
TEST_F(FakeModulesTest, FakesStillInUse)
{
    StartWith();
    // Compares the names and their order, so this list is edited together with any change to which
    // modules are faked.
    EXPECT_EQ(m_Fakes->InUse(), (std::vector<std::string>{"IPhysics", "IRaycast", "Tirrow2D"}));
}
