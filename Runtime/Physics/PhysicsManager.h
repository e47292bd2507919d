#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ConvertCollisionForScripts.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class Collider;
class MeshCollider;
class PhysicMaterial;
class Rigidbody;
class SkinnedMeshRenderer;
struct MessageDefinition;

// A link of one of the manager's intrusive lists: a head node's next is the first entry; an unlinked
// node has both links null.
struct PhysicsListNode
{
    PhysicsListNode* prev = nullptr;
    PhysicsListNode* next = nullptr;
    void* owner = nullptr;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink();
    void LinkAtEnd(PhysicsListNode& head);
    void LinkAtFront(PhysicsListNode& head);
    void MakeEmptyHead() { prev = next = this; }
};

// The pose of an interpolating rigid body at the previous fixed step. Its link's owner is the record.
struct InterpolationRecord
{
    PhysicsListNode link;
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation = Quaternionf::identity;
    Rigidbody* owner = nullptr;
    // Set when the body was teleported since the last step: the interpolation leaves it alone.
    int32_t skip = 1;
};

// The words of a shape's filter data, as this module uses them. Word 0: the layer in bits 0..7 and
// the kit pair flags the shape's owners ask for, shifted left by 8. Words 1 and 3: the low and high
// halves of the owning collider's address. Word 2 (simulation data only): what the shape belongs to.
enum ShapeFilterBits : uint32_t
{
    kShapeLayerMask = 0xFF,
    // Touch found, touch lost and contact points; with touch persists for "OnCollisionStay".
    kShapeReportEnterExit = 0x21400,
    kShapeReportStay = 0x21C00,
    kShapeOnStaticActor = 0x1,
    kShapeOnDynamicActor = 0x2,
    kShapeContinuous = 0x4,
    kShapeContinuousDynamic = 0x8,
    kShapeCollisionsDisabled = 0x10,
};

// The collider whose address words 1 and 3 hold.
Collider* UnpackColliderReference(uint32_t low, uint32_t high);
void PackColliderReference(const Collider* collider, KitFilterData& data);
// The report bits of word 0 for a game object's message mask: stay, else enter and exit, else none.
uint32_t ShapeReportBitsForMask(uint32_t messageMask);

// One trigger report of a step.
struct TriggerRecord
{
    int32_t status; // kKitPairTouchFound or kKitPairTouchLost
    Collider* trigger;
    Collider* other;
};

// One contact report of a step: the kit's events, the sides, their velocities and the contact points.
// Delivered to each side in turn as message data of the collision messages.
struct ContactRecord
{
    int32_t events = 0;
    uint8_t receivingSide = 0;
    Rigidbody* rigidbody[2] = {nullptr, nullptr};
    Collider* collider[2] = {nullptr, nullptr};
    Vector3f totalImpulse{0.0f, 0.0f, 0.0f};
    float reserved[3] = {0.0f, 0.0f, 0.0f};
    // The linear velocity of side 0 minus that of side 1.
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f};
    // Point, normal (towards side 0) and the two colliders of each contact.
    std::vector<CollisionContactRecord> points;
};

// The (trigger shape, other shape) pairs that are touching.
struct TriggerPairValue
{
    uint8_t flag = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};
using TriggerPairSet = std::map<std::pair<const KitShape*, const KitShape*>, TriggerPairValue>;

// The project's 3D physics: it starts and stops the physics kit, owns the kit scene every collider,
// rigid body and joint of the game lives in, holds the physics settings, runs a simulation step per
// fixed time step, writes the simulated poses back to the transforms, interpolates them between steps
// and turns the kit's reports into the collision, trigger and joint-break messages of scripts. Global
// manager slot 9. Main thread only; the filter shader runs on the kit's thread while the main thread
// waits for the step.
class PhysicsManager : public GlobalGameManager, public KitSimulationEventCallback
{
    QUARN_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthListCount = 64;
    static constexpr int kTouchBufferSize = 128;

    explicit PhysicsManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PhysicsManager() override;

    // The class callbacks: the kit starts with the class and stops at shutdown.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    // Gravity and bounce threshold into the scene, the default material into the kit's.
    void FinishLoading();

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    void SetDefaultContactOffset(float offset);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    int32_t GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterialInstanceID(int32_t instanceID) { m_DefaultMaterial.SetInstanceID(instanceID); }
    // Seconds simulated since start-up.
    double GetTotalSimulationTime() const { return m_TotalSimulationTime; }

    // True when bit b of matrix row a is clear; layers outside 0..31 are reported and answer false.
    bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const;
    std::vector<uint32_t>& GetLayerCollisionMatrixForEdit() { return m_LayerCollisionMatrix; }
    // Whether the colliders of the two filter words ignore each other.
    static bool ShapesIgnoreEachOther(const KitFilterData& a, const KitFilterData& b);
    void IgnoreCollision(Collider* a, Collider* b, bool ignore);
    void ApplyDefaultMaterial();

