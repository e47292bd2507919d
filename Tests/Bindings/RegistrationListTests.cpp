// The start-up lists checked against the engine's own tables of classes, bindings and modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Mesh/MeshCollisionShapes.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "BindingsTestSupport.h"

// Compares the start-up lists of classes, script bindings and modules with three hand-written
// tables, then runs the registrations and looks at what they left behind. The tables are ordered,
// so the tests walk list and table side by side, and a row in the wrong place fails just like a
// wrong name. The registries and the published module interfaces are shared by the whole process,
// so order counts: the first InternalCallList test needs an empty binding table and has to run
// before anything else registers bindings. The module test works on its own ModuleCallbackTable,
// but its callbacks set global interfaces, so it cleans up and puts the 3D physics pointer back.
void RegisterTransportModule(ModuleCallbackTable& table);

namespace
{
// One row of the class table. Rows link through their IDs, so a whole ancestry can be read off:
// Cubemap 89 has base 28, then 27, 130, 18 and finally 0. A base may stand further down than the
// classes derived from it, as 18 does for GameObject, so the rows are not in an order where bases
// come first.
struct ExpectedClass
{
    // Rows ascend by this value, because the list is compared with the table index by index; a new
    // class has to be inserted at its place, not appended.
    int32_t classID;
    // The direct base only. 0 stands for Object, which has no row of its own and is checked by
    // name separately.
    int32_t baseClassID;
    // Compared by content, including case, both with the list entry and with the name the registry
    // returns for the ID.
    const char* name;
    // Has to equal the registry's flag. Being a base does not imply it: Component is the base of
    // many rows and is still false here.
    bool isAbstract;
};

// Every class the player carries, with its base, by ClassID.
const ExpectedClass kExpectedClasses[] = {
    {1, 18, "GameObject", false},
    {2, 18, "Component", false},
    {3, 9, "LevelGameManager", true},
    {4, 2, "Transform", false},
    {5, 6, "TimeManager", false},
    {6, 9, "GlobalGameManager", true},
    {8, 2, "Behaviour", true},
    {9, 0, "GameManager", true},
    {11, 6, "AudioManager", false},
    {12, 2, "ParticleAnimator", false},
    {13, 6, "InputManager", false},
    {18, 0, "EditorExtension", false},
    {19, 6, "Physics2DSettings", false},
    {20, 8, "Camera", false},
    {21, 130, "Material", false},
    {23, 25, "MeshRenderer", false},
    {25, 2, "Renderer", true},
    {27, 130, "Texture", true},
    {28, 27, "Texture2D", false},
    {30, 6, "GraphicsSettings", false},
    {33, 2, "MeshFilter", false},
    {43, 130, "Mesh", false},
    {47, 6, "QualitySettings", false},
    {48, 49, "Shader", false},
    {49, 130, "TextAsset", false},
    {50, 2, "Rigidbody2D", false},
    {53, 8, "Collider2D", true},
    {54, 2, "Rigidbody", false},
    {55, 6, "PhysicsManager", false},
    {56, 2, "Collider", true},
    {57, 2, "Joint", true},
    {58, 53, "CircleCollider2D", false},
    {60, 53, "PolygonCollider2D", false},
    {61, 53, "BoxCollider2D", false},
    {62, 130, "PhysicsMaterial2D", false},
    {64, 56, "MeshCollider", false},
    {65, 56, "BoxCollider", false},
    {68, 53, "EdgeCollider2D", false},
    {74, 207, "AnimationClip", false},
    {78, 6, "TagManager", false},
    {81, 180, "AudioListener", false},
    {82, 180, "AudioSource", false},
    {83, 271, "AudioClip", false},
    {84, 27, "RenderTexture", false},
    {88, 2, "ParticleEmitter", true},
    {89, 28, "Cubemap", false},
    {90, 130, "Avatar", false},
    {91, 93, "AnimatorController", false},
    {92, 8, "GUILayer", false},
    {93, 130, "RuntimeAnimatorController", true},
    {94, 6, "ScriptMapper", false},
    {95, 8, "Animator", false},
    {98, 6, "DelayedCallManager", false},
    {102, 2, "TextMesh", false},
    {104, 3, "RenderSettings", false},
    {108, 8, "Light", false},
    {109, 49, "CGProgram", false},
    {111, 8, "Animation", false},
    {114, 8, "ScriptBehaviour", false},
    {115, 49, "ScriptAsset", false},
    {116, 6, "ScriptManager", false},
    {117, 27, "Texture3D", false},
    {121, 130, "Flare", false},
    {124, 8, "FlareLayer", false},
    {126, 6, "NavMeshAreas", false},
    {127, 3, "HaloManager", false},
    {128, 130, "Font", false},
    {129, 6, "PlayerSettings", false},
    {130, 18, "NamedObject", true},
    {131, 133, "GUITexture", false},
    {132, 133, "GUIText", false},
    {133, 8, "GUIElement", true},
    {134, 130, "PhysicMaterial", false},
    {135, 56, "SphereCollider", false},
    {136, 56, "CapsuleCollider", false},
    {137, 25, "SkinnedMeshRenderer", false},
    {141, 6, "BuildSettings", false},
    {142, 130, "AssetBundle", false},
    {143, 56, "CharacterController", false},
    {145, 57, "SpringJoint", false},
    {147, 6, "ResourceManager", false},
    {148, 8, "NetworkView", false},
    {149, 6, "NetworkManager", false},
    {150, 130, "PreloadData", false},
    {155, 6, "MasterServerInterface", false},
    {157, 3, "LightmapSettings", false},
    {164, 181, "AudioReverbFilter", false},
    {165, 181, "AudioHighPassFilter", false},
    {166, 181, "AudioChorusFilter", false},
    {168, 181, "AudioEchoFilter", false},
    {169, 181, "AudioLowPassFilter", false},
    {170, 181, "AudioDistortionFilter", false},
    {180, 8, "AudioBehaviour", true},
    {181, 8, "AudioFilter", true},
    {185, 21, "ProceduralMaterial", false},
    {186, 27, "ProceduralTexture", false},
    {187, 130, "SubstanceArchive", false},
    {195, 8, "NavMeshAgent", false},
    {198, 2, "ParticleSystem", false},
    {199, 25, "ParticleSystemRenderer", false},
    {200, 130, "ShaderVariantCollection", false},
    {207, 130, "Motion", true},
    {212, 25, "SpriteRenderer", false},
    {213, 130, "Sprite", false},
    {222, 2, "CanvasRenderer", false},
    {223, 8, "Canvas", false},
    {224, 4, "RectTransform", false},
    {225, 8, "CanvasGroup", false},
    {229, 230, "AnchoredJoint2D", true},
    {230, 8, "Joint2D", true},
    {231, 229, "SpringJoint2D", false},
    {232, 229, "DistanceJoint2D", false},
    {240, 130, "AudioMixer", false},
    {248, 8, "Effector2D", true},
    {249, 248, "AreaEffector2D", false},
    {250, 248, "PointEffector2D", false},
    {271, 130, "SampleClip", false},
    {272, 130, "AudioMixerSnapshot", false},
    {273, 130, "AudioMixerGroup", false},
    {300, 6, "RuntimeInitializeOnLoadManager", false},
    {301, 6, "CloudWebServicesManager", false},
    {302, 8, "CloudServiceHandlerBehaviour", false},
};

// One row of the binding table. The rows must stay in the same case-blind order as the binding
// list, since the test that reads them moves forward through both and does not go back.
struct ExpectedBindingClass
{
    // The full script name with its namespace, matched exactly, so a difference in case alone
    // makes a list entry count as unknown.
    const char* name;
    // An upper limit for what the class's registration function may add. Fewer is reported as
    // partly built, more fails the test, so a new binding on a complete class needs this number
    // raised too.
    int bindingCount;
};

// Every script class with bindings, in the binding list's order, with the number of bindings it has.
const ExpectedBindingClass kExpectedBindingClasses[] = {
    {"QuarnEngine.AnchoredJoint2D", 2},
    {"QuarnEngine.Animation", 20},
    {"QuarnEngine.AnimationClip", 3}, // with set_legacy, which the pose-capture action needs to store curves
    {"QuarnEngine.AnimationCurve", 10},
    {"QuarnEngine.AnimationState", 14},
    {"QuarnEngine.Animator", 82},
    {"QuarnEngine.Application", 21},
    {"QuarnEngine.AssetBundle", 2},
    {"QuarnEngine.AssetBundleCreateRequest", 2},
    {"QuarnEngine.AsyncOperation", 4},
    {"QuarnEngine.Audio.AudioMixer", 1},
    {"QuarnEngine.Audio.AudioMixerSnapshot", 1},
    {"QuarnEngine.AudioClip", 6},
    {"QuarnEngine.AudioListener", 3},
    {"QuarnEngine.AudioLowPassFilter", 1},
    {"QuarnEngine.AudioSettings", 1},
    {"QuarnEngine.AudioSource", 43},
    {"QuarnEngine.Behaviour", 3},
    {"QuarnEngine.BitStream", 8},
    {"QuarnEngine.Bounds", 4},
    {"QuarnEngine.BoxCollider", 4},
    {"QuarnEngine.BoxCollider2D", 2},
    {"QuarnEngine.Camera", 45},
    {"QuarnEngine.Canvas", 28},
    {"QuarnEngine.CanvasGroup", 8},
    {"QuarnEngine.CanvasRenderer", 8},
    {"QuarnEngine.CapsuleCollider", 8},
    {"QuarnEngine.CharacterController", 16},
    {"QuarnEngine.CircleCollider2D", 2},
    {"QuarnEngine.Collider", 7},
    {"QuarnEngine.Collider2D", 7},
    {"QuarnEngine.Component", 6},
    {"QuarnEngine.Coroutine", 1},
    {"QuarnEngine.Cursor", 5},
    {"QuarnEngine.Debug", 4},
    {"QuarnEngine.Display", 8},
    {"QuarnEngine.EdgeCollider2D", 1},
    {"QuarnEngine.Event", 14},
    {"QuarnEngine.Font", 4},
    {"QuarnEngine.GameObject", 24},
    {"QuarnEngine.GeometryUtility", 2},
    {"QuarnEngine.Gizmos", 9},
    {"QuarnEngine.GL", 4},
    {"QuarnEngine.Gradient", 3},
    {"QuarnEngine.Graphics", 3},
    {"QuarnEngine.GUI", 20},
    {"QuarnEngine.GUIClip", 6},
    {"QuarnEngine.GUIElement", 2},
    {"QuarnEngine.GUILayer", 1},
    {"QuarnEngine.GUILayoutUtility", 2},
    {"QuarnEngine.GUIStyle", 29},
    {"QuarnEngine.GUIStyleState", 5},
    {"QuarnEngine.GUIText", 6},
    {"QuarnEngine.GUITexture", 5},
    {"QuarnEngine.GUIUtility", 13},
    {"QuarnEngine.Handheld", 2},
    {"QuarnEngine.Input", 30},
    {"QuarnEngine.iOS.Device", 2},
    {"QuarnEngine.iOS.LocalNotification", 3},
    {"QuarnEngine.iOS.NotificationServices", 2},
    {"QuarnEngine.Joint", 5},
    {"QuarnEngine.Joint2D", 2},
    {"QuarnEngine.LayerMask", 2},
    {"QuarnEngine.Light", 19},
    {"QuarnEngine.LocationService", 4},
    {"QuarnEngine.MasterServer", 13},
    {"QuarnEngine.Material", 14},
    {"QuarnEngine.MaterialPropertyBlock", 5},
    {"QuarnEngine.Mathf", 2},
    {"QuarnEngine.Matrix4x4", 7},
    {"QuarnEngine.Mesh", 21},
    {"QuarnEngine.MeshFilter", 4},
    {"QuarnEngine.MeshRenderer", 2},
    {"QuarnEngine.NavMeshAgent", 11},
    {"QuarnEngine.Network", 29},
    {"QuarnEngine.Networking.ConnectionConfigInternal", 20},
    {"QuarnEngine.Networking.ConnectionSimulatorConfig", 2},
    {"QuarnEngine.Networking.HostTopologyInternal", 8},
    {"QuarnEngine.Networking.NetworkTransport", 15},
    {"QuarnEngine.NetworkPlayer", 9},
    {"QuarnEngine.NetworkView", 1},
    {"QuarnEngine.NetworkViewID", 5},
    {"QuarnEngine.Object", 11},
    {"QuarnEngine.ParticleAnimator", 1},
    {"QuarnEngine.ParticleEmitter", 2},
    {"QuarnEngine.ParticleSystem", 34},
    {"QuarnEngine.Physics", 9},
    {"QuarnEngine.Physics2D", 13},
    {"QuarnEngine.PlayerPrefs", 10},
    {"QuarnEngine.PointEffector2D", 16},
    {"QuarnEngine.PolygonCollider2D", 8},
    {"QuarnEngine.QualitySettings", 1},
    {"QuarnEngine.Quaternion", 9},
    {"QuarnEngine.Random", 7},
    {"QuarnEngine.RectOffset", 14},
    {"QuarnEngine.RectTransform", 11},
    {"QuarnEngine.RectTransformUtility", 3},
    {"QuarnEngine.Renderer", 27},
    {"QuarnEngine.Rendering.SphericalHarmonicsL2", 3},
    {"QuarnEngine.RenderSettings", 7},
    {"QuarnEngine.RenderTexture", 17},
    {"QuarnEngine.Resources", 5},
    {"QuarnEngine.Rigidbody", 35},
    {"QuarnEngine.Rigidbody2D", 31},
    {"QuarnEngine.Screen", 5},
    {"QuarnEngine.ScriptableObject", 3},
    {"QuarnEngine.ScriptBehaviour", 10},
    {"QuarnEngine.Shader", 4},
    {"QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform", 18},
    {"QuarnEngine.SocialPlatforms.GameCenter.GcLeaderboard", 4},
    {"QuarnEngine.SphereCollider", 4},
    {"QuarnEngine.SpringJoint", 4},
    {"QuarnEngine.SpringJoint2D", 3},
    {"QuarnEngine.Sprite", 9},
    {"QuarnEngine.SpriteRenderer", 4},
    {"QuarnEngine.Sprites.DataUtility", 4},
    {"QuarnEngine.StaticBatchingUtility", 2},
    {"QuarnEngine.SystemInfo", 23},
    {"QuarnEngine.TextAsset", 1},
    {"QuarnEngine.TextGenerator", 14},
    {"QuarnEngine.TextMesh", 2},
    {"QuarnEngine.Texture", 4},
    {"QuarnEngine.Texture2D", 12},
    {"QuarnEngine.Time", 12},
    {"QuarnEngine.TouchScreenKeyboard", 9},
    {"QuarnEngine.Transform", 34},
    {"QuarnEngine.UnhandledExceptionHandler", 1},
    {"QuarnEngine.Vector3", 1},
    {"QuarnEngine.WWW", 8},
};

// The position matters as well as the name: module i is expected in callback slot i + 2, so
// Physics at index 5 belongs in slot 7 and Physics2D in slot 8.
const char* const kExpectedModules[] = {"Navigation", "Animation", "Audio", "Particles", "LegacyParticles",
                                        "Physics", "Physics2D", "TextRendering", "UI"};

// Case changes the order for real names. Ignoring it, Gizmos sorts before GL because i comes
// before l; a plain byte comparison would put GL first, as capital letters have lower codes. Equal
// names give false, so the order test also rejects neighbouring duplicates.
bool CaseBlindLess(const char* a, const char* b) { return strcasecmp(a, b) < 0; }
}

