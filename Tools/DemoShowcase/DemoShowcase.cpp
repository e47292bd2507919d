/*
 * Builds a complete data folder for an effect showcase: a generated chime sound, the built-in
 * resources and one scene of effect prefabs, an object pool and a frame-rate label.
 * WriteDemoShowcase drives the run: it writes the chime first because the scene's clip needs its
 * byte count, then adds the resources, then the scene, and stores the folder last. While the scene
 * is made, a scope object puts the folder's own script manager into the global slot, so script
 * components and script objects are created against it. The helpers return null or false on
 * failure and leave one reason in a shared error string, which callers pass up unchanged.
 */
#include "Tools/DemoShowcase/DemoShowcase.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/DebugComponents.h"
#include "Scripts/Game/Effects/EffectLifetime.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/Game/Effects/EffectShowcase.h"
#include "Scripts/Game/PooledSpawners.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
using Layout = DemoShowcaseLayout;
using scripting::Ref;

// The tag the main camera is found by.
constexpr uint16_t kShowcaseMainCameraTag = 5;

// Returns false in every case, so a caller can report and leave in one statement. It replaces the
// text already in error, which is why a caller whose helper has filled error returns plain false
// instead of calling this again.
bool ShowcaseFail(std::string& error, const std::string& what)
{
    error = "the effect showcase cannot be made: " + what;
    return false;
}

// Takes a reference to an array of exactly three floats, so a layout constant of another length
// does not compile.
Vector3f ShowcaseVector(const float (&v)[3]) { return Vector3f(v[0], v[1], v[2]); }

// Compares names exactly, including case, and returns the first match in the order the search
// yields, so with duplicate names the result depends on that order. Returns null when no object of
// the class has the name.
Object* ShowcaseFindNamed(int32_t classID, const char* name)
{
    std::vector<Object*> objects;
    FindObjectsOfClass(classID, &objects, true);
    for (Object* object : objects)
        if (std::strcmp(object->GetName(), name) == 0)
            return object;
    // Null means the resource was not added before the scene; ShowcaseAddScene turns that into its
    // error.
    return nullptr;
}

// While the scene is written, the folder's own script manager answers for the engine, with the game's
// libraries loaded: the script objects of engine objects (the prefabs, materials and sources the
// components name) are made and stored as the player will read them, and the player loads those
// libraries.
class ShowcaseScriptScope
{
public:
    // Installs the folder's script manager as the global one. Without such a manager nothing is
    // changed and IsReady returns false, so the caller has to ask before it adds scripts.
    explicit ShowcaseScriptScope(DataFolderWriter& data)
    {
        m_Manager = static_cast<ScriptManager*>(data.GetManager(kScriptManagerSlot));
        if (m_Manager == nullptr)
            return;
        // Works on a copy of the list: libraries already named keep their place, and missing ones
        // go to the end in the order of wanted. A name is not added twice, so a manager that
        // already lists them all gets the same list back.
        std::vector<std::string> names = m_Manager->GetAssemblyNames();
        const char* wanted[] = {"QuarnEngine.dll", FsmStoredNames::kGameScriptsLibrary.assembly, Quarn::Game::kGameDebugLibrary.assembly,
                                ObjectPool::kObjectPoolLibrary.assembly};
        for (const char* name : wanted)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        m_Manager->SetAssemblyNames(names);
        // The current manager has to be remembered before the next line overwrites the slot, or
        // the destructor would have nothing to put back.
        m_Previous = GetGlobalManager(kScriptManagerSlot);
        SetGlobalManager(kScriptManagerSlot, m_Manager);
        // The names are set and the manager is in the global slot before the load, and the two
        // class tables are rebuilt after it, so that they cover the classes of the libraries just
        // loaded.
        m_Manager->LoadAssemblies();
        m_Manager->RebuildCommonClasses();
        m_Manager->RebuildClassIDToScriptingClass();
    }
    // Restores the slot only while it still holds this scope's manager, so a manager installed by
    // someone else in the meantime is left in place. The library names added by the constructor
    // stay in the folder's manager and are not undone.
    ~ShowcaseScriptScope()
    {
        if (m_Manager != nullptr && GetGlobalManager(kScriptManagerSlot) == m_Manager)
            SetGlobalManager(kScriptManagerSlot, m_Previous);
    }
    // Not copyable: a copy's destructor would put the previous manager back while the first scope
    // is still in use.
    ShowcaseScriptScope(const ShowcaseScriptScope&) = delete;
    ShowcaseScriptScope& operator=(const ShowcaseScriptScope&) = delete;
    bool IsReady() const { return m_Manager != nullptr; }

private:
    // Obtained from the DataFolderWriter and not deleted here, so the writer has to outlive the
    // scope; null when the folder has no script manager.
    ScriptManager* m_Manager = nullptr;
    // What the slot held before, possibly null, which is then restored as null.
    GameManager* m_Previous = nullptr;
};

