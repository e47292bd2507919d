/*
 * Starts the native object model once per process and gives each test its own script manager and
 * game objects. The suite hook runs the process-wide start, SetUp then loads the manager, and the
 * objects a test makes collect in m_Made until TearDown destroys them and, last, the manager.
 * Wrapper references and native pointers are kept apart: tests hold script-side references, while
 * creation, activation and destruction work on the native object behind them. The derived
 * EngineApiTest wraps the same steps with a reset of the call record, so its SetUp clears after
 * the base and its TearDown before it.
 */
#include "EngineSceneTestSupport.h"

#include "EngineApiRecorders.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/ScriptingEnvironment.h"

// These are declared by hand so that their addresses can go into the list passed to
// EnsureScriptingEnvironment below. A declaration alone registers nothing: a class that a new test
// needs must also be added to that list.
void RegisterNativeClass_RectTransform();
void RegisterNativeClass_NetworkView();
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_Physics2DSettings();
void RegisterNativeClass_Rigidbody2D();
void RegisterNativeClass_PhysicsMaterial2D();
void RegisterNativeClass_Collider2D();
void RegisterNativeClass_BoxCollider2D();
void RegisterNativeClass_CircleCollider2D();
void RegisterNativeClass_EdgeCollider2D();
void RegisterNativeClass_PolygonCollider2D();
void RegisterNativeClass_Joint2D();
void RegisterNativeClass_AnchoredJoint2D();
void RegisterNativeClass_DistanceJoint2D();
void RegisterNativeClass_SpringJoint2D();
void RegisterNativeClass_Effector2D();
void RegisterNativeClass_AreaEffector2D();
void RegisterNativeClass_PointEffector2D();
void RegisterNativeClass_Canvas();
void RegisterNativeClass_CanvasGroup();
void RegisterNativeClass_CanvasRenderer();
// The camera and what its start-up and rendering need.
void RegisterNativeClass_Camera();
void RegisterNativeClass_GraphicsSettings();
void RegisterNativeClass_QualitySettings();
void RegisterNativeClass_RenderSettings();
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_ShaderVariantCollection();
void RegisterNativeClass_Shader();
void RegisterNativeClass_Material();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Cubemap();
void RegisterNativeClass_Texture3D();
void RegisterNativeClass_RenderTexture();
void RegisterNativeClass_Mesh();
void RegisterNativeClass_Light();
void RegisterNativeClass_LightmapSettings();
void RegisterNativeClass_BuildSettings();
void RegisterNativeClass_Sprite();
void RegisterNativeClass_SpriteRenderer();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_MeshRenderer();
void RegisterNativeClass_MeshFilter();
void RegisterNativeClass_GUIElement();
void RegisterNativeClass_GUIText();
void RegisterNativeClass_Font();
void RegisterNativeClass_TextMesh();
// The audio classes.
void RegisterNativeClass_AudioManager();
void RegisterNativeClass_SampleClip();
void RegisterNativeClass_AudioClip();
void RegisterNativeClass_AudioBehaviour();
void RegisterNativeClass_AudioSource();
void RegisterNativeClass_AudioListener();
void RegisterNativeClass_AudioFilter();
void RegisterNativeClass_AudioLowPassFilter();
void RegisterNativeClass_AudioMixer();
void RegisterNativeClass_AudioMixerGroup();
void RegisterNativeClass_AudioMixerSnapshot();
// The navigation-mesh agent.
void RegisterNativeClass_NavMeshAgent();

// A function-local flag makes the first call do the work and each later one return at once. This
// matters because every suite built on EngineSceneTest calls it, while the modules and the class
// list are meant to be set up once for the whole process.
void EnsureScriptEngineTestEnvironment()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;
    // Set before the work rather than after it, so a call that arrives during the start returns
    // instead of initialising the modules a second time.
    s_Ready = true;
    // The 2D physics and the audio as engine start-up brings them: their modules before the class
    // initialisers.
    Physics2DModule::Initialize();
    AudioModule::Initialize();
    // The functions are handed over as pointers, not called here, so EnsureScriptingEnvironment
    // decides when each one runs. Both modules above must be initialised by then.
    EnsureScriptingEnvironment({&RegisterNativeClass_RectTransform, &RegisterNativeClass_TimeManager, &RegisterNativeClass_Physics2DSettings,
                                &RegisterNativeClass_Rigidbody2D, &RegisterNativeClass_PhysicsMaterial2D, &RegisterNativeClass_Collider2D,
                                &RegisterNativeClass_BoxCollider2D, &RegisterNativeClass_CircleCollider2D, &RegisterNativeClass_EdgeCollider2D,
                                &RegisterNativeClass_PolygonCollider2D, &RegisterNativeClass_Joint2D, &RegisterNativeClass_AnchoredJoint2D,
                                &RegisterNativeClass_DistanceJoint2D, &RegisterNativeClass_SpringJoint2D, &RegisterNativeClass_Effector2D,
                                &RegisterNativeClass_AreaEffector2D, &RegisterNativeClass_PointEffector2D, &RegisterNativeClass_Canvas,
                                &RegisterNativeClass_CanvasGroup, &RegisterNativeClass_CanvasRenderer,
                                &RegisterNativeClass_Camera,
                                &RegisterNativeClass_GraphicsSettings,
                                &RegisterNativeClass_QualitySettings,
                                &RegisterNativeClass_RenderSettings,
                                &RegisterNativeClass_PlayerSettings,
                                &RegisterNativeClass_ScriptMapper,
                                &RegisterNativeClass_ShaderVariantCollection,
                                &RegisterNativeClass_Shader,
                                &RegisterNativeClass_Material,
                                &RegisterNativeClass_Texture,
                                &RegisterNativeClass_Texture2D,
                                &RegisterNativeClass_Cubemap,
                                &RegisterNativeClass_Texture3D,
                                &RegisterNativeClass_RenderTexture,
                                &RegisterNativeClass_Mesh,
                                &RegisterNativeClass_Light,
                                &RegisterNativeClass_LightmapSettings,
                                &RegisterNativeClass_BuildSettings,
                                &RegisterNativeClass_LevelGameManager,
                                &RegisterNativeClass_Sprite,
                                &RegisterNativeClass_SpriteRenderer,
                                &RegisterNativeClass_Renderer,
                                &RegisterNativeClass_MeshRenderer,
                                &RegisterNativeClass_MeshFilter,
                                &RegisterNativeClass_GUIElement,
                                &RegisterNativeClass_GUIText,
                                &RegisterNativeClass_Font,
                                &RegisterNativeClass_TextMesh,
                                &RegisterNativeClass_AudioManager,
                                &RegisterNativeClass_SampleClip,
                                &RegisterNativeClass_AudioClip,
                                &RegisterNativeClass_AudioBehaviour,
                                &RegisterNativeClass_AudioSource,
                                &RegisterNativeClass_AudioListener,
                                &RegisterNativeClass_AudioFilter,
                                &RegisterNativeClass_AudioLowPassFilter,
                                &RegisterNativeClass_AudioMixer,
                                &RegisterNativeClass_AudioMixerGroup,
                                &RegisterNativeClass_AudioMixerSnapshot,
                                &RegisterNativeClass_NavMeshAgent,
                                &RegisterNativeClass_NetworkView});
}