TEST(NativeClassList, HoldsEveryClassOnceByClassID)
{
    const auto list = GetNativeClassList();
    // Fatal on purpose: the loop indexes both sequences with the same i, so unequal lengths would
    // read past the end of the shorter one.
    ASSERT_EQ(list.size(), std::size(kExpectedClasses));
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].classID, kExpectedClasses[i].classID) << i;
        EXPECT_STREQ(list[i].name, kExpectedClasses[i].name) << i;
    }
}

TEST(NativeClassList, EveryClassResolvesToItsNameAndBaseAfterRegistration)
{
    // Called by each test that reads the registry, so that either can run alone under a test
    // filter; in a full run the second call finds the classes already registered.
    RegisterEveryClassOnce();
    const std::vector<std::string>& errors = ClassRegistrationErrors();
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty vector. Just the first error is shown.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The table is indexed by ClassID and the highest ID is 302, so slots 0 to 302 make 303
    // entries. A class with a higher ID changes this number.
    EXPECT_EQ(GetClassCallbackTableSize(), 303u);
    for (const ExpectedClass& expected : kExpectedClasses)
    {
        const ClassRTTI* rtti = LookupClassRTTI(expected.classID);
        // Stops the test here, because rtti is dereferenced a few lines below.
        ASSERT_NE(rtti, nullptr) << expected.name;
        EXPECT_STREQ(ClassIDToName(expected.classID), expected.name);
        EXPECT_EQ(GetBaseClassID(expected.classID), expected.baseClassID) << expected.name;
        EXPECT_EQ(rtti->isAbstract, expected.isAbstract) << expected.name;
        // Asks through the ancestry query what the line for the base ID asked directly, so the two
        // ways of reading the hierarchy have to agree.
        EXPECT_TRUE(IsDerivedFrom(expected.classID, expected.baseClassID)) << expected.name;
    }
    EXPECT_TRUE(IsDerivedFrom(ClassIDs::RuntimeInitializeOnLoadManager, ClassIDs::GlobalGameManager));
    EXPECT_STREQ(ClassIDToName(ClassIDs::Object), "Object");
}