// The script object of an engine object the scene stores.
template<class T>
Ref<T> ShowcaseScriptObject(Object* object)
{
    // Makes the script object on first use. The reference is null both for a null object and for
    // one whose script object is not a T, so a wrong T shows up as an empty field on the component
    // and not as an error.
    return Ref<T>(object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingWrapper(object)) : nullptr);
}

// A script component of the game's and its instance, or null with the reason.
template<class T>
T* ShowcaseAddScript(SceneWriter& scene, GameObject& holder, const scripting::ScriptLibrary& library, const char* className, std::string& error)
{
    // The class is looked up by assembly, namespace and name, while T is the native type of the
    // instance. className and T must name the same class, or the second cast gives null and the
    // call fails.
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(holder, library.assembly, library.nameSpace, className));
    T* instance = behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
    // The reason is already complete here, with the class name and the scene writer's own message,
    // so callers only have to return.
    if (instance == nullptr)
        ShowcaseFail(error, std::string("the script ") + className + " cannot be added: " + scene.GetError());
    return instance;
}

// A flat square of the side on the xz plane, centred on its object.
Mesh* ShowcaseGroundMesh(DataFolderWriter& data, float side)
{
    Mesh* mesh = CreateMeshObject();
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName("Showcase Ground");
    data.AddSharedAsset(0, mesh);
    // Half the side goes each way from the origin: a side of 10 gives corners at -5 and 5.
    const float half = side / 2.0f;
    const Vector3f corners[4] = {Vector3f(-half, 0.0f, -half), Vector3f(-half, 0.0f, half), Vector3f(half, 0.0f, half), Vector3f(half, 0.0f, -half)};
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(1, false);
    // Both triangles wind so that their normals point up. For a side of 10 the first has the edges
    // (0, 0, 10) and (10, 0, 10), whose cross product is (0, 100, 0); reversing the order would
    // turn the face downwards.
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices16(triangles, 6, 0, kPrimitiveTriangles);
    // Normals and bounds are derived from the vertices and triangles, so these two calls come
    // after both are set and must be repeated if either changes.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// A material of one unlit colour, for the ground's two looks.
Material* ShowcaseTintedMaterial(DataFolderWriter& data, Shader& shader, const char* name, const ColorRGBAf& tint)
{
    // The colour goes into the material's _Color property, so the shader has to be one that reads
    // it, as Unlit/Color does.
    Material* material = Material::NewForShader(&shader, 0);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    material->SetColor(PropertyIDForName("_Color"), tint);
    data.AddSharedAsset(0, material);
    return material;
}

// The look of one particle effect. Callers fill it by position in braces, so the order of the
// fields is part of its use: swapping two of the floats would still compile and silently change
// every effect.
struct ShowcaseParticles
{
    bool looping;
    float duration;    // seconds of one loop (or of the burst)
    float rate;        // particles a second; 0 for a single burst
    int burst;         // particles of the burst at the start
    float lifetime;
    float speed;
    float size;
    ColorRGBA32 color;
    ParticleShapeType shape;
};

// Sets up a particle system from a look and gives it one material. Returns null when the system or
// its renderer is missing; the component may then already be on the holder, and callers give up
// the whole scene.
ParticleSystem* ShowcaseAddParticles(SceneWriter& scene, GameObject& holder, Material& material, const ShowcaseParticles& look)
{
    auto* system = dynamic_cast<ParticleSystem*>(scene.AddComponent(holder, "ParticleSystem"));
    // The system brings its renderer along.
    auto* renderer = dynamic_cast<ParticleSystemRenderer*>(holder.FindComponentOfClass(ClassIDs::ParticleSystemRenderer));
    if (system == nullptr || renderer == nullptr)
        return nullptr;
    ParticleSystemSettings& settings = system->GetSettings();
    settings.looping = look.looping;
    settings.playOnAwake = true;
    settings.lengthInSec = look.duration;
    EmissionSettings& emission = system->GetEmissionModule().settings;
    emission.rate.SetScalar(look.rate);
    // One burst slot is in use or none. The slot is filled either way, but a look without a burst
    // has a count of 0, so its values are not used.
    emission.m_BurstCount = look.burst > 0 ? 1 : 0;
    emission.burstTimes[0] = 0.0f;
    // The slot holds 16 bits, so a burst must stay within 65535.
    emission.burstCounts[0] = static_cast<uint16_t>(look.burst);
    InitialModule& initial = system->GetInitialModule();
    initial.startLifetime.SetScalar(look.lifetime);
    initial.startSpeed.SetScalar(look.speed);
    initial.startSize.SetScalar(look.size);
    // Both ends of the colour range get the same colour, so every particle starts in exactly that
    // one.
    initial.startColor.minColor = initial.startColor.maxColor = look.color;
    system->GetShapeModule().type = look.shape;
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material.GetInstanceID());
    return system;
}

