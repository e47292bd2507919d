/*
 * Builds and takes down the audio world that a test runs in. The audio module and the native
 * classes are set up once per process; the sound device, time manager and audio manager are new
 * for each test, with the device installed before the audio manager's post-load starts the kit on
 * it. The helpers fill that world with clips, objects and sources, while AudioFrame and Render
 * move it forward. Teardown does not track what the helpers made: it asks for the live objects by
 * class, so the helpers can hand out plain references.
 */
#include "AudioTestSupport.h"

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ScriptingEnvironment.h"

// These have to stay at global scope. Declared inside the unnamed namespace below, they would name
// different functions with internal linkage.
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_AudioManager();
void RegisterNativeClass_SampleClip();
void RegisterNativeClass_AudioClip();
void RegisterNativeClass_AudioBehaviour();
void RegisterNativeClass_AudioSource();
void RegisterNativeClass_AudioListener();
void RegisterNativeClass_AudioFilter();
void RegisterNativeClass_AudioLowPassFilter();
void RegisterNativeClass_AudioHighPassFilter();
void RegisterNativeClass_AudioEchoFilter();
void RegisterNativeClass_AudioDistortionFilter();
void RegisterNativeClass_AudioChorusFilter();
void RegisterNativeClass_AudioReverbFilter();
void RegisterNativeClass_AudioMixer();
void RegisterNativeClass_AudioMixerGroup();
void RegisterNativeClass_AudioMixerSnapshot();
// The tests' stand-in of the 3D rigid body (AudioSourceTests.cpp).
void RegisterNativeClass_Rigidbody();

namespace
{
// Only the first call in a process does the work, since the classes stay registered from one test
// to the next.
void EnsureAudioReady()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;
    s_Ready = true;
    // Engine initialisation runs the module table before the class initialisers.
    AudioModule::Initialize();
    EnsureScriptingEnvironment({&RegisterNativeClass_TimeManager, &RegisterNativeClass_AudioManager, &RegisterNativeClass_SampleClip,
                                &RegisterNativeClass_AudioClip, &RegisterNativeClass_AudioBehaviour, &RegisterNativeClass_AudioSource,
                                &RegisterNativeClass_AudioListener, &RegisterNativeClass_AudioFilter, &RegisterNativeClass_AudioLowPassFilter,
                                &RegisterNativeClass_AudioHighPassFilter, &RegisterNativeClass_AudioEchoFilter,
                                &RegisterNativeClass_AudioDistortionFilter, &RegisterNativeClass_AudioChorusFilter,
                                &RegisterNativeClass_AudioReverbFilter, &RegisterNativeClass_AudioMixer, &RegisterNativeClass_AudioMixerGroup,
                                &RegisterNativeClass_AudioMixerSnapshot, &RegisterNativeClass_Rigidbody});
}
} // namespace

Component* AddComponentOfClass(GameObject& gameObject, int32_t classID)
{
    return CreateAndAttachComponent(gameObject, classID, nullptr, nullptr);
}

void AudioTest::SetUp()
{
    EnsureAudioReady();
    // A fatal failure in SetUp makes GoogleTest skip the test body.
    ASSERT_NE(GetIAudio(), nullptr);
    // MakeClip gives its resources bare names such as clip0.sound, which resolve only while the
    // data folder is current. The folder that was current before is kept for TearDown to restore.
    m_PreviousDirectory = SetCurrentDirectory(m_Data.Path());
    // The rate is set before the kit is handed the device and before StartAudio, which starts the
    // kit on it.
    m_Device.sampleRate = kRate;
    SoundKit::SetSoundDevice(&m_Device);
    m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kTimeManagerSlot, m_Time);
    StartAudio();
}