TEST(NativeClassList, BuiltClassesKeepTheirFactories)
{
    // The lookups below are dereferenced without a null check and rely on this call having
    // registered the classes.
    RegisterEveryClassOnce();
    // The cloud classes are produced: services are handlers created like any behaviour.
    EXPECT_NE(LookupClassRTTI(ClassIDs::CloudServiceHandlerBehaviour)->factory, nullptr);
    EXPECT_NE(LookupClassRTTI(ClassIDs::CloudWebServicesManager)->factory, nullptr);
    // The procedural classes are produced: stored materials reference their textures and package.
    EXPECT_NE(LookupClassRTTI(ClassIDs::ProceduralMaterial)->factory, nullptr);
    EXPECT_NE(LookupClassRTTI(ClassIDs::ProceduralTexture)->factory, nullptr);
    EXPECT_NE(LookupClassRTTI(ClassIDs::SubstanceArchive)->factory, nullptr);
    EXPECT_NE(LookupClassRTTI(ClassIDs::Material)->factory, nullptr);
    // NamedObject is marked abstract in the table, so its recorded size is compared here rather
    // than a factory. The cast matches the signed type of the size and avoids a signed/unsigned
    // comparison.
    EXPECT_EQ(LookupClassRTTI(ClassIDs::NamedObject)->size, static_cast<int32_t>(sizeof(NamedObject)));
    EXPECT_NE(LookupClassRTTI(ClassIDs::GameObject)->factory, nullptr);
    EXPECT_NE(LookupClassRTTI(ClassIDs::TagManager)->factory, nullptr);
    EXPECT_NE(LookupClassRTTI(ClassIDs::Physics2DSettings)->factory, nullptr);
    EXPECT_NE(LookupClassRTTI(ClassIDs::Rigidbody2D)->factory, nullptr);
}

