// Capsule character controllers: an upright capsule moved by sweeps of the scene. A move lifts the
// capsule by its step offset (and any upward part of the motion), slides it sideways along what it
// meets, then lowers it again by the lift and any downward part, keeping its contact offset from
// every surface. Each pass reports what it touched.
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/BulletKit.h"

namespace
{
// Moves characters through a scene by querying it, not by forces: each controller keeps a
// kinematic actor for others to meet, and finds its own path with sweeps. The manager creates the
// controllers and lists them, and that list also tells whether an actor that was hit belongs to
// another controller. A move first calls Recover to leave overlaps, then runs Sweep up, sideways
// and down and hands hits to Report, with one MoveFilter deciding throughout what may block. The
// position is worked out in a local variable and stored at the end, when PlaceActor brings the
// actor along.
class BulletController;

class BulletControllerManager final : public KitControllerManager
{
public:
    explicit BulletControllerManager(BulletScene& scene) : m_Scene(scene) {}
    ~BulletControllerManager() override;
    void release() override { delete this; }
    KitController* createController(const KitCapsuleControllerDesc& desc) override;
    uint32_t getNbControllers() const override { return static_cast<uint32_t>(m_Controllers.size()); }

    BulletScene& Scene() { return m_Scene; }
    void Forget(BulletController& controller);
    BulletController* ControllerOfActor(const KitRigidActor* actor) const;

private:
    BulletScene& m_Scene;
    // Plain pointers: createController adds an entry and the controller's destructor takes it out
    // through Forget, so no entry outlives its object.
    std::vector<BulletController*> m_Controllers;
};

// The upright capsule: the kit's capsule lies along x, turned onto y.
const KitQuat kControllerUpright{0.0f, 0.0f, 0.70710677f, 0.70710677f};
// Collide-and-slide passes in one move; motion still left after the last one is dropped.
constexpr int kControllerSideIterations = 4;
// Push-out passes in one move; a capsule still overlapping after them goes on from where it is,
// and the next move tries again.
constexpr int kControllerRecoveryIterations = 4;

KitVec3 Add(const KitVec3& a, const KitVec3& b) { return KitVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
KitVec3 Scale(const KitVec3& a, float s) { return KitVec3{a.x * s, a.y * s, a.z * s}; }
float Dot(const KitVec3& a, const KitVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const KitVec3& a) { return std::sqrt(Dot(a, a)); }

class BulletController final : public KitController
{
public:
    BulletController(BulletControllerManager& manager, const KitCapsuleControllerDesc& desc);
    ~BulletController() override;
    void release() override { delete this; }
    uint32_t move(const KitVec3& displacement, float minDistance, float elapsedTime, const KitControllerFilters& filters,
                  const void* obstacles) override;
    void getPosition(double position[3]) const override
    {
        position[0] = m_Position[0];
        position[1] = m_Position[1];
        position[2] = m_Position[2];
    }
    void setPosition(const double position[3]) override;
    float getStepOffset() const override { return m_StepOffset; }
    void setStepOffset(float offset) override { m_StepOffset = offset; }
    float getRadius() const override { return m_Radius; }
    void setRadius(float radius) override;
    float getHeight() const override { return m_Height; }
    void setHeight(float height) override;
    float getContactOffset() const override { return m_ContactOffset; }
    float getSlopeLimit() const override { return m_SlopeLimit; }
    KitRigidDynamic* getActor() const override { return m_Actor; }
    // Nothing to drop: no contact or obstacle is remembered between moves, each one queries the
    // scene afresh.
    void invalidateCache() override {}

private:
    // Vetoes the controller's own actor, triggers and controllers the controller filter rules out, then
    // asks the mover's own filter.
    class MoveFilter final : public KitQueryFilterCallback
    {
    public:
        MoveFilter(BulletController& owner, const KitControllerFilters& filters) : m_Owner(owner), m_Filters(filters) {}
        int32_t preFilter(const KitFilterData& data, const KitShape* shape, const KitRigidActor* actor, uint32_t& hitFlags) override
        {
            // The own actor sits in the scene at the capsule's place, so without this test every
            // sweep would start inside it. Shapes without the simulation flag exist for queries
            // only and must not stop a character.
            if (actor == m_Owner.m_Actor || (shape->getFlags() & kKitShapeTrigger) != 0 || (shape->getFlags() & kKitShapeSimulation) == 0)
                return kKitHitNone;
            // With no controller filter given, other controllers block like any other shape,
            // subject to the mover's filter below.
            if (const BulletController* other = m_Owner.m_Manager.ControllerOfActor(actor))
                if (m_Filters.controllerFilter != nullptr && !m_Filters.controllerFilter->filter(m_Owner, *other))
                    return kKitHitNone;
            // The mover's callback is asked only if the mover set the prefilter flag itself; Sweep
            // turns that flag on for its own needs, so the flag the scene sees says nothing about
            // the mover's wish.
            if ((m_Filters.filterFlags & kKitQueryPrefilter) != 0 && m_Filters.filterCallback != nullptr)
                return m_Filters.filterCallback->preFilter(data, shape, actor, hitFlags);
            return kKitHitBlock;
        }
        int32_t postFilter(const KitFilterData&, const KitQueryHit&) override { return kKitHitBlock; }

    private:
        BulletController& m_Owner;
        const KitControllerFilters& m_Filters;
    };

    // The height is measured between the centres of the two caps: radius 0.4 and height 1.0 give a
    // half height of 0.5 and a capsule 1.8 tall. A negative height counts as 0.
    KitGeometry Geometry() const { return KitGeometry::Capsule(m_Radius, std::max(m_Height * 0.5f, 0.0f)); }
    KitTransform PoseAt(const KitVec3& centre) const { return KitTransform{kControllerUpright, centre}; }
    bool Sweep(const KitVec3& from, const KitVec3& direction, float distance, MoveFilter& filter, const KitControllerFilters& filters,
               KitQueryHit& hit);
    void Report(const KitQueryHit& hit, const KitVec3& direction, float length);
    KitVec3 Recover(const KitVec3& centre, MoveFilter& filter, const KitControllerFilters& filters);
    void PlaceActor();

    friend class MoveFilter;
    BulletControllerManager& m_Manager;
    KitRigidDynamic* m_Actor = nullptr;
    KitShape* m_Shape = nullptr;
    // Kept in double for the callers, but move computes in float and stores its float result here.
    double m_Position[3];
    // Expected to be of unit length, as dot products with it are used as distances.
    KitVec3 m_Up;
    float m_Radius;
    float m_Height;
    float m_StepOffset;
    float m_ContactOffset;
    // A cosine, not an angle: it is compared with the dot product of a surface normal and the up
    // direction, so a larger value means fewer climbable slopes.
    float m_SlopeLimit;
    KitUserControllerHitReport* m_Report;
};

struct PenetrationResult final : public btCollisionWorld::ContactResultCallback
{
    btVector3 push{0, 0, 0};
    btScalar deepest = 0.0f;
    // Collision groups are not consulted, as Recover has already put the shape through the
    // MoveFilter.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override
    {
        // Starting from zero, this passes over points that are merely close, whose distance is
        // positive.
        if (point.getDistance() < deepest)
        {
            deepest = point.getDistance();
            push = point.m_normalWorldOnB * -point.getDistance();
        }
        return 0.0f;
    }
};

BulletControllerManager::~BulletControllerManager()
{
    // Each release runs the controller's destructor, which removes it from the list through
    // Forget; that is what ends the loop.
    while (!m_Controllers.empty())
        m_Controllers.back()->release();
}

KitController* BulletControllerManager::createController(const KitCapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        KIT_ERROR(kKitErrorInvalidParameter, "ControllerManager::createController: the controller descriptor is not valid");
        return nullptr;
    }
    auto* controller = new BulletController(*this, desc);
    m_Controllers.push_back(controller);
    return controller;
}

void BulletControllerManager::Forget(BulletController& controller)
{
    m_Controllers.erase(std::remove(m_Controllers.begin(), m_Controllers.end(), &controller), m_Controllers.end());
}

// Returns null for an actor that is no controller's. The search is linear and MoveFilter makes it
// for each shape that passes its first test, so the cost of a move grows with the number of
// controllers.
BulletController* BulletControllerManager::ControllerOfActor(const KitRigidActor* actor) const
{
    for (BulletController* controller : m_Controllers)
        if (controller->getActor() == actor)
            return controller;
    return nullptr;
}

BulletController::BulletController(BulletControllerManager& manager, const KitCapsuleControllerDesc& desc)
    : m_Manager(manager)
    , m_Position{desc.position[0], desc.position[1], desc.position[2]}
    , m_Up(desc.upDirection)
    , m_Radius(desc.radius)
    , m_Height(desc.height)
    , m_StepOffset(desc.stepOffset)
    , m_ContactOffset(desc.contactOffset)
    , m_SlopeLimit(desc.slopeLimit)
    , m_Report(desc.reportCallback)
{
    userData = desc.userData;
    BulletScene& scene = m_Manager.Scene();
    const KitVec3 centre{static_cast<float>(m_Position[0]), static_cast<float>(m_Position[1]), static_cast<float>(m_Position[2])};
    m_Actor = scene.Physics().createRigidDynamic(KitTransform{KitQuat{0, 0, 0, 1}, centre});
    // Kinematic, so that contacts and gravity do not move the actor and PlaceActor alone decides
    // where it stands.
    m_Actor->setKinematic(true);
    m_Shape = m_Actor->createShape(Geometry(), *desc.material, kKitShapeSimulation | kKitShapeSceneQuery);
    // The upright turn is put on the shape, which lets the actor keep an identity rotation; PoseAt
    // applies the same turn to the query capsule, and the two must agree.
    if (m_Shape != nullptr)
        m_Shape->setLocalPose(KitTransform{kControllerUpright, KitVec3{0, 0, 0}});
    scene.addActor(*m_Actor);
}

BulletController::~BulletController()
{
    // Leaves the list before the actor goes, so ControllerOfActor cannot find a controller whose
    // actor is already released.
    m_Manager.Forget(*this);
    if (m_Actor != nullptr)
        m_Actor->release();
}

// Teleports: no sweep is made and nothing is tested, so the capsule may land in an overlap, which
// the next move tries to resolve through Recover.
void BulletController::setPosition(const double position[3])
{
    m_Position[0] = position[0];
    m_Position[1] = position[1];
    m_Position[2] = position[2];
    PlaceActor();
}

// The centre stays where it is, so a larger radius can reach into the floor or a wall until the
// next move pushes the capsule out. The queries read m_Radius through Geometry, while the actor's
// shape needs its own update.
void BulletController::setRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape != nullptr)
        m_Shape->setGeometry(Geometry());
}