// Adds a point light, which shines from the holder's position in all directions up to range. Null
// when the component cannot be added.
Light* ShowcaseAddLight(SceneWriter& scene, GameObject& holder, const ColorRGBAf& color, float intensity, float range)
{
    auto* light = dynamic_cast<Light*>(scene.AddComponent(holder, "Light"));
    if (light == nullptr)
        return nullptr;
    light->SetType(kLightPoint);
    light->SetColor(color);
    light->SetIntensity(intensity);
    light->SetRange(range);
    return light;
}

// An effect prefab: an inactive object standing at the effect height.
GameObject& ShowcasePrefab(SceneWriter& scene, const char* name)
{
    // The false makes the object inactive, so the template itself does not play when the scene
    // starts, although its particle system is set to play on awake; an active copy does.
    GameObject& prefab = scene.AddGameObject(name, nullptr, false);
    SceneWriter::TransformOf(prefab).SetLocalPosition(Vector3f(0.0f, Layout::kEffectHeight, 0.0f));
    return prefab;
}

// The three effects of the panel, each ended by its lifetime components.
bool ShowcaseAddEffects(SceneWriter& scene, Material& sparkMaterial, Transform& ground, std::vector<GameObject*>& effects, std::string& error)
{
    // Each effect is built in the same order: object, particles, light where it has one, then
    // scripts and their values. On failure effects is left as it was, and error holds the reason.
    const scripting::ScriptLibrary& game = FsmStoredNames::kGameScriptsLibrary;
    // Sparks: one burst, a light that fades out with it; turned at random as it starts.
    GameObject& sparks = ShowcasePrefab(scene, Layout::kEffectNames[0]);
    if (ShowcaseAddParticles(scene, sparks, sparkMaterial, {false, 0.5f, 0.0f, 40, 0.8f, 4.0f, 0.12f, ColorRGBA32{255, 200, 60, 255}, kShapeHemisphereVolume}) ==
            nullptr ||
        ShowcaseAddLight(scene, sparks, ColorRGBAf(1.0f, 0.7f, 0.3f, 1.0f), 3.0f, 5.0f) == nullptr)
        return ShowcaseFail(error, "the sparks cannot be made: " + scene.GetError());
    // The scripts are created before any of their fields is set, since a failed one gives null.
    // ShowcaseAddScript has then written the reason, hence the plain return of false below.
    auto* fade = ShowcaseAddScript<Quarn::Game::LightIntensityFade>(scene, sparks, game, "LightIntensityFade", error);
    auto* turn = ShowcaseAddScript<Quarn::Game::RandomStartRotation>(scene, sparks, game, "RandomStartRotation", error);
    if (fade == nullptr || turn == nullptr || ShowcaseAddScript<Quarn::Game::ParticleLifetimeWatcher>(scene, sparks, game, "ParticleLifetimeWatcher", error) == nullptr)
        return false;
    // Equal to the particles' lifetime of 0.8 seconds, so the light reaches zero as the burst's
    // particles run out; change the two together.
    fade->fadeDuration = 0.8f;
    fade->targetIntensity = 0.0f;

    // Flame: a looping fire with a flickering light; its emission stops after a while and the watcher
    // then ends it.
    GameObject& flame = ShowcasePrefab(scene, Layout::kEffectNames[1]);
    // At 40 particles a second living 0.7 seconds each, about 28 are alive at once while the flame
    // burns.
    if (ShowcaseAddParticles(scene, flame, sparkMaterial, {true, 1.0f, 40.0f, 0, 0.7f, 1.5f, 0.3f, ColorRGBA32{255, 120, 30, 255}, kShapeConeBase}) == nullptr ||
        ShowcaseAddLight(scene, flame, ColorRGBAf(1.0f, 0.5f, 0.2f, 1.0f), 2.0f, 4.0f) == nullptr)
        return ShowcaseFail(error, "the flame cannot be made: " + scene.GetError());
    auto* flicker = ShowcaseAddScript<Quarn::Game::LightFlicker>(scene, flame, game, "LightFlicker", error);
    auto* stopper = ShowcaseAddScript<Quarn::Game::LoopedEffectStopper>(scene, flame, game, "LoopedEffectStopper", error);
    if (flicker == nullptr || stopper == nullptr || ShowcaseAddScript<Quarn::Game::ParticleLifetimeWatcher>(scene, flame, game, "ParticleLifetimeWatcher", error) == nullptr)
        return false;
    flicker->flickerSpeed = 8.0f;
    flicker->intensityRange = 0.6f;
    // The system loops, so its particles would not run out without this stop, and the watcher on
    // the same object would have nothing to react to.
    stopper->stopDelay = Layout::kFlameStopDelay;

    // Orbit swirl: a blue stream that circles the ground's centre while the orbit switch is on.
    GameObject& swirl = ShowcasePrefab(scene, Layout::kEffectNames[2]);
    // 30 particles a second living 1.2 seconds keep about 36 alive. This effect has no light.
    if (ShowcaseAddParticles(scene, swirl, sparkMaterial, {true, 1.0f, 30.0f, 0, 1.2f, 0.3f, 0.2f, ColorRGBA32{90, 160, 255, 255}, kShapeSphereVolume}) == nullptr)
        return ShowcaseFail(error, "the swirl cannot be made: " + scene.GetError());
    auto* orbit = ShowcaseAddScript<Quarn::Game::TargetOrbiter>(scene, swirl, game, "TargetOrbiter", error);
    auto* swirlStopper = ShowcaseAddScript<Quarn::Game::LoopedEffectStopper>(scene, swirl, game, "LoopedEffectStopper", error);
    if (orbit == nullptr || swirlStopper == nullptr || ShowcaseAddScript<Quarn::Game::ConstantRotator>(scene, swirl, game, "ConstantRotator", error) == nullptr ||
        ShowcaseAddScript<Quarn::Game::ParticleLifetimeWatcher>(scene, swirl, game, "ParticleLifetimeWatcher", error) == nullptr)
        return false;
    // A quarter turn a second, so a full circle takes 4 seconds.
    orbit->degreesPerSecond = 90.0f;
    // The target is the script object of the ground's transform, so the ground must already be in
    // the scene when the effects are made.
    orbit->target = ShowcaseScriptObject<QuarnEngine::Transform>(&ground);
    swirlStopper->stopDelay = Layout::kSwirlStopDelay;

    // In the order of Layout::kEffectNames; the showcase's array keeps this order, so index 0 is
    // the sparks.
    effects = {&sparks, &flame, &swirl};
    return true;
}

