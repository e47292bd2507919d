/*
 * Starts and stops the physics kit and drives it from the player loop: a fixed step simulates the
 * scene, writes the poses into the transforms and sends the messages, while other hooks
 * interpolate bodies and step cloth. Kit callbacks arrive while a step is fetched and only record
 * what happened; the Deliver methods send it afterwards, because handlers may change colliders and
 * pairs. The kit objects are globals shared by the code here and can be null when the kit did not
 * start. Bodies, interpolation records and collider errors hang in intrusive lists whose nodes
 * belong to other objects.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(PhysicsManager, kConcreteClass, .initialize = &PhysicsManager::InitializeClass,
                             .cleanup = &PhysicsManager::CleanupClass);

namespace
{
constexpr uint32_t kManagerAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kManagerFieldMetaFlags = 0x800;
constexpr float kManagerDefaultFixedStep = 0.02f;

KitFoundation* g_Foundation = nullptr;
KitPhysics* g_Physics = nullptr;
KitCooking* g_Cooking = nullptr;
KitScene* g_Scene = nullptr;
// Made on demand by GetOrCreateClothScene and released by ClothStep once it holds no cloth, so it
// can be null at any time.
KitScene* g_ClothScene = nullptr;
KitMaterial* g_FrictionlessMaterial = nullptr;
// One completion task per scene, used again by each step: a scene can have one step in flight at a
// time.
CompletionTask g_SceneCompletion;
CompletionTask g_ClothCompletion;

float ManagerFixedDeltaTime()
{
    // Without a time manager the step is 0.02 seconds, fifty steps a second.
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : kManagerDefaultFixedStep;
}

// A visit may unlink its own entry but must not unlink the one after it, whose address is already
// held: an unlinked node has a null next, and the walk would never get back to the head.
template<class Visit>
void ManagerWalkList(PhysicsListNode& head, Visit visit)
{
    // The next entry is read before the visit: a visit may unlink the one it is given.
    for (PhysicsListNode* node = head.next; node != &head;)
    {
        PhysicsListNode* next = node->next;
        visit(*node);
        node = next;
    }
}

// Each node's links become null, so an owner that outlives the list can unlink its node again with
// no effect.
void ManagerEmptyList(PhysicsListNode& head)
{
    while (head.next != &head)
        head.next->Unlink();
}

GameObject* ManagerGameObjectOf(const Component* component) { return component != nullptr ? component->GetGameObjectPtr() : nullptr; }

// The component of the side that receives: its rigid body, else the collider.
Component* ManagerReceiverOf(Collider* collider)
{
    if (collider == nullptr)
        return nullptr;
    if (Rigidbody* body = collider->GetRigidbody())
        return body;
    return collider;
}

// A component that is on no game object has nobody to send to; the message is dropped.
void ManagerSend(Component* target, const MessageDefinition& message, MessagePayload& data)
{
    if (target != nullptr && target->GetGameObjectPtr() != nullptr)
        target->SendMessageToGameObject(message, data);
}

// The player loop holds plain function pointers, so each hook looks the manager up on every call
// and does nothing while there is none.
void ManagerFixedStepHook()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SimulateStep();
}

void ManagerInterpolateHook()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->InterpolateRigidbodies();
}

void ManagerResetPosesHook()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->ResetInterpolatedPoses();
}

void ManagerClothHook()
{
    if (PhysicsManager* manager = GetPhysicsManager())
    {
        // The step comes first because it fills the list of skinned renderers that the second call
        // uploads and clears.
        manager->ClothStep();
        manager->FinishClothSkinning();
    }
}

// Leaves g_Scene null on failure. The new scene has no event callback and carries fixed starting
// values; the manager is attached and its own settings are applied later.
void CreateKitScene(bool adaptiveForce)
{
    KitSceneDesc desc;
    desc.gravity = KitVec3{0.0f, -9.81f, 0.0f};
    desc.filterShader = &PhysicsManager::SimulationFilterShader;
    desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
    desc.simulationEventCallback = nullptr;
    // With the kit's speed scale of 10 this gives 2.0, the same as the manager's default
    // threshold.
    desc.bounceThresholdVelocity = 0.2f * g_Physics->getTolerancesScale().speed;
    desc.enableContinuousCollision = true;
    desc.enableAdaptiveForce = adaptiveForce;
    g_Scene = g_Physics->createScene(desc);
    if (g_Scene == nullptr)
        return;
    RecreateControllerManager();
    g_Scene->setGravity(KitVec3{0.0f, -9.81f, 0.0f});
    g_ClothScene = nullptr;
    // The kit's default material is its first one; the second (frictionless, fully bouncy) is kept as
    // the kit's own and not used by the engine.
    if (KitMaterial* material = GetDefaultKitMaterial())
    {
        // When a scene is rebuilt the material is already there and only gets its starting values
        // back. ApplyDefaultMaterial writes the final ones over them.
        material->setStaticFriction(1.0f);
        material->setDynamicFriction(1.0f);
        material->setRestitution(0.01f);
    }
    else
    {
        // Must come before the call below and before a PhysicMaterial makes its own:
        // GetDefaultKitMaterial takes whichever material was made first. The pointer is not kept
        // because that function finds it again.
        g_Physics->createMaterial(1.0f, 1.0f, 0.01f);
        g_FrictionlessMaterial = g_Physics->createMaterial(0.0f, 0.0f, 1.0f);
        if (g_FrictionlessMaterial != nullptr)
            g_FrictionlessMaterial->setFrictionDisabled(true);
    }
}

void DestroyKitScene()
{
    if (g_ClothScene != nullptr)
    {
        // Waits for a cloth step that is still open, so that the scene is not released in the
        // middle of it.
        g_ClothScene->fetchResults(true);
        g_ClothScene->release();
        g_ClothScene = nullptr;
    }
    if (g_Scene != nullptr)
    {
        g_Scene->release();
        g_Scene = nullptr;
    }
}

// Only the kit side is released: the PhysicMaterial objects live on.
void ReleaseEveryKitMaterialOfMaterials()
{
    std::vector<Object*> materials;
    FindObjectsOfClass(ClassIDs::PhysicMaterial, &materials, false);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
}
} // namespace

// ---- lists ----

void PhysicsListNode::Unlink()
{
    // A null prev marks a node that is in no list, which makes a second Unlink do nothing.
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void PhysicsListNode::LinkAtEnd(PhysicsListNode& head)
{
    // Leaving the former list first keeps a node in one list at most, so linking an already linked
    // node moves it.
    Unlink();
    // In an empty list head.prev is the head itself, so the same four writes serve the empty and
    // the filled case.
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

// Walks start at head.next, so the entry linked last this way is met first.
void PhysicsListNode::LinkAtFront(PhysicsListNode& head)
{
    Unlink();
    next = head.next;
    prev = &head;
    head.next->prev = this;
    head.next = this;
}

// ---- filter words ----

Collider* UnpackColliderReference(uint32_t low, uint32_t high)
{
    // Undoes PackColliderReference: low 0x12345678 and high 0x7F give the address 0x7F12345678.
    // Two zero words give null, which stands for a shape without a collider.
    return reinterpret_cast<Collider*>(static_cast<uintptr_t>(low) | (static_cast<uintptr_t>(high) << 32));
}

// The filter shader is given filter words and no shapes, so the collider's address travels in two
// of the words. It can be followed only as long as the collider lives.
void PackColliderReference(const Collider* collider, KitFilterData& data)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(collider);
    data.word1 = static_cast<uint32_t>(address & 0xFFFFFFFFu);
    // Widened to 64 bits first, because shifting a 32-bit address by 32 would be undefined.
    data.word3 = static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32);
}

// Stay outranks enter and exit: a mask of 0x3 gives kShapeReportStay, 0x2 gives
// kShapeReportEnterExit, and a mask with neither bit gives 0.
uint32_t ShapeReportBitsForMask(uint32_t messageMask)
{
    if ((messageMask & 0x1) != 0)
        return kShapeReportStay;
    if ((messageMask & 0x2) != 0)
        return kShapeReportEnterExit;
    return 0;
}

// ---- kit objects ----

KitPhysics* GetKitPhysics() { return g_Physics; }
KitScene* GetKitScene() { return g_Scene; }
KitCooking* GetKitCooking() { return g_Cooking; }
KitFoundation* GetKitFoundation() { return g_Foundation; }
KitScene* GetClothScene() { return g_ClothScene; }

// Relies on the kit listing its materials in the order they were made. Null before the kit starts
// and while it holds no material, which CreateKitScene takes as the sign to make the first one.
KitMaterial* GetDefaultKitMaterial()
{
    if (g_Physics == nullptr || g_Physics->getNbMaterials() == 0)
        return nullptr;
    KitMaterial* first = nullptr;
    g_Physics->getMaterials(&first, 1);
    return first;
}

// Callers must expect null, both without a kit and when the scene cannot be made. A failure is not
// remembered, so the next call tries again.
KitScene* GetOrCreateClothScene()
{
    if (g_ClothScene != nullptr || g_Physics == nullptr)
        return g_ClothScene;
    KitSceneDesc desc;
    desc.filterShader = &KitDefaultSimulationFilterShader;
    desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
    desc.bounceThresholdVelocity = 0.2f * g_Physics->getTolerancesScale().speed;
    desc.enableContinuousCollision = false;
    g_ClothScene = g_Physics->createScene(desc);
    if (g_ClothScene != nullptr)
        if (PhysicsManager* manager = GetPhysicsManager())
        {
            // Gravity is copied once here; later changes reach this scene through SetGravity.
            const Vector3f& gravity = manager->GetGravity();
            g_ClothScene->setGravity(KitVec3{gravity.x, gravity.y, gravity.z});
        }
    return g_ClothScene;
}

PhysicsManager* GetPhysicsManager() { return static_cast<PhysicsManager*>(GetGlobalManager(kPhysicsManagerSlot)); }

// Without a physics object the start ends early, with no scene, no cooking and no player loop
// hooks, so nothing ever steps. The foundation may exist even then; ShutdownPhysicsKit releases
// it.
void StartPhysicsKit()
{
    // Data stored under the first spelling is read into the field that Transfer names with the
    // second.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    InstallSceneRaycast();
    g_Foundation = KitCreateFoundation(kKitVersion, GetPhysicsKitAllocator(), GetPhysicsKitErrorStream());
    if (g_Foundation == nullptr)
        ReportMessage("Couldn't load physics", 0, "", __LINE__, kLogModeInternalError, 0);
    KitTolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    // The physics object is made over the foundation: without one it cannot be made at all.
    g_Physics = g_Foundation != nullptr ? KitCreatePhysics(kKitVersion, *g_Foundation, scale) : nullptr;
    if (g_Physics == nullptr)
    {
        ReportMessage("Couldn't load physics", 0, "", __LINE__, kLogModeInternalError, 0);
        return;
    }
    // A failure here is logged and the start goes on.
    if (!KitInitExtensions(*g_Physics))
        ReportMessage("InitExtensions failed!", 0, "", __LINE__, kLogModeInternalError, 0);
    KitCookingParams params;
    params.targetPlatform = kKitPlatformARM;
    // With a length scale of 1 this is 0.025 and the epsilon below is 0.06. The epsilon takes the
    // length squared because it is compared with areas.
    params.skinWidth = 0.025f * scale.length;
    params.areaTestEpsilon = 0.06f * scale.length * scale.length;
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.scale = scale;
    params.meshWeldTolerance = 0.0f;
    params.meshCookingHint = 0;
    params.meshSizePerformanceTradeOff = 0.55f;
    // The result is not checked here, so users of GetKitCooking have to expect null.
    g_Cooking = KitCreateCooking(kKitVersion, *g_Foundation, params);
    // The first scene is made without adaptive force; the manager's setting is read when
    // RecreateSceneIfEmpty builds a new one.
    CreateKitScene(false);
    CreateControllerManager();

    // Installed last, when there is a scene for the hooks to work on.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physicsSimulate = &ManagerFixedStepHook;
    hooks.physicsInterpolate = &ManagerInterpolateHook;
    hooks.physicsFrameUpdate = &ManagerClothHook;
    hooks.physicsResetPoses = &ManagerResetPosesHook;
    GetEngineHookTable()->worldDestroyed.Register(&RecreateSceneIfEmpty);
}

// Takes things down from the users inwards: hooks, joints, colliders, bodies, controllers,
// materials, scenes, cooking, extensions, the physics object and at last the foundation. Earlier
// stages refer to what later ones free, so the order must stay.
void ShutdownPhysicsKit()
{
    UninstallSceneRaycast();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physicsSimulate = nullptr;
    hooks.physicsInterpolate = nullptr;
    hooks.physicsFrameUpdate = nullptr;
    hooks.physicsResetPoses = nullptr;
    GetEngineHookTable()->worldDestroyed.Unregister(&RecreateSceneIfEmpty);
    // The start failed part way: the foundation is the one kit object that can exist.
    if (g_Physics == nullptr)
    {
        if (g_Foundation != nullptr)
            g_Foundation->release();
        g_Foundation = nullptr;
        return;
    }
    // Components that outlive the kit let go of their kit objects first.
    std::vector<Object*> objects;
    // Joints go first because they tie actors together; the shapes and actors they refer to must
    // still be there when they are released.
    FindObjectsOfClass(ClassIDs::Joint, &objects, false);
    for (Object* joint : objects)
        static_cast<Quarn::Joint*>(joint)->ReleaseJoint();
    objects.clear();
    FindObjectsOfClass(ClassIDs::Collider, &objects, false);
    for (Object* collider : objects)
        static_cast<Collider*>(collider)->Cleanup();
    objects.clear();
    FindObjectsOfClass(ClassIDs::Rigidbody, &objects, false);
    for (Object* body : objects)
        static_cast<Rigidbody*>(body)->ReleaseActor(false);
    ReleaseControllerManager();
    ReleaseEveryKitMaterialOfMaterials();
    // Keeps the manager from being called while the scene is torn down.
    if (g_Scene != nullptr)
        g_Scene->setSimulationEventCallback(nullptr);
    DestroyKitScene();
    if (g_Cooking != nullptr)
        g_Cooking->release();
    g_Cooking = nullptr;
    KitCloseExtensions();
    // Just the pointer is dropped: the material belongs to the physics object, which goes next.
    g_FrictionlessMaterial = nullptr;
    g_Physics->release();
    g_Physics = nullptr;
    g_Foundation->release();
    g_Foundation = nullptr;
}

// Runs when a world is destroyed. A scene that still holds static or dynamic actors is kept and
// only loses its trigger pairs; an empty one is replaced by a fresh one, and the materials and the
// manager's settings are put into it again.
void RecreateSceneIfEmpty()
{
    if (g_Physics == nullptr || g_Scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr)
        manager->ClearTriggerPairs();
    // Ends a step that is still open before the actors are counted.
    g_Scene->fetchResults(true);
    if (g_Scene->getNbActors(kKitActorFilterStatic | kKitActorFilterDynamic) != 0)
        return;
    std::vector<Object*> materials;
    FindObjectsOfClass(ClassIDs::PhysicMaterial, &materials, false);
    // The objects themselves stay, so the same list serves the second loop, which runs their
    // PostLoad once the new scene exists.
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
    g_Scene->setSimulationEventCallback(nullptr);
    DestroyKitScene();
    CreateKitScene(manager != nullptr && manager->GetEnableAdaptiveForce());
    // CreateKitScene leaves the callback empty; without this line the new scene would report no
    // triggers, contacts or broken joints.
    if (g_Scene != nullptr && manager != nullptr)
        g_Scene->setSimulationEventCallback(manager);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->PostLoad(0);
    // CreateKitScene has set its own gravity and friction; this puts the manager's gravity, bounce
    // threshold and default material back in force.
    if (manager != nullptr)
        manager->FinishLoading();
}

// ---- the manager ----

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Gravity(0.0f, -9.81f, 0.0f)
    , m_BounceThreshold(2.0f)
    , m_SleepThreshold(0.005f)
    , m_DefaultContactOffset(0.01f)
    , m_SolverIterationCount(6)
    , m_RaycastsHitTriggers(true)
    , m_EnableAdaptiveForce(false)
    , m_LayerCollisionMatrix(kLayerCount, kManagerAllLayers)
{
    // A head must point at itself before anything is linked or walked, because the end of a walk
    // is recognised by coming back to it.
    m_InterpolationList.MakeEmptyHead();
    for (PhysicsListNode& list : m_DepthLists)
        list.MakeEmptyHead();
    m_ColliderErrors.MakeEmptyHead();
    m_RaycastTouches.resize(kTouchBufferSize);
    m_OverlapTouches.resize(kTouchBufferSize);
    m_RaycastResults.reserve(kTouchBufferSize);
    m_OverlapResults.reserve(kTouchBufferSize);
    // Looked up once here because SetTransformChangeInterest switches each of these classes
    // several times a frame.
    FindDerivedClassIDs(ClassIDs::Collider, m_ColliderClassIDs, false);
    // Lets InterpolateRigidbodies return at once when the class is not registered.
    m_RigidbodyClassExists = LookupClassRTTI(ClassIDs::Rigidbody) != nullptr;
    // Without the kit the manager still exists and holds its settings.
    if (g_Physics != nullptr)
    {
        ApplyDefaultMaterial();
        if (g_Scene != nullptr)
        {
            g_Scene->setSimulationEventCallback(nullptr);
            // From here on this object receives onTrigger, onContact and onConstraintBreak.
            g_Scene->setSimulationEventCallback(this);
        }
    }
}

PhysicsManager::~PhysicsManager()
{
    // The entries belong to objects that may outlive the manager; unlinking them keeps their links
    // from pointing at heads that are gone.
    ManagerEmptyList(m_InterpolationList);
    for (PhysicsListNode& list : m_DepthLists)
        ManagerEmptyList(list);
    ManagerEmptyList(m_ColliderErrors);
}

void PhysicsManager::InitializeClass() { StartPhysicsKit(); }

void PhysicsManager::CleanupClass() { ShutdownPhysicsKit(); }

void PhysicsManager::ReleaseBeforeDestroy()
{
    ManagerEmptyList(m_InterpolationList);
    for (PhysicsListNode& list : m_DepthLists)
        ManagerEmptyList(list);
    ManagerEmptyList(m_ColliderErrors);
    // Another manager may have taken the callback over by now, so it is removed only when it is
    // this one's.
    if (g_Scene != nullptr && g_Scene->getSimulationEventCallback() == this)
        g_Scene->setSimulationEventCallback(nullptr);
    Super::ReleaseBeforeDestroy();
}

// The order of the calls is the stored layout, so it has to match the data being read.
template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kManagerFieldMetaFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kManagerFieldMetaFlags);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kManagerFieldMetaFlags);
    // Local copies stand between the stream and the members: when reading, a value reaches its
    // member only through the checks at the end; when writing, the copies carry the current values
    // out.
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int32_t solverIterations = m_SolverIterationCount;
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // Pads the stream after the two flags, so that the matrix starts aligned.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if (transfer.IsReading())
    {
        if (g_Physics != nullptr)
        {
            m_SleepThreshold = sleepThreshold;
            // A stored 0 becomes 1 and a stored 500 becomes 100.
            m_SolverIterationCount = std::clamp(solverIterations, 1, 100);
        }
        // Goes through the setter, so a stored offset of zero or less is refused with an error and
        // the present one stays.
        SetDefaultContactOffset(contactOffset);
        // A stored matrix shorter than 32 rows would be read past its end by the layer test.
        PadLayerCollisionMatrix();
    }
}
IMPLEMENT_TRANSFER_PASSES(PhysicsManager)

void PhysicsManager::PadLayerCollisionMatrix()
{
    // Only missing rows are added: 30 stored rows keep their bits and get two more with every bit
    // set, which means they collide with every layer.
    if (m_LayerCollisionMatrix.size() < static_cast<size_t>(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, kManagerAllLayers);
}

// Without the kit nothing beyond the base class is reset.
void PhysicsManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (g_Physics == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    m_SolverIterationCount = 6;
    PadLayerCollisionMatrix();
    m_StayPairs.clear();
    m_TouchingPairs.clear();
}

void PhysicsManager::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The player's loads run no consistency pass: a stored gravity that is not a finite number, which
    // the kit refuses, is put right here and said, so that the manager holds what the scene uses.
    const char* const gravityRule = "Gravity must be a finite number.";
    const Vector3f defaultGravity(0.0f, -9.81f, 0.0f);
    const char* const fields[3] = {"m_Gravity.x", "m_Gravity.y", "m_Gravity.z"};
    // Each axis is judged alone: (NaN, -5, 0) becomes (0, -5, 0).
    for (int axis = 0; axis < 3; ++axis)
        ReplaceStoredValue(m_Gravity[axis], std::isfinite(m_Gravity[axis]) ? m_Gravity[axis] : defaultGravity[axis], fields[axis],
                           gravityRule, true);
    FinishLoading();
}

// Pushes the manager's values into the scene. Needed after a load and again for each new scene,
// which starts with values of its own.
void PhysicsManager::FinishLoading()
{
    if (g_Physics == nullptr || g_Scene == nullptr)
        return;
    g_Scene->setGravity(KitVec3{m_Gravity.x, m_Gravity.y, m_Gravity.z});
    // Zero, a negative number or NaN fails this test and leaves the scene's present threshold
    // alone.
    if (m_BounceThreshold > 0.0f)
        g_Scene->setBounceThresholdVelocity(m_BounceThreshold);
    // The kit has one default material for the whole program, so only the registered manager may
    // write it.
    if (GetPhysicsManager() == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (gravity == m_Gravity)
        return;
    // Kept even when there is no scene; FinishLoading hands it to the scene later.
    m_Gravity = gravity;
    if (g_Scene == nullptr)
        return;
    g_Scene->setGravity(KitVec3{gravity.x, gravity.y, gravity.z});
    if (g_ClothScene != nullptr)
        g_ClothScene->setGravity(KitVec3{gravity.x, gravity.y, gravity.z});
    // A sleeping body is not simulated and would stay where it rests despite the new gravity.
    WakeAllRigidbodies();
}

void PhysicsManager::WakeAllRigidbodies()
{
    for (PhysicsListNode& list : m_DepthLists)
        ManagerWalkList(list, [](PhysicsListNode& node) {
            Rigidbody* body = static_cast<Rigidbody*>(node.owner);
            if (KitRigidDynamic* actor = body->GetActor())
                if (actor->getScene() != nullptr && !actor->isKinematic())
                    actor->wakeUp();
        });
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (g_Physics == nullptr)
        return;
    // Written as a negation so that NaN is refused as well.
    if (!(offset > 0.0f))
    {
        ReportMessage("The default contact offset must be greater than zero", 0, "", __LINE__, kLogModeError, 0);
        return;
    }
    m_DefaultContactOffset = offset;
}

// A set bit means that the layers collide. For layers 3 and 5, row 3 is tested with bit 5 (0x20):
// set gives false, clear gives true. Only the row of layerA is read, so both rows must agree if
// the answer is not to depend on the order.
bool PhysicsManager::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const
{
    // A layer out of range is logged and counts as not ignored. The test also keeps the index and
    // the shift below in range.
    if (layerA < 0 || layerB < 0 || layerA > kLayerCount - 1 || layerB >= kLayerCount)
    {
        ReportMessage(FormatToString("layer numbers must be between 0 and %d", kLayerCount - 1).c_str(), 0, "", __LINE__, kLogModeError, 0);
        return false;
    }
    return (m_LayerCollisionMatrix[static_cast<size_t>(layerA)] & (1u << layerB)) == 0;
}

// Asks the first collider only, so the ignore mark has to be kept on both of them. A shape without
// a collider ignores nothing.
bool PhysicsManager::ShapesIgnoreEachOther(const KitFilterData& a, const KitFilterData& b)
{
    const Collider* first = UnpackColliderReference(a.word1, a.word3);
    const Collider* second = UnpackColliderReference(b.word1, b.word3);
    return first != nullptr && second != nullptr && first->IsIgnoring(second);
}

void PhysicsManager::IgnoreCollision(Collider* a, Collider* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a->GetShape() == nullptr || b->GetShape() == nullptr)
    {
        ReportMessage("Ignore collision failed. Both colliders need to be activated when calling IgnoreCollision", 0, "", __LINE__,
                      kLogModeError, 0);
        return;
    }
    // An unchanged state costs no new filtering.
    if (a->IsIgnoring(b) == ignore)
        return;
    if (g_Scene != nullptr)
    {
        // A pair keeps the verdict of the filter shader until its actor is filtered again. Two
        // colliders of one body share an actor, which is then asked once.
        if (KitRigidActor* actor = a->GetShape()->getActor())
            g_Scene->resetFiltering(*actor);
        if (KitRigidActor* actor = b->GetShape()->getActor())
            if (actor != a->GetShape()->getActor())
                g_Scene->resetFiltering(*actor);
    }
    // Both directions are set because the kit may hand the two shapes to the filter in either
    // order.
    a->SetIgnoreCollision(b, ignore);
    b->SetIgnoreCollision(a, ignore);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // An id of 0 means that no material is set and skips the lookup. An id that leads to nothing,
    // or to an object of another class, gives null too and ends in the built-in values below.
    PhysicMaterial* material = m_DefaultMaterial.GetInstanceID() != 0 ? dynamic_cast<PhysicMaterial*>(ResolvePPtr(m_DefaultMaterial.GetInstanceID()))
                                                                        : nullptr;
    if (material != nullptr)
    {
        material->ApplyToDefaultKitMaterial();
        return;
    }
    if (KitMaterial* kitDefault = GetDefaultKitMaterial())
    {
        // Replaces the friction of 1.0 and restitution of 0.01 that CreateKitScene left in this
        // material.
        kitDefault->setDynamicFriction(0.6f);
        kitDefault->setStaticFriction(0.6f);
        kitDefault->setRestitution(0.0f);
    }
}

// Sorts bodies by their depth in the hierarchy, so that WriteBackPoses can go through parents
// before children.
void PhysicsManager::SetRigidbodyDepth(PhysicsListNode& node, int32_t depth)
{
    if (depth > kDepthListCount - 2)
    {
        ReportMessage("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 0, "", __LINE__,
                      kLogModeError, 0);
        // The last list is shared by every body that is too deep, in the order they were linked. A
        // negative depth goes to the first list.
        depth = kDepthListCount - 1;
    }
    node.LinkAtEnd(m_DepthLists[std::max(depth, 0)]);
}

// The link's owner must point at the record itself, since the walks cast it back to one.
void PhysicsManager::AddInterpolation(InterpolationRecord& record) { record.link.LinkAtFront(m_InterpolationList); }

// Sets a state and counts nothing, so nested use does not work: an inner pair of off and on would
// leave it on for the rest of the outer one.
void PhysicsManager::SetTransformChangeInterest(bool interested)
{
    for (int32_t classID : m_ColliderClassIDs)
        SetClassHandlesTransformChanged(classID, interested);
    m_TransformChangeInterest = interested;
}

// For a collider whose stay messages become wanted while it already touches something: the pair
// was filed as merely touching when it was found. It is copied and not moved, so it is then in
// both sets and a removal has to clear both.
void PhysicsManager::AddStayPairsOfCollider(Collider* collider)
{
    if (collider == nullptr)
        return;
    for (const auto& [key, value] : m_TouchingPairs)
        if (value.trigger == collider || value.other == collider)
            m_StayPairs[key] = value;
}

// Matches by the body each collider has now, so a single call covers the pairs of all colliders on
// that body.
void PhysicsManager::AddStayPairsOfRigidbody(Rigidbody* rigidbody)
{
    if (rigidbody == nullptr)
        return;
    for (const auto& [key, value] : m_TouchingPairs)
        if ((value.trigger != nullptr && value.trigger->GetRigidbody() == rigidbody) ||
            (value.other != nullptr && value.other->GetRigidbody() == rigidbody))
            m_StayPairs[key] = value;
}

// No OnTriggerExit is sent for the pairs dropped here.
void PhysicsManager::ClearTriggerPairs()
{
    m_StayPairs.clear();
    m_TouchingPairs.clear();
}

// Both removals take the pairs out of the stay set as well as the touching set. Left there, a pair
// would keep the address of a collider that is being destroyed, and the next stay walk would read it
// after it is freed; and a collider reactivated before that walk may get its new shape at the old
// shape's address, so that a pair whose touch was never reported would hear "OnTriggerStay".
void PhysicsManager::RemoveTriggerPairsOfCollider(Collider* collider)
{
    if (collider == nullptr)
        return;
    // erase returns the entry after the removed one, so the walk goes on without using an iterator
    // that is no longer valid.
    for (TriggerPairSet* set : {&m_TouchingPairs, &m_StayPairs})
        for (auto it = set->begin(); it != set->end();)
            it = it->second.trigger == collider || it->second.other == collider ? set->erase(it) : std::next(it);
}

void PhysicsManager::RemoveTriggerPairsOfRigidbody(Rigidbody* rigidbody)
{
    if (rigidbody == nullptr)
        return;
    // The body is asked of the colliders during the walk, so this must run while they still refer
    // to it.
    for (TriggerPairSet* set : {&m_TouchingPairs, &m_StayPairs})
        for (auto it = set->begin(); it != set->end();)
        {
            const TriggerPairValue& value = it->second;
            const bool involved = (value.trigger != nullptr && value.trigger->GetRigidbody() == rigidbody) ||
                                  (value.other != nullptr && value.other->GetRigidbody() == rigidbody);
            it = involved ? set->erase(it) : std::next(it);
        }
}

// Linked at the front, so the error queued last is reported first.
void PhysicsManager::QueueColliderError(PhysicsListNode& node) { node.LinkAtFront(m_ColliderErrors); }

// Decides from the filter words of the two shapes: word0 holds the layer under kShapeLayerMask and
// the report bits from bit 8 up, word1 and word3 the collider's address, word2 further flags. It
// reads the live manager and colliders, so a changed layer matrix matters only for pairs filtered
// after the change.
uint32_t PhysicsManager::SimulationFilterShader(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1,
                                                const KitFilterData& data1, uint32_t& pairFlags)
{
    const PhysicsManager* manager = GetPhysicsManager();
    const bool layersIgnored =
        manager != nullptr && manager->GetIgnoreLayerCollision(static_cast<int32_t>(data0.word0 & kShapeLayerMask),
                                                               static_cast<int32_t>(data1.word0 & kShapeLayerMask));
    const bool pairIgnored = ShapesIgnoreEachOther(data0, data1);
    // One reason on either side is enough to suppress the pair.
    if (((data0.word2 | data1.word2) & kShapeCollisionsDisabled) != 0 || layersIgnored || pairIgnored)
        return kKitFilterSuppress;
    // A report wanted by either shape is made for the pair: word0 values of 0x0405 and 0x0003 join
    // to 0x0407 and give the flags 0x04.
    pairFlags = (data0.word0 | data1.word0) >> 8;
    // A trigger pair asks for touch events in place of contact solving, so the trigger does not
    // push the other shape away.
    if (((attributes0 | attributes1) & kKitFilterAttributeTrigger) != 0)
        pairFlags |= kKitPairTouchFound | kKitPairTouchLost;
    else
        pairFlags |= kKitPairSolveContact | kKitPairDetectDiscreteContact;
    // The bits of one shape, moved down by two, are matched with the unmoved bits of the other,
    // both ways round so that the order of the shapes does not matter. With word2 values 0x4 and
    // 0x1, 0x4 >> 2 is 0x1 and meets 0x1, so continuous detection is added; 0x4 against 0x4
    // compares 0x1 with 0x4 and adds nothing.
    if (((((data0.word2 >> 2) & data1.word2) | ((data1.word2 >> 2) & data0.word2)) & 0x3FF3) != 0)
        pairFlags |= kKitPairSolveContact | kKitPairDetectContinuousContact;
    return kKitFilterDefault;
}

void PhysicsManager::onTrigger(const KitTriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const KitTriggerPair& pair = pairs[i];
        // A removed shape may already be freed, so its address serves as a key and is never
        // followed. The pair disappears without an exit message.
        if ((pair.flags & (kKitContactRemovedShape0 | kKitContactRemovedShape1)) != 0)
        {
            const auto key = TriggerPairSet::key_type(pair.triggerShape, pair.otherShape);
            m_StayPairs.erase(key);
            m_TouchingPairs.erase(key);
            continue;
        }
        // The status is kept as it came; DeliverTriggerEnterExit tells found from lost.
        m_TriggerRecords.push_back(TriggerRecord{static_cast<int32_t>(pair.status), static_cast<Collider*>(pair.triggerShape->userData),
                                                 static_cast<Collider*>(pair.otherShape->userData)});
    }
}

void PhysicsManager::onContact(const KitContactPairHeader& header, const KitContactPair* pairs, uint32_t count)
{
    // The actors' userData is read below, which is no longer possible once one of them is removed.
    if ((header.flags & (kKitContactRemovedActor0 | kKitContactRemovedActor1)) != 0 || count == 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const KitContactPair& pair = pairs[i];
        if ((pair.flags & (kKitContactRemovedShape0 | kKitContactRemovedShape1)) != 0)
            continue;
        // Filled through a reference into the vector, so nothing may be added to m_ContactRecords
        // until this pass is over.
        ContactRecord& record = m_ContactRecords.emplace_back();
        record.events = static_cast<int32_t>(pair.events);
        for (int side = 0; side < 2; ++side)
        {
            KitRigidActor* actor = header.actors[side];
            record.rigidbody[side] = actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
            record.collider[side] = static_cast<Collider*>(pair.shapes[side]->userData);
        }
        for (uint32_t p = 0; p < pair.pointCount; ++p)
        {
            const KitContactPoint& point = pair.points[p];
            record.points.push_back(CollisionContactRecord{Vector3f(point.position.x, point.position.y, point.position.z),
                                                           Vector3f(point.normal.x, point.normal.y, point.normal.z), record.collider[0],
                                                           record.collider[1]});
            // The impulses of the points are added up, so the record carries what the whole pair
            // exchanged.
            record.totalImpulse += Vector3f(point.impulse.x, point.impulse.y, point.impulse.z);
        }
        Vector3f velocities[2];
        for (int side = 0; side < 2; ++side)
        {
            // A static or missing actor counts as standing still.
            velocities[side] = Vector3f(0.0f, 0.0f, 0.0f);
            KitRigidActor* actor = header.actors[side];
            if (actor != nullptr && actor->getType() == kKitActorRigidDynamic)
            {
                const KitVec3 v = static_cast<KitRigidDynamic*>(actor)->getLinearVelocity();
                velocities[side] = Vector3f(v.x, v.y, v.z);
            }
        }
        // The motion of side 0 seen from side 1, taken when the report arrives: a body moving at 3
        // along x against a static one gives (3, 0, 0).
        record.relativeVelocity = velocities[0] - velocities[1];
    }
}

void PhysicsManager::onConstraintBreak(KitConstraint* const* constraints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* joint = static_cast<Object*>(constraints[i]->getExternalReference());
        // Ids are kept in place of pointers because a message handler may destroy a joint before
        // its turn comes. An object that the id map does not return for its own id is left out.
        if (joint != nullptr && InstanceIDMapFind(joint->GetInstanceID()) == joint)
            m_BrokenJoints.push_back(joint->GetInstanceID());
    }
}

void PhysicsManager::ReportDeferredColliderErrors()
{
    // Takes the first entry until the list is empty. Unlinking before the report means that each
    // entry is handled once, even when its collider is null and nothing is logged.
    while (m_ColliderErrors.next != &m_ColliderErrors)
    {
        PhysicsListNode* node = m_ColliderErrors.next;
        node->Unlink();
        auto* error = static_cast<PendingColliderError*>(node->owner);
        if (error == nullptr || error->collider == nullptr)
            continue;
        ReportMessage(DescribeColliderError(*error).c_str(), 0, "", __LINE__, kLogModeError, error->collider->GetInstanceID());
    }
}

// The order carries the meaning: previous poses are saved before the kit moves anything, and the
// transforms are written before the messages go out, so that handlers see the new positions.
void PhysicsManager::SimulateStep()
{
    // Comes before the test for the kit, so the errors are logged even when there is nothing to
    // simulate.
    ReportDeferredColliderErrors();
    if (g_Physics == nullptr || g_Scene == nullptr)
        return;
    const float dt = ManagerFixedDeltaTime();

    ManagerWalkList(m_InterpolationList, [](PhysicsListNode& node) {
        InterpolationRecord& record = *static_cast<InterpolationRecord*>(node.owner);
        // A set mark keeps InterpolateRigidbodies away from the body; it ends here because this
        // step supplies fresh poses.
        record.skip = 0;
        Rigidbody* body = record.owner;
        // Extrapolation works from the current pose and velocity and needs no previous pose.
        if (body != nullptr && body->GetInterpolation() == kRigidbodyInterpolate && body->GetActor() != nullptr)
        {
            const KitTransform pose = body->GetActor()->getGlobalPose();
            record.previousPosition = Vector3f(pose.p.x, pose.p.y, pose.p.z);
            record.previousRotation = Quaternionf(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
        }
    });

    // A refused step moved nothing: there is nothing to write back or report, and the frame goes on.
    if (!SimulateAndWait(*g_Scene, g_SceneCompletion, dt))
        return;
    // Counts accepted steps only.
    m_TotalSimulationTime += dt;

    // With the interest left on, colliders would take the poses written from the kit for moves
    // made from outside.
    SetTransformChangeInterest(false);
    WriteBackPoses();
    SetTransformChangeInterest(true);

    // The records hold plain pointers to colliders and bodies, so immediate destruction is blocked
    // while handlers run. The former state is put back at the end because a caller may have
    // blocked it already.
    const bool wasBlocked = IsImmediateDestroyBlocked();
    SetImmediateDestroyBlocked(true);
    // Enter and exit come before stay, so a pair that began to touch in this step hears
    // OnTriggerEnter and then OnTriggerStay in the same step.
    DeliverTriggerEnterExit();
    DeliverTriggerStay();
    DeliverCollisionMessages();
    DeliverJointBreaks();
    SetImmediateDestroyBlocked(wasBlocked);
}

void PhysicsManager::WriteBackPoses()
{
    // From the shallowest list to the deepest: a parent moved after its child would carry the
    // child away from the world pose just written.
    for (PhysicsListNode& list : m_DepthLists)
        ManagerWalkList(list, [](PhysicsListNode& node) {
            Rigidbody* body = static_cast<Rigidbody*>(node.owner);
            KitRigidDynamic* actor = body->GetActor();
            // A sleeping body has not moved, so its transform is left alone.
            if (actor == nullptr || actor->isSleeping())
                return;
            // Must precede the reading of the pose, which the constraints may alter.
            if (body->GetConstraints() != 0)
                body->EnforceConstraints();
            if (body->GetTargetFromTransform())
                return;
            Transform* transform = body->GetTransform();
            if (transform == nullptr)
                return;
            const KitTransform pose = actor->getGlobalPose();
            transform->SetPositionAndRotation(Vector3f(pose.p.x, pose.p.y, pose.p.z), Quaternionf(pose.q.x, pose.q.y, pose.q.z, pose.q.w));
            GameObject* gameObject = body->GetGameObjectPtr();
            if (gameObject != nullptr && (gameObject->GetMessageMask() & 0x20) != 0)
            {
                const KitVec3 v = actor->getLinearVelocity();
                Vector3f velocity(v.x, v.y, v.z);
                MessagePayload data;
                data.type = kMessageParameterVector3Pointer;
                // Points at a local variable, so a receiver may use it only during the call.
                data.pointer = &velocity;
                body->SendMessageToGameObject(EngineMessages::OnDidVelocityChange, data);
            }
        });
}

// Each receiver is told of the collider on the opposite side. A trigger below a parent body that
// meets a wall without a body leads to three sends: to the trigger, to the wall and to the parent
// body. The direct send to a collider whose body sits on another object is made for the other side
// only when it is a trigger too.
void PhysicsManager::SendTriggerMessage(Collider& trigger, Collider& other, const MessageDefinition& message)
{
    MessagePayload toTrigger;
    toTrigger.type = ClassIDs::Collider;
    toTrigger.pointer = &other;
    MessagePayload toOther;
    toOther.type = ClassIDs::Collider;
    toOther.pointer = &trigger;
    ManagerSend(&trigger, message, toTrigger);
    Rigidbody* otherBody = other.GetRigidbody();
    ManagerSend(otherBody != nullptr ? static_cast<Component*>(otherBody) : &other, message, toOther);
    // Game objects are compared because a message goes to the whole object: where collider and
    // body share one, it would hear the same message twice.
    if (otherBody != nullptr && otherBody->GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        ManagerSend(&other, message, toOther);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        ManagerSend(triggerBody, message, toTrigger);
}

void PhysicsManager::DeliverTriggerEnterExit()
{
    std::vector<TriggerRecord> records;
    // Swapped out so that records added while handlers run wait for the next delivery and do not
    // disturb this walk.
    records.swap(m_TriggerRecords);
    for (const TriggerRecord& record : records)
    {
        // An earlier handler may have disabled a collider and so taken its shape; its remaining
        // records are skipped, exits included.
        if (record.trigger == nullptr || record.other == nullptr || record.trigger->GetShape() == nullptr || record.other->GetShape() == nullptr)
            continue;
        const auto key = TriggerPairSet::key_type(record.trigger->GetShape(), record.other->GetShape());
        if (record.status == static_cast<int32_t>(kKitPairTouchLost))
        {
            // The pair can be in either set, or in both after AddStayPairsOfCollider or
            // AddStayPairsOfRigidbody, so both are cleared. This happens before the message, so a
            // handler finds the pair already gone.
            m_StayPairs.erase(key);
            m_TouchingPairs.erase(key);
            SendTriggerMessage(*record.trigger, *record.other, EngineMessages::OnTriggerExit);
        }
        else if (record.status == static_cast<int32_t>(kKitPairTouchFound))
        {
            auto listensForStay = [](Collider* collider) {
                // The mask is read from the object of the body when there is one, since that is
                // where the collider's messages usually go.
                const GameObject* gameObject = ManagerGameObjectOf(ManagerReceiverOf(collider));
                return gameObject != nullptr && (gameObject->GetMessageMask() & 0x200) != 0;
            };
            TriggerPairValue value{0, record.trigger, record.other};
            // One listener on either side puts the pair into the stay set. Other pairs are kept
            // apart so that the stay walk does not visit them, but remain known in case the
            // interest comes later.
            if (listensForStay(record.other) || listensForStay(record.trigger))
                m_StayPairs[key] = value;
            else
                m_TouchingPairs[key] = value;
            SendTriggerMessage(*record.trigger, *record.other, EngineMessages::OnTriggerEnter);
        }
    }
}

void PhysicsManager::DeliverTriggerStay()
{
    // A handler may change the set (a collider that goes drops its pairs): walk a copy of the keys.
    std::vector<TriggerPairSet::key_type> keys;
    keys.reserve(m_StayPairs.size());
    for (const auto& [key, value] : m_StayPairs)
        keys.push_back(key);
    for (const TriggerPairSet::key_type& key : keys)
    {
        // Looked up afresh for each key, because an earlier handler may have removed the pair.
        auto found = m_StayPairs.find(key);
        if (found == m_StayPairs.end())
            continue;
        found->second.flag = 0;
        Collider* trigger = found->second.trigger;
        Collider* other = found->second.other;
        // A different shape means that the touch belonged to one that is gone, so the pair is
        // dropped silently. The iterator is not used after the message, during which a handler may
        // have erased the entry.
        if (trigger != nullptr && other != nullptr && trigger->GetShape() == key.first && other->GetShape() == key.second)
            SendTriggerMessage(*trigger, *other, EngineMessages::OnTriggerStay);
        else
            m_StayPairs.erase(found);
    }
}

void PhysicsManager::DeliverCollisionMessages()
{
    std::vector<ContactRecord> records;
    records.swap(m_ContactRecords);
    for (ContactRecord& record : records)
    {
        // One record can carry several events: found and lost together send OnCollisionEnter to
        // both sides and then OnCollisionExit to both.
        const MessageDefinition* messages[3] = {nullptr, nullptr, nullptr};
        int messageCount = 0;
        if ((record.events & kKitPairTouchFound) != 0)
            messages[messageCount++] = &EngineMessages::OnCollisionEnter;
        if ((record.events & kKitPairTouchLost) != 0)
            messages[messageCount++] = &EngineMessages::OnCollisionExit;
        if ((record.events & kKitPairTouchPersists) != 0)
            messages[messageCount++] = &EngineMessages::OnCollisionStay;
        for (int m = 0; m < messageCount; ++m)
        {
            for (uint8_t side = 0; side < 2; ++side)
            {
                // A collider that lost its shape since the step (disabled, deactivated) hears nothing more.
                if (record.collider[0] == nullptr || record.collider[1] == nullptr || record.collider[0]->GetShape() == nullptr ||
                    record.collider[1]->GetShape() == nullptr)
                    break;
                // The same record goes to both receivers, so the side has to be set before each
                // send, and a receiver must not keep the pointer.
                record.receivingSide = side;
                // A body hears the message in place of its collider.
                Component* receiver = record.rigidbody[side] != nullptr ? static_cast<Component*>(record.rigidbody[side]) : record.collider[side];
                MessagePayload data;
                data.type = kMessageParameterCollision;
                data.pointer = &record;
                ManagerSend(receiver, *messages[m], data);
            }
        }
    }
}

void PhysicsManager::DeliverJointBreaks()
{
    std::vector<int32_t> broken;
    broken.swap(m_BrokenJoints);
    for (int32_t instanceID : broken)
    {
        // An id whose object has been destroyed since the step, or is not a joint, gives null and
        // is passed over.
        auto* joint = dynamic_cast<Quarn::Joint*>(InstanceIDMapFind(instanceID));
        if (joint == nullptr)
            continue;
        GameObject* gameObject = joint->GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        {
            Vector3f linear, angular;
            // Read before the joint is destroyed below.
            joint->GetConstraintForce(linear, angular);
            MessagePayload data;
            data.type = kMessageParameterFloat;
            // Handlers get the length of the linear force alone: (3, 0, 4) arrives as 5.
            data.floatValue = Magnitude(linear);
            gameObject->SendMessageToComponents(EngineMessages::OnJointBreak, data);
        }
        // The handler may have destroyed the joint, so it is looked up again before it is touched.
        if (InstanceIDMapFind(instanceID) == joint && joint->GetGameObjectPtr() != nullptr)
        {
            // SimulateStep has blocked immediate destruction; the block is lifted for this one
            // joint and set again for the messages that follow. The method therefore has to run
            // inside that block.
            SetImmediateDestroyBlocked(false);
            DestroyObjectChecked(joint, false);
            SetImmediateDestroyBlocked(true);
        }
    }
}

// Changes what is shown between two fixed steps: the transforms move while the actors keep their
// simulated poses.
void PhysicsManager::InterpolateRigidbodies()
{
    if (!m_RigidbodyClassExists)
        return;
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return;
    SetTransformChangeInterest(false);
    // Bodies are silenced as well as colliders: a pose made up for display must not travel back to
    // the actor.
    SetClassHandlesTransformChanged(ClassIDs::Rigidbody, false);
    const float elapsed = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedStepTime());
    const float fixedDelta = time->GetFixedDeltaTime();
    // With a fixed step of 0.02 and 0.005 elapsed, t is 0.25. A step of zero length gives 1, which
    // shows the current pose as it is.
    const float t = std::clamp(fixedDelta > 0.0f ? elapsed / fixedDelta : 1.0f, 0.0f, 1.0f);
    ManagerWalkList(m_InterpolationList, [&](PhysicsListNode& node) {
        InterpolationRecord& record = *static_cast<InterpolationRecord*>(node.owner);
        Rigidbody* body = record.owner;
        if (record.skip != 0 || body == nullptr || body->GetActor() == nullptr || body->GetActor()->isSleeping())
            return;
        Transform* transform = body->GetTransform();
        if (transform == nullptr)
            return;
        const KitTransform pose = body->GetActor()->getGlobalPose();
        const Vector3f current(pose.p.x, pose.p.y, pose.p.z);
        const Quaternionf currentRotation(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
        Vector3f position;
        Quaternionf rotation;
        if (body->GetInterpolation() == kRigidbodyExtrapolate)
        {
            const KitVec3 v = body->GetActor()->getLinearVelocity();
            const KitVec3 w = body->GetActor()->getAngularVelocity();
            // Uses the elapsed time itself and not the clamped t: a speed of 5 and 0.01 seconds
            // put the body 0.05 ahead.
            position = current + Vector3f(v.x, v.y, v.z) * elapsed;
            const Vector3f angular(w.x, w.y, w.z);
            const float speed = Magnitude(angular);
            rotation = currentRotation;
            // A body that hardly turns keeps its rotation; dividing by its speed would give no
            // usable axis.
            if (speed > 1e-5f)
            {
                // A quaternion is built from half the angle: a speed of 2 radians per second over
                // 0.01 seconds turns by 0.02, so half is 0.01.
                const float half = elapsed * speed * 0.5f;
                const Vector3f axis = angular / speed;
                Quaternionf delta(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
                delta = Magnitude(delta) < 1e-5f ? Quaternionf::identity : Normalize(delta);
                // Multiplied from the left, so the turn is made about the world axes in which the
                // angular velocity is taken.
                rotation = delta * currentRotation;
            }
        }
        else
        {
            // The picture runs up to one step behind the simulation: a t of 0.25 is a quarter of
            // the current position and three quarters of the previous one.
            position = current * t + record.previousPosition * (1.0f - t);
            rotation = QuaternionSlerp(record.previousRotation, currentRotation, t);
        }
        transform->SetPositionAndRotation(position, rotation);
    });
    SetTransformChangeInterest(true);
    SetClassHandlesTransformChanged(ClassIDs::Rigidbody, true);
}

// Undoes what InterpolateRigidbodies displayed by putting the actor's simulated pose back into the
// transform. The skip mark plays no part here, and sleeping bodies are left as they are.
void PhysicsManager::ResetInterpolatedPoses()
{
    SetTransformChangeInterest(false);
    SetClassHandlesTransformChanged(ClassIDs::Rigidbody, false);
    ManagerWalkList(m_InterpolationList, [](PhysicsListNode& node) {
        InterpolationRecord& record = *static_cast<InterpolationRecord*>(node.owner);
        Rigidbody* body = record.owner;
        if (body == nullptr || body->GetActor() == nullptr || body->GetActor()->isSleeping())
            return;
        if (Transform* transform = body->GetTransform())
        {
            const KitTransform pose = body->GetActor()->getGlobalPose();
            transform->SetPositionAndRotation(Vector3f(pose.p.x, pose.p.y, pose.p.z), Quaternionf(pose.q.x, pose.q.y, pose.q.z, pose.q.w));
        }
    });
    SetTransformChangeInterest(true);
    SetClassHandlesTransformChanged(ClassIDs::Rigidbody, true);
}

void PhysicsManager::ClothStep()
{
    if (g_ClothScene == nullptr)
        return;
    // The renderers that feed a cloth are skinned here rather than in the render pass: their skinned
    // vertices become the cloth's pose before it steps.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &m_ClothSkinned);
    const uint32_t count = g_ClothScene->getNbActors(kKitActorFilterCloth);
    if (count == 0)
    {
        g_ClothScene->fetchResults(true);
        g_ClothScene->release();
        g_ClothScene = nullptr;
        return;
    }
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // With no time passed the scene is not stepped, but the cloths are still read back below.
    if (delta > 0.0f)
        SimulateAndWait(*g_ClothScene, g_ClothCompletion, delta);
    std::vector<KitActor*> actors(count);
    const uint32_t got = g_ClothScene->getActors(kKitActorFilterCloth, actors.data(), count);
    // Only the entries the kit filled are visited; the remaining ones would be null.
    for (uint32_t i = 0; i < got; ++i)
        if (auto* cloth = static_cast<Cloth*>(actors[i]->userData))
            cloth->ReadBack();
}

void PhysicsManager::FinishClothSkinning()
{
    // The skin jobs were waited for as their results went to the cloths.
    if (m_ClothSkinned.empty())
        return;
    SkinnedMeshRenderer::UploadPhysicsSkinnedVertices(m_ClothSkinned);
    // Emptied after the upload, so the same renderers are not uploaded again in the next frame.
    m_ClothSkinned.clear();
}