// Grows or shrinks evenly about the centre: going from 1.0 to 1.4 moves each end by 0.2. To keep
// the feet in place the caller has to shift the position as well.
void BulletController::setHeight(float height)
{
    m_Height = height;
    if (m_Shape != nullptr)
        m_Shape->setGeometry(Geometry());
}

void BulletController::PlaceActor()
{
    const KitVec3 centre{static_cast<float>(m_Position[0]), static_cast<float>(m_Position[1]), static_cast<float>(m_Position[2])};
    m_Actor->setGlobalPose(KitTransform{KitQuat{0, 0, 0, 1}, centre}, false);
}

// Finds the first blocking hit along a unit direction. On false, hit is left untouched and the
// whole distance is free.
bool BulletController::Sweep(const KitVec3& from, const KitVec3& direction, float distance, MoveFilter& filter,
                             const KitControllerFilters& filters, KitQueryHit& hit)
{
    KitHitBuffer buffer;
    KitQueryFilterData data;
    data.data = filters.filterData != nullptr ? *filters.filterData : KitFilterData{0, 0, 0, 0};
    // Of the mover's flags only the choice of static and dynamic actors is kept. Prefiltering is
    // forced on, since otherwise the MoveFilter would not be asked and the own actor would block.
    data.flags = (filters.filterFlags & (kKitQueryStatic | kKitQueryDynamic)) | kKitQueryPrefilter;
    if (!m_Manager.Scene().sweep(Geometry(), PoseAt(from), direction, distance, buffer, kKitHitPosition | kKitHitNormal | kKitHitDistance, data,
                                 &filter, 0.0f) ||
        !buffer.hasBlock)
        return false;
    hit = buffer.block;
    return true;
}