// Not a count to reach: the test fails only for a class that is not one of the script side's classes
// or that brings more bindings than the class has; it prints which classes are still missing.
TEST(InternalCallList, ReportsTheScriptClassesWhoseBindingsAreNotBuiltYet)
{
    std::vector<std::string> missing;
    std::vector<std::string> partial;
    // Index of the next table row not yet matched. It only grows, which makes the walk a single
    // merge of two equally ordered lists.
    size_t expectedIndex = 0;
    for (const InternalCallListEntry& entry : GetInternalCallList())
    {
        // Rows skipped on the way to the entry's name are the missing classes. If Animation at row
        // 1 is followed in the list by Animator at row 5, rows 2, 3 and 4 (AnimationClip,
        // AnimationCurve, AnimationState) are noted. An unknown, repeated or misplaced entry finds
        // no match, runs the index to the end and trips the assertion below.
        while (expectedIndex < std::size(kExpectedBindingClasses) &&
               std::strcmp(kExpectedBindingClasses[expectedIndex].name, entry.className) != 0)
            missing.push_back(kExpectedBindingClasses[expectedIndex++].name);
        ASSERT_LT(expectedIndex, std::size(kExpectedBindingClasses)) << entry.className << " is not a class with bindings";

        // Runs first in the program, on an empty binding table: each class adds its own bindings.
        const size_t before = scripting::GetInternalCallCount();
        // Calling the entry's own function between two counts gives the number of bindings for
        // this class alone. The difference is only meaningful if none of its strings were
        // registered before.
        entry.registerInternalCalls();
        const size_t added = scripting::GetInternalCallCount() - before;
        const ExpectedBindingClass& expected = kExpectedBindingClasses[expectedIndex];
        EXPECT_LE(added, static_cast<size_t>(expected.bindingCount)) << entry.className;
        // A class with 40 of Camera's 45 bindings would be listed as "QuarnEngine.Camera (40 of
        // 45)". A class that added nothing is not listed here, yet it still counts in the total
        // printed below.
        if (added != 0 && added < static_cast<size_t>(expected.bindingCount))
            partial.push_back(std::string(entry.className) + " (" + std::to_string(added) + " of " +
                              std::to_string(expected.bindingCount) + ")");
        ++expectedIndex;
    }
    // Rows left after the last list entry had nothing to match, so they are missing too.
    for (; expectedIndex < std::size(kExpectedBindingClasses); ++expectedIndex)
        missing.push_back(kExpectedBindingClasses[expectedIndex].name);

    std::printf("%zu of %zu script classes have bindings in this build.\n", GetInternalCallList().size(),
                std::size(kExpectedBindingClasses));
    for (const std::string& name : partial)
        std::printf("  partly built: %s\n", name.c_str());
    for (const std::string& name : missing)
        std::printf("  missing: %s\n", name.c_str());
    // Puts the number into the test's XML report, where it can be followed without parsing the
    // printed text. It does not affect the result.
    RecordProperty("MissingBindingClasses", static_cast<int>(missing.size()));
}

