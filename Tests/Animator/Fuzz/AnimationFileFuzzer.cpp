// libFuzzer target over animation clips, controllers (with their compiled controller constants) and
// avatars inside serialized files: the input is a file the persistent manager opens as it opens an
// asset file; every clip, controller and avatar it lists is loaded as the player loads one (read,
// references resolved within the file, post-loaded). On the headless player, the first controller and
// avatar go to an Animator, the clips to a legacy Animation component, and three frames play them;
// then everything loaded is destroyed and the file closed. With QUARN_FUZZ_SEEDS naming a folder,
// files written by the Tools writer are the seeds: compiled clips, a controller with parameters,
// states and a transition, a humanoid avatar and a legacy clip with curves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Animator/AnimatorTestSupport.h"
#include "Tests/Support/HumanoidRigBuilder.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The scene tests' clip, controller and object makers.
struct AnimFuzzMakers : animatortest::AnimatorSceneTest
{
    using AnimatorSceneTest::AddAnimator;
    using AnimatorSceneTest::DenseClip;
    using AnimatorSceneTest::MakeController;
    using AnimatorSceneTest::NewObject;
};

std::unique_ptr<TemporaryFolder> g_AnimFolder;
std::unique_ptr<SceneHarness> g_AnimHarness;
Animator* g_AnimAnimator = nullptr;
Animation* g_AnimLegacy = nullptr;

AnimationClip& AnimFuzzLegacyClip()
{
    auto* clip = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName("Swing");
    clip->SetLegacy(true);
    clip->PostLoad(kPostLoadCreated);
    AnimationCurve x;
    x.AddKey(Keyframe(0.0f, 0.0f, 0.0f, 2.0f));
    x.AddKey(Keyframe(0.5f, 1.0f, 0.0f, 0.0f));
    x.AddKey(Keyframe(1.0f, 0.0f, -2.0f, 0.0f));
    clip->SetCurve("Arm", ClassIDs::Transform, 0, "m_LocalPosition.x", &x, true);
    AnimationCurve scale;
    scale.AddKey(Keyframe(0.0f, 1.0f, 0.0f, 0.0f));
    scale.AddKey(Keyframe(1.0f, 2.0f, 0.0f, 0.0f));
    clip->SetCurve("", ClassIDs::Transform, 0, "m_LocalScale.y", &scale, true);
    return *clip;
}

// A file of clips, a controller over them and a humanoid avatar; the controller refers to its clips
// by path ID within the file.
void AnimFuzzWriteSeed(const std::string& path, uint32_t version, bool bigEndian, bool typeTrees)
{
    using animatortest::PositionX;
    using animatortest::Ramp;
    AnimationClip& walk = AnimFuzzMakers::DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
    AnimationClip& run = AnimFuzzMakers::DenseClip("Run", {PositionX("Arm", Ramp(10.0f, 12.0f, 6))}, 10.0f, false,
                                                   {AnimationEvent()});
    skeletaltest::ControllerSpec spec;
    spec.parameters = {{"Speed", kValueTypeFloat, 0.25f}, {"Jump", kValueTypeTrigger, 0.0f}};
    skeletaltest::StateSpec walkState{"Walk", 0};
    walkState.loop = true;
    walkState.transitions = {skeletaltest::TransitionSpec{1, {skeletaltest::ConditionSpec{3, "Speed", 0.5f}}, 0.1f}};
    skeletaltest::StateSpec runState{"Run", 1};
    spec.stateMachines = {{"Base Layer", {walkState, runState}}};
    AnimatorController& controller = AnimFuzzMakers::MakeController(spec, {&walk, &run});
    auto* avatar = static_cast<Avatar*>(ProduceObject(ClassIDs::Avatar, 0, kMemAnimation, kCreateObjectDefault));
    avatar->SetConstant(skeletaltest::BuildHumanoidAvatar(avatar->GetAllocator()));
    AnimationClip& swing = AnimFuzzLegacyClip();

    SerializedFileWriter writer(version, bigEndian);
    writer.SetTypeTreesEnabled(typeTrees);
    writer.MapReference(walk.GetInstanceID(), {0, 1});
    writer.MapReference(run.GetInstanceID(), {0, 2});
    writer.MapReference(controller.GetInstanceID(), {0, 3});
    writer.MapReference(avatar->GetInstanceID(), {0, 4});
    writer.MapReference(swing.GetInstanceID(), {0, 5});
    writer.AddObject(1, ClassIDs::AnimationClip, walk);
    writer.AddObject(2, ClassIDs::AnimationClip, run);
    writer.AddObject(3, ClassIDs::AnimatorController, controller);
    writer.AddObject(4, ClassIDs::Avatar, *avatar);
    writer.AddObject(5, ClassIDs::AnimationClip, swing);
    if (!writer.WriteFile(path))
        std::fprintf(stderr, "the seed %s could not be written: %s\n", path.c_str(), writer.GetError().c_str());
    for (Object* object : std::vector<Object*>{&walk, &run, &controller, avatar, &swing})
        DestroyObjectNow(object);
}