// Callbacks run in the middle of a move, before m_Position is written: getPosition still gives the
// start of the move, and a setPosition made there is overwritten at its end. The length passed on
// is that of the attempted motion, not the distance covered.
void BulletController::Report(const KitQueryHit& hit, const KitVec3& direction, float length)
{
    if (m_Report == nullptr)
        return;
    if (BulletController* other = m_Manager.ControllerOfActor(hit.actor))
    {
        KitControllersHit report{this, other, {hit.position.x, hit.position.y, hit.position.z}, hit.normal, direction, length};
        m_Report->onControllerHit(report);
        return;
    }
    KitControllerShapeHit report{this, hit.shape, hit.actor, {hit.position.x, hit.position.y, hit.position.z},
                                 hit.normal, direction, length, hit.faceIndex};
    m_Report->onShapeHit(report);
}

// Pushes a capsule out of the shapes it overlaps and returns the new centre, leaving m_Position
// alone. Each pass adds up the deepest push of every overlapped shape and tests again from there,
// because leaving one shape can lead into another.
KitVec3 BulletController::Recover(const KitVec3& centre, MoveFilter& filter, const KitControllerFilters& filters)
{
    BulletScene& scene = m_Manager.Scene();
    KitVec3 at = centre;
    std::unique_ptr<btCollisionShape> capsuleShape = MakeBulletShape(Geometry());
    if (!capsuleShape)
        return at;
    // Never added to the world; it only lends its shape and pose to the pair test. It does not own
    // the shape, so capsuleShape has to live longer.
    btCollisionObject probe;
    probe.setCollisionShape(capsuleShape.get());
    const KitFilterData data = filters.filterData != nullptr ? *filters.filterData : KitFilterData{0, 0, 0, 0};
    for (int iteration = 0; iteration < kControllerRecoveryIterations; ++iteration)
    {
        probe.setWorldTransform(ToBullet(PoseAt(at)));
        const KitBounds bounds = KitGeometryQuery::getWorldBounds(Geometry(), PoseAt(at), 1.0f);
        std::vector<btCollisionObject*> candidates;
        scene.CollectCandidates(ToBullet(bounds.minimum), ToBullet(bounds.maximum), candidates);
        btVector3 push(0, 0, 0);
        for (btCollisionObject* object : candidates)
        {
            // Objects without a user pointer are not kit actors and are ignored.
            auto* core = static_cast<BulletRigidActorCore*>(object->getUserPointer());
            if (core == nullptr)
                continue;
            for (const std::unique_ptr<BulletShape>& shape : core->shapes)
            {
                uint32_t hitFlags = 0;
                if (filter.preFilter(data, shape.get(), &core->owner, hitFlags) == kKitHitNone)
                    continue;
                PenetrationResult result;
                scene.World().contactPairTest(&probe, &shape->QueryObject(), result);
                if (result.deepest < 0.0f)
                    push += result.push;
            }
        }
        // The squared length is compared, so this stops once the push is shorter than 0.00001.
        if (push.length2() < 1e-10f)
            break;
        // One percent more than the measured depth, so that rounding does not leave the surfaces
        // touching: an overlap of 0.1 moves the capsule by 0.101.
        at = Add(at, FromBullet(push * 1.01f));
    }
    return at;
}

