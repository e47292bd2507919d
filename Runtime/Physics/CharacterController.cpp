/*
 * Moves a character as an upright capsule driven through a kit controller made from the shared
 * controller manager, so Create does nothing until that manager exists. Move runs the kit's sweep
 * with two filters, delivers the hits that one shared report queued, then updates flags, velocity
 * and Transform in that order. SimpleMove and OnAnimatorMove add gravity to m_VerticalSpeed and
 * end in Move. Settings the kit takes at creation cause a rebuild through Create, while sizes are
 * pushed to the live controller. Changes of the Transform from elsewhere come back through
 * TransformChanged.
 */
#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(CharacterController, kConcreteClass, .initialize = &CharacterController::InitializeClass);

namespace
{
// Floor for the scaled radius and cylinder height, so that a zero scale or a capsule shorter than
// its two caps still gives the kit positive sizes.
constexpr float kControllerSmallest = 1e-5f;
constexpr float kControllerPi = 3.14159265358979323846f;
constexpr uint32_t kControllerFieldMetaFlags = 0x800;
constexpr uint32_t kControllerCenterMetaFlags = 0x200000;

// Null until CreateControllerManager finds a kit scene, and null again after
// ReleaseControllerManager.
KitControllerManager* g_ControllerManager = nullptr;

// Queues the hits of the move in progress; a move takes the whole queue before delivering, so moves
// started from hit handlers fill a fresh one.
class ControllerHitReport final : public KitUserControllerHitReport
{
public:
    void onShapeHit(const KitControllerShapeHit& hit) override
    {
        QueueHit(hit.controller, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr, hit.worldPos, hit.worldNormal,
                 hit.dir, hit.length);
    }
    void onControllerHit(const KitControllersHit& hit) override
    {
        // The controller's userData was stored as a CharacterController pointer, so the void
        // pointer goes back to that type first and is converted to Collider after that.
        QueueHit(hit.controller, hit.other != nullptr ? static_cast<Collider*>(static_cast<CharacterController*>(hit.other->userData)) : nullptr,
                 hit.worldPos, hit.worldNormal, hit.dir, hit.length);
    }
    void onObstacleHit() override {}

    std::vector<ControllerHitRecord> Take()
    {
        std::vector<ControllerHitRecord> taken;
        taken.swap(m_Queue);
        return taken;
    }

private:
    void QueueHit(const KitController* controller, Collider* collider, const double position[3], const KitVec3& normal, const KitVec3& direction,
                  float length)
    {
        // Hits are dropped here unless some component on the mover's object handles the message,
        // which spares Move from building script objects nobody would receive.
        const auto* mover = controller != nullptr ? static_cast<const CharacterController*>(controller->userData) : nullptr;
        GameObject* gameObject = mover != nullptr ? mover->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || !gameObject->AnyComponentHandlesMessage(EngineMessages::OnControllerColliderHit))
            return;
        m_Queue.push_back(ControllerHitRecord{collider,
                                              Vector3f(static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2])),
                                              Vector3f(normal.x, normal.y, normal.z), Vector3f(direction.x, direction.y, direction.z), length});
    }
    std::vector<ControllerHitRecord> m_Queue;
};

// Whether two controllers stop each other: the layer matrix, then the layers and ignore lists of their
// shapes.
class ControllerFilterCallback final : public KitControllerFilterCallback
{
public:
    // True lets the two controllers stop each other. That is also the answer when a controller,
    // the manager or a shape is missing, so missing data leads to a collision and not to passing
    // through.
    bool filter(const KitController& a, const KitController& b) override
    {
        const auto* first = static_cast<const CharacterController*>(a.userData);
        const auto* second = static_cast<const CharacterController*>(b.userData);
        const PhysicsManager* manager = GetPhysicsManager();
        if (first == nullptr || second == nullptr || manager == nullptr)
            return true;
        const GameObject* objectA = first->GetGameObjectPtr();
        const GameObject* objectB = second->GetGameObjectPtr();
        if (objectA != nullptr && objectB != nullptr &&
            manager->GetIgnoreLayerCollision(static_cast<int32_t>(objectA->GetLayer()), static_cast<int32_t>(objectB->GetLayer())))
            return false;
        if (first->GetShape() == nullptr || second->GetShape() == nullptr)
            return true;
        // The second layer test reads the layers packed into the shapes, which can differ from the
        // objects' layers tested above. Either pair being ignored is enough to let the controllers
        // pass.
        const KitFilterData dataA = first->GetShape()->getQueryFilterData();
        const KitFilterData dataB = second->GetShape()->getQueryFilterData();
        return !manager->GetIgnoreLayerCollision(static_cast<int32_t>(dataA.word0 & kShapeLayerMask), static_cast<int32_t>(dataB.word0 & kShapeLayerMask)) &&
               !PhysicsManager::ShapesIgnoreEachOther(dataA, dataB);
    }
};