TEST(InternalCallList, FollowsTheCaseBlindClassOrderAndResolvesBuiltBindings)
{
    const auto list = GetInternalCallList();
    // Starts at 1 because each entry is compared with the one before it. The comparison is strict,
    // so two entries for the same class fail.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_TRUE(CaseBlindLess(list[i - 1].className, list[i].className))
            << list[i - 1].className << " before " << list[i].className;
    EXPECT_TRUE(CaseBlindLess("QuarnEngine.Gizmos", "QuarnEngine.GL"));
    EXPECT_TRUE(CaseBlindLess("QuarnEngine.iOS.NotificationServices", "QuarnEngine.Joint"));

    RegisterInternalCalls();
    // Bindings are looked up by the full string, class name, two colons and method name, so these
    // lines also pin the exact spelling that the script side asks for.
    EXPECT_NE(scripting::ResolveInternalCall("QuarnEngine.Quaternion::INTERNAL_CALL_Slerp"), nullptr);
    EXPECT_NE(scripting::ResolveInternalCall("QuarnEngine.Bounds::INTERNAL_CALL_Internal_Contains"), nullptr);
    EXPECT_NE(scripting::ResolveInternalCall("QuarnEngine.Object::Destroy"), nullptr);

    // A class that is not in the list stays unregistered, and a call into it fails loudly.
    if (scripting::ResolveInternalCall("QuarnEngine.Time::get_deltaTime") == nullptr)
    {
        // Built only inside this branch, when the string does not resolve. Once the Time bindings
        // are in the list, the branch is skipped and the exception goes unchecked.
        static scripting::InternalCallSlot<float (*)()> s_DeltaTime("QuarnEngine.Time::get_deltaTime");
        EXPECT_THROW(s_DeltaTime.Get(), System::MissingMethodException);
    }
}