    // Bodies are written back parents first: a body goes to the end of the list of its depth.
    void SetRigidbodyDepth(PhysicsListNode& node, int32_t depth);
    void WakeAllRigidbodies();
    void AddInterpolation(InterpolationRecord& record);
    // Transform changes of the colliders (and what Rigidbody consults) switched off while the manager
    // writes poses.
    void SetTransformChangeInterest(bool interested);
    bool GetTransformChangeInterest() const { return m_TransformChangeInterest; }

    void AddStayPairsOfCollider(Collider* collider);
    void AddStayPairsOfRigidbody(Rigidbody* rigidbody);
    void RemoveTriggerPairsOfCollider(Collider* collider);
    void RemoveTriggerPairsOfRigidbody(Rigidbody* rigidbody);
    void ClearTriggerPairs();
    const TriggerPairSet& GetStayPairs() const { return m_StayPairs; }
    const TriggerPairSet& GetTouchingPairs() const { return m_TouchingPairs; }

    // Deferred mesh-collider errors, reported at the next fixed step with the collider's path.
    void QueueColliderError(PhysicsListNode& node);

    // The fixed step and the passes around it (the player-loop hooks call these).
    void SimulateStep();
    void InterpolateRigidbodies();
    void ResetInterpolatedPoses();
    // The cloth pass of every rendered frame: the skinned meshes that drive a cloth are skinned for it
    // and the cloth scene steps; then the skinned (and simulated) vertices go up to their renderers.
    void ClothStep();
    void FinishClothSkinning();

    // Scene queries (distances: +infinity is the largest float). The result vectors are reused: valid
    // until the next query of their kind.
    bool RaycastClosest(const Ray& ray, RaycastHit& hit, int32_t mask, float distance);
    bool RaycastAny(const Ray& ray, int32_t mask, float distance);
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, int32_t mask, float distance);
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, RaycastHit& hit,
                     float distance, int32_t mask);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, int32_t mask);
    bool CheckSphere(const Vector3f& centre, float radius, int32_t mask);

    // The kit's reports.
    void onConstraintBreak(KitConstraint* const* constraints, uint32_t count) override;
    void onWake(KitActor* const*, uint32_t) override {}
    void onSleep(KitActor* const*, uint32_t) override {}
    void onContact(const KitContactPairHeader& header, const KitContactPair* pairs, uint32_t count) override;
    void onTrigger(const KitTriggerPair* pairs, uint32_t count) override;

    // The filter shader of the scene.
    static uint32_t SimulationFilterShader(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1,
                                           const KitFilterData& data1, uint32_t& pairFlags);

private:
    void DeliverTriggerEnterExit();
    void DeliverTriggerStay();
    void DeliverCollisionMessages();
    void DeliverJointBreaks();
    void ReportDeferredColliderErrors();
    void SendTriggerMessage(Collider& trigger, Collider& other, const MessageDefinition& message);
    void PadLayerCollisionMatrix();
    void WriteBackPoses();

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int32_t m_SolverIterationCount;
    bool m_RaycastsHitTriggers;
    bool m_EnableAdaptiveForce;
    std::vector<uint32_t> m_LayerCollisionMatrix;

    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<ContactRecord> m_ContactRecords;
    std::vector<int32_t> m_BrokenJoints;
    std::vector<int32_t> m_ColliderClassIDs;
    PhysicsListNode m_InterpolationList;
    PhysicsListNode m_DepthLists[kDepthListCount];
    PhysicsListNode m_ColliderErrors;
    TriggerPairSet m_StayPairs;
    TriggerPairSet m_TouchingPairs;
    double m_TotalSimulationTime = 0.0;
    bool m_RigidbodyClassExists = false;
    bool m_TransformChangeInterest = true;

    // Query scratch.
    std::vector<KitQueryHit> m_RaycastTouches;
    std::vector<KitQueryHit> m_OverlapTouches;
    std::vector<RaycastHit> m_RaycastResults;
    std::vector<Collider*> m_OverlapResults;

    // The renderers the cloth pass skinned this frame, for their upload.
    dynamic_array<SkinnedMeshRenderer*> m_ClothSkinned;
};

// The manager of global slot 9, or null.
PhysicsManager* GetPhysicsManager();

// The kit objects, module-wide; null when the kit did not start (or before it does).
KitPhysics* GetKitPhysics();
KitScene* GetKitScene();
KitCooking* GetKitCooking();
KitFoundation* GetKitFoundation();
// The first material of the kit.
KitMaterial* GetDefaultKitMaterial();
// The separate scene of cloth, made on first use.
KitScene* GetOrCreateClothScene();
KitScene* GetClothScene();

// Start-up and shutdown of the kit: the class callbacks of PhysicsManager.
void StartPhysicsKit();
void ShutdownPhysicsKit();
// After a level's objects are destroyed: an empty scene is made afresh (engine hook list 2).
void RecreateSceneIfEmpty();
// The engine's IRaycast (SceneRaycast), installed with the kit and taken out at shutdown.
void InstallSceneRaycast();
void UninstallSceneRaycast();
// The script-side collision object of a contact record, seen from its receiving side.
scripting::Ref<scripting::ScriptObject> CreateScriptCollision(const ContactRecord& record);