// The chime's clip, played from its file in the data folder.
AudioClip* ShowcaseChimeClip(DataFolderWriter& data, size_t bytes)
{
    // The samples are not stored in the clip: it names the sound file and the byte range to read.
    // bytes is the size of the whole file, header included, since the range starts at offset 0.
    auto* clip = dynamic_cast<AudioClip*>(ProduceObject(ClassIDs::AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    // Comes before the setters, because a reset after them would discard the values they set.
    clip->ResetToDefaults();
    StreamedResource resource;
    resource.m_Source = Layout::kChimeClipFile;
    resource.m_Offset = 0;
    resource.m_Size = bytes;
    clip->SetResource(resource);
    // Rate, one channel, 16 bits and length repeat what MakeDemoShowcaseChime writes into the
    // file. The clip takes them from here, so a change to the sound's format has to be made in
    // both places.
    clip->SetFormat(Layout::kChimeClipRate, 1, 16, Layout::kChimeClipSeconds);
    clip->SetLoadType(kAudioClipDecompressOnLoad);
    clip->SetPreloadAudioData(true);
    clip->SetLegacy3D(false);
    clip->SetName(Layout::kChimeName);
    data.AddSharedAsset(0, clip);
    return clip;
}

// The pool, the puffs its emitter spawns every second and the chimes its sound spawner plays.
bool ShowcaseAddPool(DataFolderWriter& data, SceneWriter& scene, Material& sparkMaterial, size_t chimeBytes, std::string& error)
{
    // Makes the two inactive templates first, then the pool's holder with the sound spawner, then
    // the emitter, because the spawners refer to the templates' components.
    const scripting::ScriptLibrary& game = FsmStoredNames::kGameScriptsLibrary;
    // A single burst of 12 particles without looping, so each copy spawned from it is a short puff
    // that runs out by itself.
    GameObject& puff = scene.AddGameObject(Layout::kPuffName, nullptr, false);
    ParticleSystem* puffSystem =
        ShowcaseAddParticles(scene, puff, sparkMaterial, {false, 0.5f, 0.0f, 12, 0.6f, 1.0f, 0.25f, ColorRGBA32{220, 220, 220, 255}, kShapeSphereVolume});
    GameObject& chime = scene.AddGameObject(Layout::kChimeName, nullptr, false);
    auto* source = dynamic_cast<AudioSource*>(scene.AddComponent(chime, "AudioSource"));
    AudioClip* clip = ShowcaseChimeClip(data, chimeBytes);
    if (puffSystem == nullptr || source == nullptr || clip == nullptr)
        return ShowcaseFail(error, "the pooled puff or chime cannot be made: " + scene.GetError());
    source->SetAudioClip(clip);
    // The spawner is given only the source and an interval, so a spawned copy starts its sound by
    // becoming active.
    source->SetPlayOnAwake(true);

    GameObject& holder = scene.AddGameObject(Layout::kPoolObjectName);
    auto* pool = ShowcaseAddScript<ObjectPool::SpawnPool>(scene, holder, ObjectPool::kObjectPoolLibrary, "SpawnPool", error);
    auto* sounds = ShowcaseAddScript<Quarn::Game::PooledAudioSpawner>(scene, holder, game, "PooledAudioSpawner", error);
    if (pool == nullptr || sounds == nullptr)
        return false;
    // The emitter below is given the same constant, which is what ties it to this pool; the two
    // names must stay equal.
    pool->poolName = Layout::kPoolName;
    // A spawner's prefab field holds a component and not the object: the audio source here, the
    // particle system for the emitter.
    sounds->prefab = ShowcaseScriptObject<QuarnEngine::AudioSource>(source);
    sounds->interval = Layout::kChimeInterval;

    GameObject& emitterObject = scene.AddGameObject(Layout::kEmitterName);
    SceneWriter::TransformOf(emitterObject).SetLocalPosition(ShowcaseVector(Layout::kEmitterPosition));
    auto* emitter = ShowcaseAddScript<Quarn::Game::PooledParticleEmitter>(scene, emitterObject, game, "PooledParticleEmitter", error);
    if (emitter == nullptr)
        return false;
    emitter->poolName = Layout::kPoolName;
    emitter->prefab = ShowcaseScriptObject<QuarnEngine::ParticleSystem>(puffSystem);
    emitter->interval = Layout::kEmitterInterval;
    return true;
}

// Adds the showcase scene to the data. The built-in resources must be there already, since the
// shader and the particle material are looked up by name among the loaded objects.
bool ShowcaseAddScene(DataFolderWriter& data, size_t chimeBytes, std::string& error)
{
    // Lives until the function returns, so every script and script object below is made while the
    // folder's manager is the global one.
    ShowcaseScriptScope scripts(data);
    if (!scripts.IsReady())
        return ShowcaseFail(error, "the ScriptManager class is not registered");
    // The ground is drawn opaque in one colour, before the particles, which draw with the sprite
    // material in their start colours.
    auto* colorShader = dynamic_cast<Shader*>(ShowcaseFindNamed(ClassIDs::Shader, "Unlit/Color"));
    auto* sparkMaterial = dynamic_cast<Material*>(ShowcaseFindNamed(ClassIDs::Material, "Sprites-Default"));
    if (colorShader == nullptr || sparkMaterial == nullptr)
        return ShowcaseFail(error, "the built-in resources were not added first");
    // The scene is added only after the lookups have succeeded, so a call without the built-in
    // resources adds none.
    SceneWriter& scene = data.AddScene(Layout::kScenePath);

    GameObject& cameraObject = scene.AddGameObject(Layout::kCameraName, nullptr, true, 0, kShowcaseMainCameraTag);
    Transform& eye = SceneWriter::TransformOf(cameraObject);
    eye.SetLocalPosition(ShowcaseVector(Layout::kCameraPosition));
    // The pitch is in degrees and the conversion takes radians: a pitch of 30 becomes about
    // 0.5236. Only the x axis turns, so the camera tilts without yaw or roll.
    eye.SetLocalRotation(EulerToQuaternion(Vector3f(Layout::kCameraPitch * 3.14159265f / 180.0f, 0.0f, 0.0f)));
    auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
    // The frame-rate label is a screen text, which the camera's GUI layer draws; the chimes are heard
    // at the camera.
    if (camera == nullptr || scene.AddComponent(cameraObject, "GUILayer") == nullptr || scene.AddComponent(cameraObject, "AudioListener") == nullptr)
        return ShowcaseFail(error, scene.GetError());
    // A solid clear fills everything the ground and the effects do not cover with the background
    // colour.
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.08f, 0.09f, 0.12f, 1.0f));

    // The ground: its box's top face at y 0, drawn as a green square; the showcase puts it in blue for
    // the effects it picks by name.
    GameObject& ground = scene.AddGameObject(Layout::kGroundName);
    auto* box = dynamic_cast<BoxCollider*>(scene.AddComponent(ground, "BoxCollider"));
    auto* filter = dynamic_cast<MeshFilter*>(scene.AddComponent(ground, "MeshFilter"));
    auto* renderer = dynamic_cast<Renderer*>(scene.AddComponent(ground, "MeshRenderer"));
    // Mesh and collider take their side from the same constant, so the drawn square and the solid
    // box have the same outline.
    Mesh* mesh = ShowcaseGroundMesh(data, Layout::kGroundSize);
    Material* green = ShowcaseTintedMaterial(data, *colorShader, "Showcase Ground", ColorRGBAf(0.25f, 0.45f, 0.25f, 1.0f));
    Material* blue = ShowcaseTintedMaterial(data, *colorShader, "Showcase Water", ColorRGBAf(0.2f, 0.3f, 0.6f, 1.0f));
    if (box == nullptr || filter == nullptr || renderer == nullptr || mesh == nullptr || green == nullptr || blue == nullptr)
        return ShowcaseFail(error, "the ground cannot be made: " + scene.GetError());
    // With a height of 0.2 and the centre at -0.1 the box reaches from y -0.2 to y 0, level with
    // the drawn square. A change of the height needs the centre moved to minus half of it.
    box->SetSize(Vector3f(Layout::kGroundSize, 0.2f, Layout::kGroundSize));
    box->SetCenter(Vector3f(0.0f, -0.1f, 0.0f));
    filter->SetSharedMesh(mesh->GetInstanceID());
    renderer->SetMaterialCount(1);
    // The ground starts in the material that is also the showcase's default below; the two should
    // stay the same, or the first look would differ from the one the showcase returns to.
    renderer->SetMaterial(0, green->GetInstanceID());

    std::vector<GameObject*> effects;
    // The effects come before the showcase component, which holds references to them.
    if (!ShowcaseAddEffects(scene, *sparkMaterial, SceneWriter::TransformOf(ground), effects, error))
        return false;
    auto* showcase = ShowcaseAddScript<Quarn::Game::EffectShowcase>(scene, ground, FsmStoredNames::kGameScriptsLibrary, "EffectShowcase", error);
    if (showcase == nullptr)
        return false;
    // A script array has a fixed length, so it is made at the number of effects and then filled
    // slot by slot, here 0 to 2.
    showcase->effects = QuarnEngine::GameObjectArray::New(static_cast<int32_t>(effects.size()));
    for (size_t i = 0; i < effects.size(); ++i)
        (*showcase->effects)[static_cast<int32_t>(i)] = ShowcaseScriptObject<QuarnEngine::GameObject>(effects[i]);
    // Which of the two applies to an effect is decided by the showcase script; only the materials
    // are handed over here.
    showcase->defaultGroundMaterial = ShowcaseScriptObject<QuarnEngine::Material>(green);
    showcase->alternateGroundMaterial = ShowcaseScriptObject<QuarnEngine::Material>(blue);

    if (!ShowcaseAddPool(data, scene, *sparkMaterial, chimeBytes, error))
        return false;

    // The label in the bottom left corner of the screen.
    GameObject& label = scene.AddGameObject(Layout::kLabelName);
    // A screen text is placed in fractions of the screen, not world units: 2 percent from the left
    // and 6 percent up from the bottom.
    SceneWriter::TransformOf(label).SetLocalPosition(Vector3f(0.02f, 0.06f, 0.0f));
    if (scene.AddComponent(label, "GUIText") == nullptr)
        return ShowcaseFail(error, scene.GetError());
    // The label needs no values set, so success is simply that the script was added; otherwise
    // error already has the reason.
    return ShowcaseAddScript<Quarn::Game::FramesPerSecondLabel>(scene, label, Quarn::Game::kGameDebugLibrary, "FramesPerSecondLabel", error) != nullptr;
}
} // namespace