// Built on first use and shared by all controllers, which is why Move must empty the queue right
// after its own kit call.
ControllerHitReport& HitReport()
{
    static ControllerHitReport s_Report;
    return s_Report;
}

ControllerFilterCallback& ControllerFilter()
{
    static ControllerFilterCallback s_Filter;
    return s_Filter;
}

void ControllerAnimatorMoveHandler(Object* receiver, int32_t, MessagePayload& data)
{
    if (data.pointer != nullptr)
        static_cast<CharacterController*>(receiver)->OnAnimatorMove(*static_cast<AnimatorMotionRecord*>(data.pointer));
}

// Switches the message for the whole class, not for one instance, so an off switch must be
// followed by an on switch before other controllers need to hear of Transform changes. A negative
// message id is passed over.
void ControllerSetTransformInterest(bool interested)
{
    const int32_t messageID = EngineMessages::OnTransformChanged.messageID;
    if (messageID >= 0)
        SetClassHandlesMessage(GetMessageHandlerTable(), ClassIDs::CharacterController, messageID, interested);
}
} // namespace

void CreateControllerManager()
{
    // Needs the kit scene first. With a manager already made, another call changes nothing.
    if (g_ControllerManager == nullptr && GetKitScene() != nullptr)
        g_ControllerManager = KitCreateControllerManager(*GetKitScene());
}

void ReleaseControllerManager()
{
    if (g_ControllerManager != nullptr)
        g_ControllerManager->release();
    g_ControllerManager = nullptr;
}

void RecreateControllerManager()
{
    // A manager that was not made before is not made now.
    if (g_ControllerManager == nullptr)
        return;
    // Release has to come first: it clears the pointer, and CreateControllerManager does nothing
    // while the pointer is set.
    ReleaseControllerManager();
    CreateControllerManager();
}

KitControllerManager* GetControllerManager() { return g_ControllerManager; }

CharacterController::CharacterController(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_MinMoveDistance(0.001f)
    , m_SkinWidth(0.08f)
    , m_SlopeLimit(45.0f)
    , m_StepOffset(0.3f)
    , m_Height(2.0f)
    , m_Radius(0.3f)
    , m_Center(0.0f, 0.0f, 0.0f)
{
    // preFilter compares colliders against the owner's Transform. Without an owner that test is
    // skipped, and the character's own child colliders would block it.
    m_ContactFilter.owner = this;
}

CharacterController::~CharacterController() = default;

void CharacterController::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::CharacterController, EngineMessages::OnAnimatorMoveBuiltin, &ControllerAnimatorMoveHandler,
                                kMessageParameterAnimatorMotion);
}

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Height, "m_Height", kControllerFieldMetaFlags);
    transfer.Transfer(m_Radius, "m_Radius", kControllerFieldMetaFlags);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kControllerFieldMetaFlags);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kControllerFieldMetaFlags);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kControllerFieldMetaFlags);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center", kControllerCenterMetaFlags);
    // Data of version 1 or older has its slope limit cut to 45 degrees on reading: a stored 60
    // becomes 45, a stored 30 stays. The other transfer passes compile without this step.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        if (transfer.VersionAtMost(1))
            m_SlopeLimit = std::min(m_SlopeLimit, 45.0f);
}
IMPLEMENT_TRANSFER_PASSES(CharacterController)