TEST(StaticModuleList, RegistersTheNineModulesOnceInTheirOrder)
{
    const auto list = GetStaticModuleList();
    ASSERT_EQ(list.size(), std::size(kExpectedModules));
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_STREQ(list[i].name, kExpectedModules[i]);

    // Static because the callbacks below are lambdas without captures, which cannot reach ordinary
    // locals of the test.
    static int s_OneTimeCalls = 0;
    static ModuleCallbackTable* s_OneTimeTable = nullptr;
    static int s_LateStartups = 0;
    ModuleCallbackTable table;
    table.oneTime.Register([](ModuleCallbackTable& t) {
        ++s_OneTimeCalls;
        s_OneTimeTable = &t;
    });
    // A start-up entry added after the start-up pass runs during the registrations.
    RegisterStartupCleanupCallbacks([](void*) { ++s_LateStartups; }, nullptr, 0, nullptr);

    RunModuleRegistrationsOnce(table);
    // The second call must change nothing. If it registered again, the one-time callback would
    // count 2 and each callback list would hold 22 entries instead of 11.
    RunModuleRegistrationsOnce(table);
    EXPECT_TRUE(table.registrationsDone);
    EXPECT_EQ(s_OneTimeCalls, 1);
    // The one-time callback receives the very table being filled, not a copy.
    EXPECT_EQ(s_OneTimeTable, &table);
    EXPECT_EQ(s_LateStartups, 1);
    // The canvas back end and the network transport register ahead of the list, then the nine modules.
    EXPECT_EQ(table.initialize.GetRegisteredCount(), 11);
    // The modules have no start-up work, yet they register EmptyModuleCallback for it. That keeps
    // the three lists equally long, so one slot number means the same module in each.
    EXPECT_EQ(table.startup.GetRegisteredCount(), 11);
    EXPECT_EQ(table.cleanup.GetRegisteredCount(), 11);
    {
        // A fresh table holding only the transport gives its function pointers in slot 0, to
        // compare with slot 1 of the full table.
        ModuleCallbackTable transport;
        RegisterTransportModule(transport);
        ASSERT_EQ(transport.initialize.GetRegisteredCount(), 1);
        EXPECT_EQ(table.initialize.GetSlot(0), &EmptyModuleCallback) << "the canvas back end comes first";
        EXPECT_EQ(table.cleanup.GetSlot(0), &EmptyModuleCallback);
        EXPECT_EQ(table.initialize.GetSlot(1), transport.initialize.GetSlot(0));
        EXPECT_EQ(table.startup.GetSlot(1), transport.startup.GetSlot(0));
        EXPECT_EQ(table.cleanup.GetSlot(1), transport.cleanup.GetSlot(0));
    }

    // Slot i + 2 holds module i's functions, so set-up and tear-down both go in the list's order.
    for (size_t i = 0; i < list.size(); ++i)
    {
        // The same method for each module: registered alone, its functions land in slot 0 and
        // serve as the reference for slot i + 2.
        ModuleCallbackTable alone;
        list[i].registerModule(alone);
        EXPECT_EQ(table.initialize.GetSlot(static_cast<int>(i + 2)), alone.initialize.GetSlot(0)) << list[i].name;
        EXPECT_EQ(table.cleanup.GetSlot(static_cast<int>(i + 2)), alone.cleanup.GetSlot(0)) << list[i].name;
        EXPECT_EQ(table.startup.GetSlot(static_cast<int>(i + 2)), &EmptyModuleCallback) << list[i].name;
        // Looks at the slots before this module's own, from the transport in 1 up to i + 1, so no
        // two modules may share an initialize function. Slot 0 is left out because it holds the
        // empty callback.
        for (size_t j = 1; j <= i + 1; ++j)
            EXPECT_NE(table.initialize.GetSlot(static_cast<int>(j)), alone.initialize.GetSlot(0)) << list[i].name;
    }
    // Kept so that it can be restored at the end. The checks from here on are non-fatal EXPECTs;
    // an ASSERT would leave the function early and skip the restore.
    IPhysics* const physicsBefore = GetIPhysics();
    // Cleared first, so a non-null pointer after the initialize pass proves that the module
    // published it and not an earlier test.
    SetIPhysics(nullptr);
    table.initialize.Invoke();
    EXPECT_NE(GetIPhysics2D(), nullptr) << "the 2D physics module publishes its manager";
    EXPECT_NE(GetIPhysics(), nullptr) << "the 3D physics module publishes its interface";
    EXPECT_NE(GetMeshCollisionShapeFactory(), nullptr) << "and cooks the meshes' collision shapes";
    EXPECT_NE(GetIAudio(), nullptr) << "the audio module publishes itself";
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // One expression for all five audio hooks: a single null pointer fails it, and the message
    // does not say which one.
    EXPECT_TRUE(hooks.audioFixedUpdate && hooks.audioUpdate && hooks.audioRenderUpdate && hooks.audioSetPause && hooks.audioApplicationQuit)
        << "the player loop reaches the audio module";
    // Tear-down has to take back what initialize published; a pointer left set would lead callers
    // into a module that has shut down.
    table.cleanup.Invoke();
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetMeshCollisionShapeFactory(), nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetPlayerLoopHooks().audioUpdate, nullptr);
    // Cleanup leaves this interface null, so tests that run later get back whatever was set
    // before.
    SetIPhysics(physicsBefore);
}