// Returns the collision flags of the three passes. Elapsed time and obstacles have no influence,
// so the displacement must already be scaled to the frame. An infinite or NaN displacement is
// refused before anything changes.
uint32_t BulletController::move(const KitVec3& displacement, float minDistance, float, const KitControllerFilters& filters, const void*)
{
    if (!KitIsFinite(displacement))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Controller::move: the displacement is not valid");
        return 0;
    }
    MoveFilter filter(*this, filters);
    uint32_t flags = 0;
    KitVec3 at{static_cast<float>(m_Position[0]), static_cast<float>(m_Position[1]), static_cast<float>(m_Position[2])};
    at = Recover(at, filter, filters);
    const float skin = m_ContactOffset;
    const float upAmount = Dot(displacement, m_Up);
    // What remains once the part along up is removed: with up along y, (3, -1, 0) splits into an
    // upAmount of -1 and a side of (3, 0, 0).
    const KitVec3 side = Add(displacement, Scale(m_Up, -upAmount));
    const float sideLength = Length(side);
    // The lower bound keeps the later division by the length away from zero when the caller passes
    // a minDistance of 0.
    const float stop = std::max(minDistance, 1e-6f);

    // Up: the upward part of the motion, and the step offset while moving sideways without rising.
    const float rise = std::max(upAmount, 0.0f);
    const float stepLift = sideLength > stop && upAmount <= 0.0f ? m_StepOffset : 0.0f;
    float lifted = 0.0f;
    if (rise + stepLift > 0.0f)
    {
        KitQueryHit hit;
        float moved = rise + stepLift;
        // Looks one contact offset further than the motion, so a surface just past its end still
        // holds the capsule at that offset.
        if (Sweep(at, m_Up, rise + stepLift + skin, filter, filters, hit))
        {
            // A surface already nearer than the offset gives 0, not a step back. With a lift of
            // 0.5, an offset of 0.1 and a ceiling at 0.4, the capsule rises 0.3.
            moved = std::clamp(hit.distance - skin, 0.0f, rise + stepLift);
            // A step lift cut short by a low ceiling is no collision for the caller, who did not
            // ask to rise.
            if (rise > 0.0f && moved < rise + stepLift)
            {
                flags |= kKitControllerCollisionUp;
                Report(hit, m_Up, rise);
            }
        }
        at = Add(at, Scale(m_Up, moved));
        // Only the step lift is given back later. Rise and step lift never occur together, so this
        // is the whole of moved without a rise and 0 with one.
        lifted = std::max(moved - rise, 0.0f);
    }

    // Sideways: collide and slide; walls (slopes steeper than the limit) stop the climb along them.
    KitVec3 remaining = side;
    for (int iteration = 0; iteration < kControllerSideIterations; ++iteration)
    {
        const float length = Length(remaining);
        if (length < stop)
            break;
        const KitVec3 direction = Scale(remaining, 1.0f / length);
        KitQueryHit hit;
        if (!Sweep(at, direction, length + skin, filter, filters, hit))
        {
            at = Add(at, remaining);
            break;
        }
        const float moved = std::clamp(hit.distance - skin, 0.0f, length);
        at = Add(at, Scale(direction, moved));
        Report(hit, direction, length);
        KitVec3 normal = hit.normal;
        // Too steep to climb, so the vertical part of the normal is removed and the slope acts as
        // an upright wall. Take a limit of 0.7, a normal of (-0.8, 0.6, 0) and a rest of (1, 0,
        // 0): the flat normal (-1, 0, 0) leaves nothing, while the original one would leave (0.36,
        // 0.48, 0) and carry the capsule uphill.
        if (Dot(normal, m_Up) < m_SlopeLimit)
        {
            flags |= kKitControllerCollisionSides;
            const KitVec3 flat = Add(normal, Scale(m_Up, -Dot(normal, m_Up)));
            // A normal straight along up, such as a level ceiling's, has no flat part and is used
            // as it is.
            if (Length(flat) > 1e-5f)
                normal = Scale(flat, 1.0f / Length(flat));
        }
        const KitVec3 rest = Scale(direction, length - moved);
        remaining = Add(rest, Scale(normal, -Dot(rest, normal)));
        // Sliding back against the motion would undo it.
        if (Dot(remaining, side) <= 0.0f)
            break;
    }

    // Down: the downward part of the motion and the lift given back.
    const float fall = std::max(-upAmount, 0.0f) + lifted;
    // Gives back the lift even when the motion has no downward part. With a lift of 0.5 and a fall
    // of 0.1 the capsule goes down by up to 0.6; over a step 0.3 high it stops after 0.2, which
    // leaves it 0.3 higher than before.
    if (fall > 0.0f)
    {
        const KitVec3 down = Scale(m_Up, -1.0f);
        KitQueryHit hit;
        if (Sweep(at, down, fall + skin, filter, filters, hit))
        {
            at = Add(at, Scale(down, std::clamp(hit.distance - skin, 0.0f, fall)));
            // Any surface facing upward counts as ground here, whatever the slope limit says.
            if (Dot(hit.normal, m_Up) > 0.0f)
                flags |= kKitControllerCollisionDown;
            Report(hit, down, fall);
        }
        else
            at = Add(at, Scale(down, fall));
    }

    m_Position[0] = at.x;
    m_Position[1] = at.y;
    m_Position[2] = at.z;
    PlaceActor();
    return flags;
}
} // namespace

// The scene must be one made by this kit, as the cast is unchecked. The manager keeps a reference
// to it, so release the manager first; that also releases the controllers still in it.
KitControllerManager* KitCreateControllerManager(KitScene& scene) { return new BulletControllerManager(static_cast<BulletScene&>(scene)); }