int32_t CharacterController::ContactFilter::preFilter(const KitFilterData& data, const KitShape* shape, const KitRigidActor*, uint32_t&)
{
    // Tested before anything else, since the sweep starts inside this very shape and would
    // otherwise be stopped by it.
    if (shape == ownShape)
        return kKitHitNone;
    if (shape == nullptr)
        return kKitHitBlock;
    // The data argument is the mover's own query filter data, handed over by Move, so both layers
    // come from the same packed word.
    const KitFilterData other = shape->getQueryFilterData();
    const PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr && manager->GetIgnoreLayerCollision(static_cast<int32_t>(data.word0 & kShapeLayerMask),
                                                               static_cast<int32_t>(other.word0 & kShapeLayerMask)))
        return kKitHitNone;
    if (PhysicsManager::ShapesIgnoreEachOther(data, other))
        return kKitHitNone;
    // Colliders on the controller's own object or below it never stop it.
    const auto* collider = static_cast<const Collider*>(shape->userData);
    const Transform* ownTransform = owner != nullptr ? owner->GetTransform() : nullptr;
    // Climbs from the hit collider towards the root. With the controller on A and a collider on
    // its grandchild C, the walk goes C, B, A and ends without a hit. A collider on a parent of A
    // does not meet A on the way up and still blocks.
    for (const Transform* t = collider != nullptr ? collider->GetTransform() : nullptr; t != nullptr && ownTransform != nullptr; t = t->GetParent())
        if (t == ownTransform)
            return kKitHitNone;
    return kKitHitBlock;
}

// The radius follows the larger of the x and z scales and the full height follows y, signs
// dropped. With height 2 and radius 0.3, scale (1, 1, 1) gives radius 0.3 and cylinder 1.4, while
// scale (3, 1, 1) gives radius 0.9 and cylinder 0.2.
void CharacterController::GetScaledRadiusAndHeight(float& radius, float& cylinderHeight) const
{
    const Transform* transform = GetTransform();
    const Vector3f scale = transform != nullptr ? transform->GetLossyWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    radius = std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kControllerSmallest);
    const float height = std::max(std::fabs(m_Height * scale.y), kControllerSmallest);
    // The caps take one radius at each end. When they use up the whole height the cylinder shrinks
    // to the floor value, and the capsule is in effect a sphere taller than the height asked for.
    cylinderHeight = std::max(height - 2.0f * radius, kControllerSmallest);
}