// The Graphics strings come with their owners: the GUI's texture draw and the cameras' blits.
TEST(InternalCallList, GraphicsDrawingStringsComeWithTheirOwnersAndNoStringIsRegisteredTwice)
{
    // googletest groups tests by suite, so in the default order this one runs with the other
    // InternalCallList tests, ahead of the module test above.
    const std::vector<std::string> strings = CollectRegistrationStrings();
    for (const char* name : {"QuarnEngine.Graphics::DrawTexture", "QuarnEngine.Graphics::Blit", "QuarnEngine.Graphics::Internal_BlitMaterial"})
        EXPECT_EQ(std::count(strings.begin(), strings.end(), name), 1) << name;

    // Sorted as a copy because adjacent_find only sees equal neighbours: B, A, B shows no repeat
    // until it becomes A, B, B. The names are counted in the unsorted list.
    std::vector<std::string> sorted = strings;
    std::sort(sorted.begin(), sorted.end());
    const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
    // The iterator is dereferenced only when the check fails, and then it points at a real
    // repeated string rather than at the end.
    EXPECT_EQ(repeated, sorted.end()) << *repeated;
    // The search for repeats would also pass if this string were absent; a count of exactly 1
    // demands that it is registered.
    EXPECT_EQ(std::count(strings.begin(), strings.end(), "QuarnEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB"), 1);
}