// Builds the whole sound file in memory: a 44-byte header and then the samples. It uses no random
// numbers or clock, so repeated calls give the same bytes.
std::string MakeDemoShowcaseChime()
{
    // The product is cut to a whole number. A rate of 22050 and a length of 0.5 seconds, for
    // example, give 11025 samples, 22050 data bytes and a file of 22094 bytes.
    const int count = static_cast<int>(Layout::kChimeClipRate * Layout::kChimeClipSeconds);
    std::string wav;
    // Writes the low byte first whatever the machine's own byte order: 0x01020304 comes out as 04
    // 03 02 01.
    auto put32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&wav](uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    // Two bytes a sample on one channel. The size is needed before any sample exists, so the loop
    // below must write exactly count samples.
    const uint32_t dataBytes = static_cast<uint32_t>(count) * 2;
    wav += "RIFF";
    // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header and the samples.
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    // The length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(Layout::kChimeClipRate);
    // Bytes a second, then bytes per sample frame, then bits per sample. All three follow from
    // mono 16-bit samples and have to change together with the channel count or the sample size.
    put32(Layout::kChimeClipRate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    // Two tones a fifth apart, dying away.
    for (int i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / Layout::kChimeClipRate;
        // Both sines are zero at the start, so the sound begins without a click. The decay leaves
        // about 5 percent after a quarter of a second, since exp(-3) is about 0.05.
        const double level = std::exp(-t * 12.0) * (0.6 * std::sin(2.0 * 3.14159265358979 * 880.0 * t) + 0.3 * std::sin(2.0 * 3.14159265358979 * 1320.0 * t));
        // The two tones add up to at most 0.9, so the value stays within 18000 either way and fits
        // 16 bits. The cast through int16_t keeps the sign's bit pattern: -1 is stored as FF FF.
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(level * 20000.0))));
    }
    return wav;
}

// Writes the showcase's data folder and returns false with the reason on failure. The chime is
// already on disk by the time a later step can fail, and it stays there.
bool WriteDemoShowcase(const std::string& folder, std::string& error)
{
    const std::string chime = MakeDemoShowcaseChime();
    // The clip stores the same relative name as its source, so the file has to lie at this place
    // inside the folder.
    const std::string clipPath = JoinPath(folder, Layout::kChimeClipFile);
    if (!CreateDirectoryAndParents(DirectoryOfPath(clipPath)) || !WriteBytesToFile(chime.data(), chime.size(), clipPath))
        return ShowcaseFail(error, "the chime cannot be written to " + clipPath);
    DataFolderWriter data;
    // The order matters: the scene looks up resources that the first call adds, and it is skipped
    // when that call fails. Each of the two has set error itself.
    if (!AddBuiltinResources(data, error) || !ShowcaseAddScene(data, chime.size(), error))
        return false;
    // The script scope has ended by now and the previous manager is back in the global slot; the
    // folder's manager is still held by data, with the library names added to it.
    if (!data.Write(folder))
        return ShowcaseFail(error, data.GetError());
    return true;
}