// The kit controller's position is this point, the capsule's middle, and not the Transform's
// origin.
Vector3f CharacterController::WorldCenter() const
{
    const Transform* transform = GetTransform();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

// Goes through all the tests even after one fails, so a single call reports each bad setting.
// Create calls it to put a name to a description the kit turned down.
bool CharacterController::ValidateSettings() const
{
    bool valid = true;
    if (m_SlopeLimit > 90.0f)
    {
        ErrorStringObject("Slope Limit must be smaller than 90 degrees.", GetInstanceID());
        valid = false;
    }
    if (m_SlopeLimit < 0.0f)
    {
        WarningStringObject("Slope Limit should be positive or zero, clamping to zero.", GetInstanceID());
        valid = false;
    }
    if (m_SkinWidth <= 0.0f)
    {
        ErrorStringObject("Skin Width must be positive.", GetInstanceID());
        valid = false;
    }
    if (m_StepOffset <= 0.0f)
    {
        ErrorStringObject("Step Offset must be positive.", GetInstanceID());
        valid = false;
    }
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    // Cylinder plus two caps is the full scaled height: the defaults at scale 1 give 1.4 + 0.3 *
    // 2, so a step of up to 2 passes.
    if (m_StepOffset > height + radius * 2.0f)
    {
        ErrorStringObject(FormatToString("Step Offset must be less or equal to %g + %g * 2", height, radius), GetInstanceID());
        valid = false;
    }
    return valid;
}

// Builds the controller anew from the current settings and places it at WorldCenter. The old
// controller is released on the way, so a pointer taken earlier from GetKitController must not be
// kept across this call.
void CharacterController::Create(const Rigidbody*)
{
    KitControllerManager* manager = g_ControllerManager;
    if (manager == nullptr)
        return;
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    const Vector3f centre = WorldCenter();
    KitCapsuleControllerDesc desc;
    desc.position[0] = centre.x;
    desc.position[1] = centre.y;
    desc.position[2] = centre.z;
    desc.upDirection = KitVec3{0.0f, 1.0f, 0.0f};
    // The kit takes the slope limit as a cosine: 45 degrees is 0.785 radians and becomes about
    // 0.707, 90 degrees becomes 0. Above 90 the cosine turns negative and is raised to 0.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * kControllerPi), 0.0f);
    desc.invisibleWallHeight = 0.0f;
    desc.maxJumpHeight = 0.0f;
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.density = 10.0f;
    desc.scaleCoeff = 0.8f;
    desc.volumeGrowth = 1.5f;
    desc.reportCallback = &HitReport();
    desc.nonWalkableMode = kKitNonWalkablePreventClimbing;
    desc.material = GetDefaultKitMaterial();
    desc.userData = this;
    desc.radius = radius;
    desc.height = height;
    desc.climbingMode = kKitCapsuleClimbingConstrained;
    // The old controller goes before the description is tested, so invalid settings leave the
    // character with no controller instead of one with outdated settings.
    if (m_Controller != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
    if (!desc.isValid())
    {
        // ValidateSettings logs the cause itself. The general message is for a description the kit
        // refuses although these checks find nothing wrong.
        if (ValidateSettings())
            ErrorStringObject("Uncaught error", GetInstanceID());
        return;
    }
    m_Controller = manager->createController(desc);
    if (m_Controller == nullptr)
        return;
    KitShape* shape = nullptr;
    if (m_Controller->getActor()->getShapes(&shape, 1) == 0)
        return;
    m_Shape = shape;
    // Lets onShapeHit and preFilter get from a kit shape back to its collider.
    shape->userData = this;
    const uint32_t layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0u;
    // The first word holds the layer together with the report bits for the messages this collider
    // handles, which is why readers mask it with kShapeLayerMask.
    KitFilterData simulation{(layer & kShapeLayerMask) | ShapeReportBitsForMask(MessageMaskOf(this)), 0, kShapeOnDynamicActor, 0};
    PackColliderReference(this, simulation);
    // Queries get the same layer and collider reference, but without the mark for a shape on a
    // dynamic actor.
    KitFilterData query = simulation;
    query.word2 = 0;
    shape->setSimulationFilterData(simulation);
    shape->setQueryFilterData(query);
    // The shape is new, so layer handling and the wish kept in m_DetectCollisions have to be
    // applied to it again.
    OnLayersChanged();
    SetCollisionsDisabled(!m_DetectCollisions);
    m_ContactFilter.ownShape = m_Shape;
}

// The kit object is released only while the kit's physics exists. The pointers are cleared either
// way, and the methods that test m_Controller then do nothing with the kit.
void CharacterController::Cleanup()
{
    if (m_Controller != nullptr && GetKitPhysics() != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
    m_ContactFilter.ownShape = nullptr;
}

// Resizes the live controller in place, so unlike a rebuild it keeps the controller's position.
void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    m_Controller->setRadius(radius);
    m_Controller->setHeight(height);
}

void CharacterController::TransformChanged(int32_t mask)
{
    if (m_Controller == nullptr)
        return;
    if ((mask & kChangeScale) != 0)
        ScaleChanged();
    if ((mask & kChangePosition) != 0)
    {
        // The Transform was moved by something other than Move, so the capsule jumps to it without
        // a sweep, and the falling speed gathered before the jump is dropped.
        const Vector3f centre = WorldCenter();
        const double position[3] = {centre.x, centre.y, centre.z};
        m_Controller->setPosition(position);
        m_VerticalSpeed = 0.0f;
    }
}

void CharacterController::GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix)
{
    // The rotation is left out because the capsule stays upright however the Transform is turned.
    matrix.SetPositionRotation(transform.TransformPoint(m_Center), Quaternionf::identity);
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    // Half the height is one cap plus half the cylinder: 0.3 + 0.7 = 1 for the defaults at scale
    // 1.
    return AABB(WorldCenter(), Vector3f(radius, radius + height * 0.5f, radius));
}

// The flag is stored as false whatever is asked for; asking for true also logs an error.
void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    m_IsTrigger = false;
}