void AudioTest::TearDown()
{
    // The manager goes last: everything made under it lets go of the kit first. Destroying one object can
    // take others with it, so each is looked up again before it is destroyed.
    AudioManager* manager = GetAudioManagerPtr();
    // The ID is kept rather than the pointer, so that the last step can look the manager up again
    // like the other objects.
    const int32_t managerID = manager != nullptr ? manager->GetInstanceID() : 0;
    std::vector<int32_t> ids;
    // Game objects go in a pass of their own, ahead of whatever else is still alive.
    FindObjectIDsOfClass(ClassIDs::GameObject, &ids, false);
    for (int32_t id : ids)
        if (Object* object = InstanceIDMapFind(id))
            DestroyObjectChecked(object, false);
    ids.clear();
    // The second pass asks for the class Object and so picks up what hangs on no game object, such
    // as clips and the time manager. The list is a snapshot: an ID whose object has gone in the
    // meantime finds null and is skipped.
    FindObjectIDsOfClass(ClassIDs::Object, &ids, false);
    for (int32_t id : ids)
        if (id != managerID)
            if (Object* object = InstanceIDMapFind(id))
                DestroyObjectNow(object);
    if (Object* object = InstanceIDMapFind(managerID))
        DestroyObjectNow(object);
    // The device is a member of the fixture and dies with it, so the kit must drop its pointer
    // here, after the manager has gone.
    SoundKit::SetSoundDevice(nullptr);
    SetCurrentDirectory(m_PreviousDirectory);
}

// The block size is set before the callback runs, so a test can override it there. Post-load comes
// last because it starts the kit with the settings as they then stand. A reference from an earlier
// call dangles after this one.
AudioManager& AudioTest::StartAudio(const std::function<void(AudioManager&)>& configure)
{
    if (AudioManager* old = GetAudioManagerPtr())
        DestroyObjectNow(old);
    auto* manager = static_cast<AudioManager*>(ProduceObject(ClassIDs::AudioManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kAudioManagerSlot, manager);
    manager->ResetToDefaults();
    manager->SetDSPBufferSize(static_cast<int32_t>(kBlock));
    if (configure)
        configure(*manager);
    manager->PostLoad(kPostLoadDefault);
    return *manager;
}

AudioClip& AudioTest::MakeClip(const std::vector<uint8_t>& bytes, int32_t loadType, bool preload, int32_t channels, int32_t frequency)
{
    // The counter gives each clip of a test its own file: clip0.sound, clip1.sound and so on.
    const std::string name = "clip" + std::to_string(m_Files++) + ".sound";
    sound_fixtures::WriteFile(m_Data / name, bytes);
    auto* clip = static_cast<AudioClip*>(ProduceObject(ClassIDs::AudioClip, 0, kMemBaseObject, kCreateObjectDefault));
    clip->ResetToDefaults();
    StreamedResource resource;
    resource.m_Source = name;
    resource.m_Offset = 0;
    resource.m_Size = bytes.size();
    clip->SetResource(resource);
    clip->SetLoadType(loadType);
    clip->SetPreloadAudioData(preload);
    // The format is what the caller states, not what the bytes hold, and the length is left at 0.
    // It is set before the post-load.
    clip->SetFormat(frequency, channels, 16, 0.0f);
    clip->PostLoad(kPostLoadDefault);
    return *clip;
}

AudioClip& AudioTest::MakeWavClip(const std::vector<float>& samples, int32_t loadType)
{
    AudioClip& clip = MakeClip(sound_fixtures::Wav16(samples, 1, kRate), loadType);
    // States the format again, now with the length that MakeClip left at 0: 4800 samples at 48000
    // Hz give 0.1 seconds.
    clip.SetFormat(kRate, 1, 16, static_cast<float>(samples.size()) / static_cast<float>(kRate));
    return clip;
}

GameObject& AudioTest::MakeObject(const char* name, const Vector3f& position)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    QueryTransform(*gameObject)->SetPosition(position);
    return *gameObject;
}

AudioSource& AudioTest::AddSource(GameObject& gameObject, AudioClip* clip)
{
    auto& source = AddComponent<AudioSource>(gameObject);
    // With this off, a source sounds only once the test plays it.
    source.SetPlayOnAwake(false);
    if (clip != nullptr)
        source.SetAudioClip(clip);
    return source;
}

AudioListener& AudioTest::AddListener(GameObject& gameObject) { return AddComponent<AudioListener>(gameObject); }

void AudioTest::AudioFrame()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

std::vector<float> AudioTest::Render(uint32_t frames) { return m_Device.Render(frames); }

// The scales differ on the two sides: 1.0 becomes 32767 / 32768, just under 1, and 0.1 becomes
// 3277 / 32768, about 0.100006. Tests should compare with this value rather than with the level
// itself.
float AudioTest::Stored16(float level) { return static_cast<float>(std::lround(level * 32767.0f)) / 32768.0f; }