bool AnimFuzzLoadsClass(int32_t classID)
{
    return classID == ClassIDs::AnimationClip || classID == ClassIDs::AnimatorController || classID == ClassIDs::Avatar;
}

// At exit, before the engine's own statics go: the player shuts down as it does at the end of a run.
void AnimFuzzShutdown()
{
    if (!g_AnimHarness)
        return;
    g_AnimHarness->Stop();
    g_AnimHarness->Log().Clear();
    g_AnimHarness.reset();
    g_AnimFolder.reset();
}

void AnimFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int AnimFuzzQuiet(int, const char*, va_list) { return 0; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static IsolatedHome home;
    setenv("QUARN_SURVEY_HOST", "http://127.0.0.1:9", 1);
    StartEngineCore(*argc, *argv);
    g_AnimFolder = std::make_unique<TemporaryFolder>("animfuzz");
    g_AnimHarness = std::make_unique<SceneHarness>();
    if (!g_AnimHarness->Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene").AddGameObject("Stage"); }))
    {
        std::fprintf(stderr, "the player did not start: %s\n", g_AnimHarness->GetError().c_str());
        std::abort();
    }
    g_AnimHarness->StepFrame();
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
    {
        AnimFuzzWriteSeed(std::string(folder) + "/seed-anim-0", SerializedFile::kNewestFormatVersion, false, true);
        AnimFuzzWriteSeed(std::string(folder) + "/seed-anim-1", SerializedFile::kNewestFormatVersion, true, false);
    }
    // The rig the loaded assets play on: a root with an arm, one with an Animator, one with a legacy
    // Animation component.
    GameObject& root = AnimFuzzMakers::NewObject("Root");
    AnimFuzzMakers::NewObject("Arm", &root);
    g_AnimAnimator = &AnimFuzzMakers::AddAnimator(root, nullptr);
    GameObject& legacy = AnimFuzzMakers::NewObject("Legacy");
    AnimFuzzMakers::NewObject("Arm", &legacy);
    g_AnimLegacy = static_cast<Animation*>(AddComponentValidated(legacy, ClassIDs::Animation, nullptr, nullptr));
    if (g_AnimLegacy == nullptr)
        std::abort();
    SetLogMessageHook(&AnimFuzzSilent);
    SetPrintHook(&AnimFuzzQuiet);
    g_AnimHarness->Log().Clear();
    std::atexit(&AnimFuzzShutdown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = g_AnimFolder->Path("animations.assets");
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            std::abort();
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    PersistentManager& manager = GetPersistentManager();
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> classIDs;
    manager.GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
    std::vector<int32_t> loaded;
    for (size_t i = 0; i < pathIDs.size() && i < classIDs.size() && loaded.size() < 16; ++i)
    {
        if (!AnimFuzzLoadsClass(classIDs[i]))
            continue;
        const int32_t instanceID = manager.PathAndPathIDToInstanceID(path, pathIDs[i]);
        if (manager.LoadObject(instanceID) != nullptr)
            loaded.push_back(instanceID);
    }

    RuntimeAnimatorController* controller = nullptr;
    Avatar* avatar = nullptr;
    std::vector<AnimationClip*> clips;
    for (int32_t instanceID : loaded)
    {
        Object* object = InstanceIDMapFind(instanceID);
        if (auto* asController = dynamic_cast<RuntimeAnimatorController*>(object); asController != nullptr && controller == nullptr)
            controller = asController;
        else if (auto* asAvatar = dynamic_cast<Avatar*>(object); asAvatar != nullptr && avatar == nullptr)
            avatar = asAvatar;
        else if (auto* clip = dynamic_cast<AnimationClip*>(object))
            clips.push_back(clip);
    }
    g_AnimAnimator->SetAvatar(avatar);
    g_AnimAnimator->SetRuntimeAnimatorController(controller);
    g_AnimLegacy->SetClips(clips);
    for (AnimationClip* clip : clips)
        g_AnimLegacy->Play(clip->GetName(), 0);
    g_AnimHarness->StepFrames(3);

    g_AnimLegacy->Stop();
    g_AnimLegacy->SetClips({});
    g_AnimAnimator->SetRuntimeAnimatorController(nullptr);
    g_AnimAnimator->SetAvatar(nullptr);
    // Whatever the file made, it goes: every object it holds that is alive, then the file itself.
    manager.GetObjectPathIDs(path, pathIDs);
    for (int64_t pathID : pathIDs)
        if (Object* object = InstanceIDMapFind(manager.PathAndPathIDToInstanceID(path, pathID)))
            DestroyObjectChecked(object, true);
    manager.UnloadStream(path, true);
    g_AnimHarness->Log().Clear();
    return 0;
}