// Returns 0 and does nothing without a controller. Otherwise the displacement is swept, the hits
// are delivered, and only then are the results stored, so hit handlers still read the flags and
// velocity of an earlier move.
int32_t CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    double before[3];
    m_Controller->getPosition(before);
    m_Controller->invalidateCache();
    // A local copy that the filters point to, so it has to outlive the kit's move call. Without a
    // shape it is all zeros.
    const KitFilterData data = m_Shape != nullptr ? m_Shape->getQueryFilterData() : KitFilterData{0, 0, 0, 0};
    KitControllerFilters filters;
    filters.filterData = &data;
    filters.filterCallback = &m_ContactFilter;
    filters.filterFlags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter;
    filters.controllerFilter = &ControllerFilter();
    const PhysicsManager* manager = GetPhysicsManager();
    const double now = manager != nullptr ? manager->GetTotalSimulationTime() : 0.0;
    // Simulation time since the last move: 2.00 then 2.02 gives 0.02, and a second move at the
    // same time gives 0. A last time of 0 counts as no earlier move.
    const float elapsed = m_LastMoveTime > 0.0 ? static_cast<float>(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;
    const int32_t flags = static_cast<int32_t>(
        m_Controller->move(KitVec3{displacement.x, displacement.y, displacement.z}, m_MinMoveDistance, elapsed, filters));

    // Handlers may try to destroy this object while the loop still uses it, so immediate
    // destruction is blocked meanwhile. The former state is kept because a handler can start a
    // nested move, which must not lift the outer block.
    const bool wasBlocked = IsImmediateDestroyBlocked();
    SetImmediateDestroyBlocked(true);
    const std::vector<ControllerHitRecord> hits = HitReport().Take();
    for (const ControllerHitRecord& hit : hits)
    {
        scripting::Ref<scripting::ScriptObject> record = CreateScriptControllerHit(*this, hit);
        MessagePayload payload;
        payload.type = kMessageParameterScriptObject;
        payload.scriptObject = record.Get();
        SendMessageToGameObject(EngineMessages::OnControllerColliderHit, payload);
        // A handler that takes the controller away ends the delivery.
        if (m_Controller == nullptr)
        {
            // This way out leaves the flags, velocity and Transform as they were.
            SetImmediateDestroyBlocked(wasBlocked);
            return flags;
        }
    }
    SetImmediateDestroyBlocked(wasBlocked);
    m_CollisionFlags = flags;
    // Landing ends the fall. An upward speed is kept, so a jump that starts on the ground is not
    // cancelled.
    if ((flags & kKitControllerCollisionDown) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    double after[3];
    m_Controller->getPosition(after);
    const TimeManager* time = GetTimeManager();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    const Vector3f position(static_cast<float>(after[0]), static_cast<float>(after[1]), static_cast<float>(after[2]));
    // Measured from where the capsule really went, not from the displacement asked for: 0.1 units
    // at an inverse delta of 50 gives 5 per second. The end position is read after delivery, so
    // moves made by handlers count too.
    m_Velocity = (position - Vector3f(static_cast<float>(before[0]), static_cast<float>(before[1]), static_cast<float>(before[2]))) * inverseDelta;
    if (Transform* transform = GetTransform())
    {
        // Writing the Transform would otherwise come back through TransformChanged, which zeroes
        // m_VerticalSpeed, and a falling character could not gain speed from one move to the next.
        ControllerSetTransformInterest(false);
        transform->MoveLocalPointTo(position, m_Center);
        ControllerSetTransformInterest(true);
    }
    return flags;
}

// Takes a speed per second, ignores its y and adds gravity itself. The result tells whether this
// move ended on the ground.
bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const PhysicsManager* manager = GetPhysicsManager();
    const float gravity = manager != nullptr ? manager->GetGravity().y : -9.81f;
    m_VerticalSpeed += dt * gravity;
    Vector3f velocity;
    // The flags are those of the previous move. On the ground the caller steers; in the air the
    // last grounded x and z carry on. Before a first landing these are zero, so the character
    // drops straight down.
    if ((m_CollisionFlags & kKitControllerCollisionDown) != 0)
    {
        m_LastGroundedVelocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        velocity = m_LastGroundedVelocity;
    }
    else
        velocity = Vector3f(m_LastGroundedVelocity.x, m_VerticalSpeed, m_LastGroundedVelocity.z);
    return (Move(velocity * dt) & kKitControllerCollisionDown) != 0;
}