// GoogleTest calls this before the first test of each suite, not once per program. EngineApiTest
// declares no hook of its own and therefore inherits this one.
void EngineSceneTest::SetUpTestSuite()
{
    EnsureScriptEngineTestEnvironment();
}

// Each test gets a fresh manager. Loading it can write to the log, and nothing here clears that,
// so a test on this fixture either calls ClearLog or compares against a message count it took
// itself.
void EngineSceneTest::SetUp()
{
    // The cast is unchecked and rests on the class ID passed in the same call.
    m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The assembly list has to be in place before PostLoad, since the load works with the names
    // set at that moment.
    m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
    m_Manager->PostLoad(kPostLoadFromFile);
}

// Empties the four lists but leaves the capture itself in place. Take any message count after this
// call, not before: with 3 messages counted, then a clear, the unsigned difference 0 - 3 wraps to
// a huge number.
void EngineSceneTest::ClearLog()
{
    log.entries.clear();
    log.messages.clear();
    log.types.clear();
    log.printed.clear();
}

// Make appends a child after the parent it was given, so walking m_Made backwards reaches the
// child first. Root, Middle, Leaf made in that order are destroyed as Leaf, Middle, Root.
void EngineSceneTest::TearDown()
{
    // Children first, so that no object is destroyed twice through its parent.
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
    {
        // A test may have destroyed an object itself. Its wrapper is still in the list, and the
        // entry is passed over when the wrapper no longer holds a native pointer.
        if (auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(made->Get())))
            DestroyObjectChecked(native, false);
    }
    // The script references are let go once the native objects are gone and while the manager
    // still exists; the manager was there before the first object and is destroyed after the last.
    m_Made.clear();
    DestroyObjectNow(m_Manager);
}

// Two classes share a name here: ::GameObject is the native object, QuarnEngine::GameObject its
// script-side wrapper. The native one is created first, then wrapped, recorded and finally placed
// under its parent.
scripting::Ref<QuarnEngine::GameObject> EngineSceneTest::Make(const char* name, const scripting::Ref<QuarnEngine::GameObject>& parent,
                                                              const char* transformClass)
{
    ::GameObject* native = CreateGameObject(name, transformClass, nullptr);
    // The dynamic_cast gives null when the wrapper is of another class, which the expectation
    // below reports with the object's name.
    scripting::Ref<QuarnEngine::GameObject> made(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)));
    EXPECT_TRUE(made) << name << " has no QuarnEngine.GameObject wrapper";
    // The stored reference keeps the wrapper for the whole test, so a caller may ignore the
    // result, as one does when it only needs a child to exist.
    m_Made.push_back(made);
    // An empty parent reference leaves the object at the top of the hierarchy.
    if (parent)
        TransformOf(made)->SetParent(TransformOf(parent), false);
    return made;
}

// Goes through the script API, so the reference must be set and its native object still alive.
scripting::Ref<QuarnEngine::Transform> EngineSceneTest::TransformOf(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return gameObject->get_transform();
}

// Works on the native object directly, without the script-side setter. The cached pointer is used
// unchecked, so the object must not have been destroyed. Only the object's own flag is given: a
// child set active under an inactive parent is still inactive in the hierarchy.
void EngineSceneTest::SetSelfActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool active)
{
    static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()))->SetActive(active);
}

// The base comes first because loading the manager can fill the log. Clearing before it would
// leave those messages for the test to trip over.
void EngineApiTest::SetUp()
{
    EngineSceneTest::SetUp();
    ResetEngineApiRecord();
    ClearLog();
}

// The record is emptied while the objects still exist. Whatever their destruction may add is
// cleared by the next SetUp.
void EngineApiTest::TearDown()
{
    ResetEngineApiRecord();
    EngineSceneTest::TearDown();
}