// A disabled controller returns before touching the record, leaving its applied flag as it was.
void CharacterController::OnAnimatorMove(AnimatorMotionRecord& motion)
{
    if (!GetEnabled())
        return;
    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const PhysicsManager* manager = GetPhysicsManager();
    m_VerticalSpeed += dt * (manager != nullptr ? manager->GetGravity().y : -9.81f);
    const float w = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f delta(motion.deltaPosition[0], motion.deltaPosition[1], motion.deltaPosition[2]);
    // Blends the fall with the animation's own vertical motion. With weight 0.25, a fall of -0.04
    // and an animated rise of 0.08, the result is -0.01 + 0.06 = 0.05.
    delta.y = dt * m_VerticalSpeed * w + delta.y * (1.0f - w);
    Move(delta);
    if (Transform* transform = GetTransform())
        transform->SetRotation(Quaternionf(motion.deltaRotation[0], motion.deltaRotation[1], motion.deltaRotation[2], motion.deltaRotation[3]));
    motion.applied = true;
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Controller == nullptr)
        return;
    float r, c;
    GetScaledRadiusAndHeight(r, c);
    m_Controller->setRadius(r);
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    if (m_Controller == nullptr)
        return;
    float r, c;
    GetScaledRadiusAndHeight(r, c);
    // The kit wants the cylinder without its caps: height 3 with radius 0.3 at scale 1 is sent as
    // 2.4.
    m_Controller->setHeight(c);
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // The slope limit goes in through the description, so a live controller is rebuilt.
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    if (offset < 0.0f)
    {
        ErrorStringObject("Step offset can't be negative", GetInstanceID());
        offset = 0.0f;
    }
    // The limit here is the unscaled height: with height 2, an offset of 2.5 is reported and
    // stored as 2.
    if (offset > m_Height)
    {
        ErrorStringObject("Step offset can't be greater than the height of the character controller", GetInstanceID());
        offset = m_Height;
    }
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The rebuild places the capsule at the new centre; the Transform stays where it is.
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Kept even without a controller, since Create applies it to the next shape.
    m_DetectCollisions = detect;
    if (m_Controller != nullptr && m_Shape != nullptr)
        SetCollisionsDisabled(!detect);
}

void CharacterController::PostLoad(int32_t loadMode)
{
    GameObject* gameObject = GetGameObjectPtr();
    // On an inactive object no controller is made here.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        Create(nullptr);
    Collider::PostLoad(loadMode);
}

// Repeats the constructor's values, so the two lists have to be changed together. It writes the
// fields alone and leaves a live controller as it is.
void CharacterController::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
}

void CharacterController::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetRendererBoundsInLocalSpace(*gameObject, bounds))
    {
        // Sizes a capsule centred on the local origin so that it reaches the far edges of the
        // renderer's bounds. A centre of (0.1, 0.5, 0) with extents (0.4, 1, 0.3) gives radius 0.5
        // and height 3.
        SetRadius(std::max(bounds.center.x + bounds.extent.x, bounds.center.z + bounds.extent.z));
        SetHeight(2.0f * (bounds.center.y + bounds.extent.y));
        return;
    }
    // Without renderer bounds the radius is 0.5, wider than the default 0.3.
    SetRadius(0.5f);
    SetHeight(2.0f);
}
