// A kit scene over a Bullet dynamics world: stepping (on the dispatcher), contact, trigger and joint
// break reports, and the scene queries.
#include <algorithm>
#include <cmath>
#include <thread>

#include "Platform/PhysicsKit/BulletKit.h"
#include "Platform/PhysicsKit/BulletKitJoint.h"

void KitStepCloth(KitActor& cloth, float dt, const KitVec3& gravity);

namespace
{
// Stands in for unlimited query distances, so that end points and swept bounds stay finite
// numbers.
constexpr float kSceneQueryReach = 1e7f;

BulletRigidActorCore* CoreOfObject(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<BulletRigidActorCore*>(object->getUserPointer()) : nullptr;
}

// Bullet pairs whole objects: only pairs where at least one side is simulated may touch; the rest of
// the filtering happens per child pair.
class SceneOverlapFilter final : public btOverlapFilterCallback
{
public:
    // While this callback is set, Bullet's pair cache asks it in place of comparing collision
    // groups and masks. Objects without a core are let through. Pairs of two unsimulated actors
    // are refused and get no contact manifold, hence no contact reports; triggers do not depend on
    // these pairs, as they run their own broadphase test.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const BulletRigidActorCore* a = CoreOfObject(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const BulletRigidActorCore* b = CoreOfObject(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (a == nullptr || b == nullptr)
            return true;
        if (a == b)
            return false;
        return a->IsSimulated() || b->IsSimulated();
    }
};

// Gathers the objects whose broadphase boxes meet the query box. Those boxes can be larger than
// the objects, so the list may hold too many and the callers test the shapes themselves.
class CandidateCollector final : public btBroadphaseAabbCallback
{
public:
    explicit CandidateCollector(std::vector<btCollisionObject*>& out) : m_Out(out) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        m_Out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<btCollisionObject*>& m_Out;
};

class RayCandidateCollector final : public btBroadphaseRayCallback
{
public:
    // The tree walk reads the ray's inverse direction, its signs and its length.
    RayCandidateCollector(std::vector<btCollisionObject*>& out, const btVector3& from, const btVector3& to) : m_Out(out)
    {
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i)
        {
            // An axis the ray does not move along gets a huge inverse in place of a division by
            // zero. For a ray of (3, 4, 0) the direction is (0.6, 0.8, 0), the inverse about
            // (1.67, 1.25, huge), and m_lambda_max is the length, 5.
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        m_Out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<btCollisionObject*>& m_Out;
};

// Answers whether any contact the narrow phase finds is within the threshold.
struct OverlapResult final : public btCollisionWorld::ContactResultCallback
{
    bool found = false;
    // The pair tested is the caller's; neither object sits in a broadphase.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override
    {
        // Bullet can report points that are still apart but within its margins; zero or less means
        // touching or sunk in.
        if (point.getDistance() <= 0.0f)
            found = true;
        return 0.0f;
    }
};

bool BoundsMeet(const KitBounds& a, const KitBounds& b)
{
    // Boxes that share just a face count as meeting, so a pair in exact contact goes on to the
    // narrow test.
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y && b.minimum.y <= a.maximum.y &&
           a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
}

uint32_t AttributesOf(const BulletShape& shape)
{
    uint32_t attributes = shape.IsTrigger() ? kKitFilterAttributeTrigger : 0u;
    if (shape.actor.IsKinematic())
        attributes |= kKitFilterAttributeKinematic;
    if (!shape.actor.IsDynamic())
        attributes |= kKitFilterAttributeStatic;
    return attributes;
}

// The kit shape a manifold point's child index names. The points of a triangle-mesh or height-field
// child carry the triangle in place of the child index: an actor's only child, or its first such
// surface, stands for them.
const BulletShape* ShapeOfPoint(const BulletRigidActorCore& core, int index)
{
    const int count = core.compound.getNumChildShapes();
    // With a single child the index is not needed, whatever it holds. Otherwise an index inside
    // the range names a child unless that child is a surface; null means no shape matches and the
    // caller skips the point.
    if (count == 1)
        return static_cast<const BulletShape*>(static_cast<KitShape*>(core.compound.getChildShape(0)->getUserPointer()));
    if (index >= 0 && index < count)
    {
        const auto* shape = static_cast<const BulletShape*>(static_cast<KitShape*>(core.compound.getChildShape(index)->getUserPointer()));
        if (shape != nullptr && !KitGeometryIsSurface(shape->geometry.type))
            return shape;
    }
    for (const std::unique_ptr<BulletShape>& shape : core.shapes)
        if (KitGeometryIsSurface(shape->geometry.type))
            return shape.get();
    return nullptr;
}

bool ActorAwake(const BulletRigidActorCore& core)
{
    return core.IsSimulated() && !static_cast<const BulletRigidDynamic&>(core.owner).isSleeping();
}

// One query's hits, classified and handed to the caller's collector.
class QueryGatherer
{
public:
    // Built at the start of a query, before its arguments are checked, so a refused query also
    // leaves the caller's collector empty. It keeps references to the collector and the filter and
    // must not outlive them. The order of use is Prefilter, then Add for the shapes hit, and
    // Finish once at the end, which also notifies the collector.
    QueryGatherer(KitHitCallback& hits, const KitQueryFilterData& filter, KitQueryFilterCallback* callback, uint32_t hitFlags)
        : m_Hits(hits), m_Filter(filter), m_Callback(callback), m_HitFlags(hitFlags)
    {
        m_Hits.hasBlock = false;
        m_Hits.nbTouches = 0;
    }

    // Whether the shape is a candidate at all, and as what.
    int32_t Prefilter(const BulletShape& shape)
    {
        if ((shape.flags & kKitShapeSceneQuery) == 0)
            return kKitHitNone;
        const uint32_t wanted = shape.actor.IsDynamic() ? kKitQueryDynamic : kKitQueryStatic;
        if ((m_Filter.flags & wanted) == 0)
            return kKitHitNone;
        if ((m_Filter.flags & kKitQueryPrefilter) != 0 && m_Callback != nullptr)
        {
            uint32_t flags = m_HitFlags;
            return m_Callback->preFilter(m_Filter.data, &shape, &shape.actor.owner, flags);
        }
        return kKitHitBlock;
    }

    // Answers false once the query may stop (an any-hit query found its block).
    bool Add(const KitQueryHit& hit, int32_t type)
    {
        if ((m_Filter.flags & kKitQueryPostfilter) != 0 && m_Callback != nullptr)
            type = m_Callback->postFilter(m_Filter.data, hit);
        if (type == kKitHitNone)
            return true;
        // Without block reports every hit touches, unless the collector has no room for touches: then
        // the first hit found is all it keeps.
        if ((m_Filter.flags & kKitQueryNoBlock) != 0 && m_Hits.touches != nullptr && m_Hits.maxNbTouches > 0)
            type = kKitHitTouch;
        if (type == kKitHitBlock)
        {
            // The nearest block wins, and on a tie the first found stays. For an any-hit query one
            // block is enough, so false stops the gathering.
            if (!m_Hits.hasBlock || hit.distance < m_Hits.block.distance)
            {
                m_Hits.block = hit;
                m_Hits.hasBlock = true;
            }
            return (m_Filter.flags & kKitQueryAnyHit) == 0;
        }
        // Touches are held back since a nearer block may still turn up; Finish drops those behind
        // it.
        m_Touches.push_back(hit);
        return true;
    }

    bool Finish()
    {
        // A touch at the same distance as the block is kept, a farther one is removed. The pruning
        // must wait until the gathering is over, when the block is final.
        if (m_Hits.hasBlock)
            m_Touches.erase(std::remove_if(m_Touches.begin(), m_Touches.end(),
                                           [&](const KitQueryHit& touch) { return touch.distance > m_Hits.block.distance; }),
                            m_Touches.end());
        const bool any = m_Hits.hasBlock || !m_Touches.empty();
        if (m_Hits.touches != nullptr && m_Hits.maxNbTouches > 0)
        {
            // Touches go out in batches of the caller's buffer size, each overwriting the last:
            // five touches and room for two give batches of 2, 2 and 1, and nbTouches ends as 1.
            // They come in the order found, not by distance. A false from processTouches skips the
            // rest, but finalizeQuery still runs.
            size_t next = 0;
            while (next < m_Touches.size())
            {
                const uint32_t count = static_cast<uint32_t>(std::min<size_t>(m_Hits.maxNbTouches, m_Touches.size() - next));
                std::copy(m_Touches.begin() + static_cast<std::ptrdiff_t>(next),
                          m_Touches.begin() + static_cast<std::ptrdiff_t>(next + count), m_Hits.touches);
                m_Hits.nbTouches = count;
                next += count;
                if (!m_Hits.processTouches(m_Hits.touches, count))
                    break;
            }
        }
        m_Hits.finalizeQuery();
        return any;
    }

private:
    KitHitCallback& m_Hits;
    const KitQueryFilterData& m_Filter;
    KitQueryFilterCallback* m_Callback;
    uint32_t m_HitFlags;
    std::vector<KitQueryHit> m_Touches;
};

// Each shape of the candidates that the gatherer's filter lets through goes to test, which answers
// whether the query hits it (filling the hit); the gatherer takes the hits until it wants no more.
template<class ShapeTest>
bool GatherShapeHits(const std::vector<btCollisionObject*>& candidates, QueryGatherer& gatherer, ShapeTest test)
{
    for (btCollisionObject* object : candidates)
    {
        BulletRigidActorCore* core = CoreOfObject(object);
        if (core == nullptr)
            continue;
        for (const std::unique_ptr<BulletShape>& shape : core->shapes)
        {
            const int32_t type = gatherer.Prefilter(*shape);
            if (type == kKitHitNone)
                continue;
            KitQueryHit hit;
            if (!test(*shape, hit))
                continue;
            // The ray and sweep tests overwrite the whole hit, so the shape and actor are filled
            // in after the test, and before Add, whose postfilter receives them.
            hit.shape = shape.get();
            hit.actor = &core->owner;
            if (!gatherer.Add(hit, type))
                return gatherer.Finish();
        }
    }
    return gatherer.Finish();
}
} // namespace

BulletScene::BulletScene(BulletPhysics& physics, const KitSceneDesc& desc)
    : m_Physics(physics)
    , m_FilterShader(desc.filterShader)
    , m_Dispatcher(desc.cpuDispatcher)
    , m_Callback(desc.simulationEventCallback)
    , m_Gravity(desc.gravity)
    , m_BounceThreshold(desc.bounceThresholdVelocity)
{
    // Built in dependency order: the world receives plain pointers to the dispatcher, broadphase,
    // solver and configuration, and the scene keeps owning them. The overlap filter is installed
    // before an actor can be added, so it decides on the first pair too.
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_CollisionDispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_OverlapFilter = std::make_unique<SceneOverlapFilter>();
    m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_OverlapFilter.get());
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_CollisionDispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Configuration.get());
    m_World->setGravity(ToBullet(m_Gravity));
    m_World->getSolverInfo().m_restitutionVelocityThreshold = m_BounceThreshold;
    m_World->getDispatchInfo().m_useContinuous = desc.enableContinuousCollision;
}

BulletScene::~BulletScene()
{
    // Whatever is still in the scene leaves it; the owners release their objects themselves.
    while (!m_Joints.empty())
        RemoveJoint(*m_Joints.back());
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
    // Reset by hand, as the world still uses the dispatcher and broadphase while it is destroyed
    // and must go before them, whatever the order of the members.
    m_World.reset();
}

void BulletScene::release()
{
    // A pending step is waited for and its reports delivered, so callbacks can still arrive from
    // here. m_StepDone alone is not enough to delete the scene: the worker touches m_StepTask once
    // more through its release(), and that task belongs to the scene.
    if (m_StepPending)
        fetchResults(true);
    // The worker that ran the last step calls its release after the results are in.
    while (m_DispatchedSteps.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
    delete this;
}

void BulletScene::addActor(KitActor& actor)
{
    if (actor.getScene() != nullptr)
    {
        KIT_ERROR(kKitErrorInvalidOperation, "Scene::addActor: the actor is already in a scene");
        return;
    }
    if (actor.getType() == kKitActorCloth)
    {
        AddCloth(actor);
        return;
    }
    BulletRigidActorCore& core = CoreOf(static_cast<KitRigidActor&>(actor));
    core.scene = this;
    m_Actors.push_back(&actor);
    AddToWorld(core);
    if (core.IsDynamic())
    {
        auto& dynamic = static_cast<BulletRigidDynamic&>(actor);
        // addRigidBody gives a body the world's gravity, so the actor's own setting has to be
        // applied again afterwards. RefreshActor repeats this for the same reason.
        dynamic.setGravityDisabled(core.gravityDisabled);
    }
    KitRebindJointsOf(static_cast<KitRigidActor&>(actor));
}

void BulletScene::removeActor(KitActor& actor, bool)
{
    auto found = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (found == m_Actors.end())
    {
        KIT_ERROR(kKitErrorInvalidOperation, "Scene::removeActor: the actor is not in this scene");
        return;
    }
    m_Actors.erase(found);
    if (actor.getType() == kKitActorCloth)
        return;
    BulletRigidActorCore& core = CoreOf(static_cast<KitRigidActor&>(actor));
    // The remembered pairs go without a touch-lost report, and they must go, since the next step
    // would otherwise follow pointers to shapes that may be gone.
    for (const std::unique_ptr<BulletShape>& shape : core.shapes)
        ForgetShape(shape.get());
    // Walks a copy, as RemoveJoint edits m_Joints. The joints leave before the body so that no
    // constraint in the world refers to a body that has left it.
    for (BulletDistanceJoint* joint : std::vector<BulletDistanceJoint*>(m_Joints))
        if (joint->Uses(static_cast<KitRigidActor&>(actor)))
            RemoveJoint(*joint);
    RemoveFromWorld(core);
    core.scene = nullptr;
}

void BulletScene::AddToWorld(BulletRigidActorCore& core)
{
    // Dynamic actors enter as rigid bodies, the others as plain collision objects. RemoveFromWorld
    // must choose by the same test, so that an actor leaves the way it came in.
    if (core.IsDynamic())
        m_World->addRigidBody(&static_cast<BulletRigidDynamic&>(core.owner).body);
    else
        m_World->addCollisionObject(&core.object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
}

void BulletScene::RemoveFromWorld(BulletRigidActorCore& core)
{
    if (core.IsDynamic())
        m_World->removeRigidBody(&static_cast<BulletRigidDynamic&>(core.owner).body);
    else
        m_World->removeCollisionObject(&core.object);
}

void BulletScene::RefreshActor(BulletRigidActorCore& core)
{
    if (core.scene != this)
        return;
    // Out and in again: the broadphase entry, its pairs and their contact caches start afresh.
    RemoveFromWorld(core);
    AddToWorld(core);
    if (core.IsDynamic())
        static_cast<BulletRigidDynamic&>(core.owner).setGravityDisabled(core.gravityDisabled);
}

// The actor type is a bit position in the filter: type 2 answers to mask 4.
uint32_t BulletScene::getNbActors(uint32_t typeFilter) const
{
    uint32_t count = 0;
    for (const KitActor* actor : m_Actors)
        if ((typeFilter & (1u << actor->getType())) != 0)
            ++count;
    return count;
}

uint32_t BulletScene::getActors(uint32_t typeFilter, KitActor** actors, uint32_t capacity, uint32_t startIndex) const
{
    uint32_t index = 0;
    uint32_t written = 0;
    for (KitActor* actor : m_Actors)
    {
        if ((typeFilter & (1u << actor->getType())) == 0)
            continue;
        // startIndex counts matching actors, not positions in m_Actors, so a caller can page. With
        // five matches, startIndex 3 and capacity 4 the result is 2.
        if (index++ < startIndex)
            continue;
        if (written == capacity)
            break;
        actors[written++] = actor;
    }
    return written;
}

void BulletScene::setGravity(const KitVec3& gravity)
{
    if (!KitIsFinite(gravity))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Scene::setGravity: invalid vector");
        return;
    }
    m_Gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
}

void BulletScene::setBounceThresholdVelocity(float velocity)
{
    // Written as a negation so that NaN, which fails the comparison, is refused along with zero
    // and negatives.
    if (!(velocity > 0.0f))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Scene::setBounceThresholdVelocity: the velocity must be positive");
        return;
    }
    m_BounceThreshold = velocity;
    m_World->getSolverInfo().m_restitutionVelocityThreshold = velocity;
}

void BulletScene::resetFiltering(KitActor& actor)
{
    ++m_ResetFilteringCount;
    if (actor.getType() != kKitActorCloth)
        RefreshActor(CoreOf(static_cast<KitRigidActor&>(actor)));
}

uint32_t BulletScene::Filter(const BulletShape& a, const BulletShape& b, uint32_t& pairFlags) const
{
    // Zeroed first, so a shader that leaves the flags alone asks for no events.
    pairFlags = 0;
    return m_FilterShader(AttributesOf(a), a.simulationFilter, AttributesOf(b), b.simulationFilter, pairFlags);
}

void BulletScene::ForgetShape(const KitShape* shape)
{
    for (auto it = m_ContactPairs.begin(); it != m_ContactPairs.end();)
        it = it->first.first == shape || it->first.second == shape ? m_ContactPairs.erase(it) : std::next(it);
    for (auto it = m_TriggerPairs.begin(); it != m_TriggerPairs.end();)
        it = it->first == shape || it->second == shape ? m_TriggerPairs.erase(it) : std::next(it);
}

// Starts one step, on a worker or inline. Inline, the completion task has run before this returns.
// Either way the step stays pending until fetchResults collects it, and until then another
// simulate is refused.
bool BulletScene::simulate(float dt, KitTask* completionTask)
{
    if (m_StepPending)
    {
        KIT_ERROR(kKitErrorInvalidOperation, "Scene::simulate: simulate() called while a step is still running");
        return false;
    }
    if (!(dt > 0.0f) || !std::isfinite(dt))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Scene::simulate: The elapsed time must be positive!");
        return false;
    }
    m_PendingDt = dt;
    m_Completion = completionTask;
    m_StepPending = true;
    m_StepDone.store(false, std::memory_order_relaxed);
    if (m_Dispatcher != nullptr && m_Dispatcher->getWorkerCount() > 0)
    {
        // Counted before the task is submitted, since the worker could finish and call release()
        // at once and bring the count below zero. The step's inputs are stored above for the same
        // reason.
        m_DispatchedSteps.fetch_add(1, std::memory_order_relaxed);
        m_Dispatcher->submitTask(m_StepTask);
    }
    else
        m_StepTask.run();
    return true;
}

void BulletScene::StepTask::run()
{
    m_Scene.Step();
    // Taken before done is published: after that another thread may fetch and start a new step,
    // which overwrites m_Completion.
    KitTask* completion = m_Scene.m_Completion;
    // Done before the completion runs: whoever waits for the completion may fetch at once.
    m_Scene.m_StepDone.store(true, std::memory_order_release);
    if (completion != nullptr)
        completion->run();
}

// Pairs with the acquire load in BulletScene::release: once that reads zero, the worker's last
// access to the scene has happened.
void BulletScene::StepTask::release() { m_Scene.m_DispatchedSteps.fetch_sub(1, std::memory_order_release); }

bool BulletScene::fetchResults(bool block)
{
    // With nothing pending the answer is true and no reports go out. Without blocking, the method
    // returns false while the step runs, and the caller asks again.
    if (!m_StepPending)
        return true;
    // The acquire matches the release store in StepTask::run, so that what the worker wrote in
    // Step, the pending reports among it, is visible here.
    while (!m_StepDone.load(std::memory_order_acquire))
    {
        if (!block)
            return false;
        std::this_thread::yield();
    }
    // Cleared before the reports go out, so a callback may call simulate again.
    m_StepPending = false;
    DeliverReports();
    return true;
}

// Runs on a worker when there is one. Actors and joints prepare first, the world moves, cloth
// follows with the rigid bodies at their new places, and the reports are read last from the
// finished state. m_LastDt has to be set before CollectBrokenJoints uses it.
void BulletScene::Step()
{
    const float dt = m_PendingDt;
    for (KitActor* actor : m_Actors)
        if (actor->getType() == kKitActorRigidDynamic)
            static_cast<BulletRigidDynamic*>(actor)->PrepareStep(dt);
    for (BulletDistanceJoint* joint : m_Joints)
        joint->PrepareStep(dt);
    // Zero substeps makes Bullet take one step of exactly dt, with no leftover time carried over
    // to the next call.
    m_World->stepSimulation(dt, 0, dt);
    StepCloth(dt);
    m_LastDt = dt;
    CollectContactReports();
    CollectTriggerReports();
    CollectBrokenJoints();
}

void BulletScene::StepCloth(float dt)
{
    for (KitActor* actor : m_Actors)
        if (actor->getType() == kKitActorCloth)
            KitStepCloth(*actor, dt, m_Gravity);
}

// Builds the pairs touching now from Bullet's manifolds and compares them with those remembered
// from the last step: new ones are found, shared ones persist, missing ones are lost. The reports
// are queued here and handed to the callback by DeliverReports, on the thread that fetches.
void BulletScene::CollectContactReports()
{
    struct Current
    {
        const BulletShape* shape0;
        const BulletShape* shape1;
        std::vector<KitContactPoint> points;
    };
    std::map<KitShapePair, Current> current;
    const int manifolds = m_CollisionDispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        const btPersistentManifold* manifold = m_CollisionDispatcher->getManifoldByIndexInternal(m);
        const BulletRigidActorCore* core0 = CoreOfObject(manifold->getBody0());
        const BulletRigidActorCore* core1 = CoreOfObject(manifold->getBody1());
        if (core0 == nullptr || core1 == nullptr)
            continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            const BulletShape* shape0 = ShapeOfPoint(*core0, point.m_index0);
            const BulletShape* shape1 = ShapeOfPoint(*core1, point.m_index1);
            if (shape0 == nullptr || shape1 == nullptr)
                continue;
            // The wider of the two offsets decides: with 0.02 and 0.01 a gap of 0.015 counts as a
            // contact.
            if (point.getDistance() > std::max(shape0->contactOffset, shape1->contactOffset))
                continue;
            const KitShapePair key = MakeShapePair(shape0, shape1);
            // Two shapes can meet in several manifolds and in either order. The first one seen
            // fixes which is shape0, and later points join the same entry.
            auto [entry, inserted] = current.try_emplace(key, Current{shape0, shape1, {}});
            KitContactPoint contact;
            contact.position = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from B to A, here from shape1 to shape0. When this manifold
            // holds the pair the other way round it is negated: (0, -1, 0) becomes (0, 1, 0), so
            // the points of a pair agree, and the impulse follows the same sign.
            btVector3 normal = point.m_normalWorldOnB;
            if (entry->second.shape0 != shape0)
                normal = -normal;
            contact.normal = FromBullet(normal);
            contact.impulse = FromBullet(normal * point.getAppliedImpulse());
            contact.separation = point.getDistance();
            entry->second.points.push_back(contact);
        }
    }

    // The filter is asked again for each report, so a change of filter data takes effect without a
    // new touch. A report needs both the default answer and the event's own bit; points are added
    // when the pair asks for them.
    auto report = [&](const BulletShape& shape0, const BulletShape& shape1, uint32_t event, const std::vector<KitContactPoint>* points) {
        uint32_t pairFlags = 0;
        if (Filter(shape0, shape1, pairFlags) != kKitFilterDefault || (pairFlags & event) == 0)
            return;
        PendingContact pending;
        pending.header.actors[0] = &shape0.actor.owner;
        pending.header.actors[1] = &shape1.actor.owner;
        pending.header.flags = 0;
        pending.pair.shapes[0] = const_cast<BulletShape*>(&shape0);
        pending.pair.shapes[1] = const_cast<BulletShape*>(&shape1);
        pending.pair.events = event;
        pending.pair.flags = 0;
        pending.pair.points = nullptr;
        pending.pair.pointCount = 0;
        // An index and not a pointer, since m_PendingPoints may move its storage as later pairs
        // append; DeliverReports turns it into a pointer.
        pending.firstPoint = m_PendingPoints.size();
        if (points != nullptr && (pairFlags & kKitPairContactPoints) != 0)
        {
            m_PendingPoints.insert(m_PendingPoints.end(), points->begin(), points->end());
            pending.pair.pointCount = static_cast<uint32_t>(points->size());
        }
        m_PendingContacts.push_back(pending);
    };

    std::map<KitShapePair, PairState> next;
    for (const auto& [key, entry] : current)
    {
        const auto previous = m_ContactPairs.find(key);
        const bool persists = previous != m_ContactPairs.end() && previous->second.touching;
        if (!persists)
            report(*entry.shape0, *entry.shape1, kKitPairTouchFound, &entry.points);
        else if (ActorAwake(entry.shape0->actor) || ActorAwake(entry.shape1->actor))
            report(*entry.shape0, *entry.shape1, kKitPairTouchPersists, &entry.points);
        // Stored even when nothing was reported: a pair of two sleeping actors stays silent but
        // known, so waking up brings no second touch-found and falling asleep no touch-lost.
        next[key] = PairState{entry.shape0, entry.shape1, true};
    }
    for (const auto& [key, state] : m_ContactPairs)
        if (current.find(key) == current.end())
            report(*static_cast<const BulletShape*>(state.shape0), *static_cast<const BulletShape*>(state.shape1), kKitPairTouchLost, nullptr);
    m_ContactPairs = std::move(next);
}

void BulletScene::CollectCandidates(const btVector3& minimum, const btVector3& maximum, std::vector<btCollisionObject*>& out)
{
    CandidateCollector collector(out);
    m_Broadphase->aabbTest(minimum, maximum, collector);
}

bool BulletScene::ShapesOverlap(BulletShape& a, BulletShape& b)
{
    const KitBounds boundsA = KitGeometryQuery::getWorldBounds(a.geometry, a.GetWorldPose(), 1.0f);
    const KitBounds boundsB = KitGeometryQuery::getWorldBounds(b.geometry, b.GetWorldPose(), 1.0f);
    if (!BoundsMeet(boundsA, boundsB))
        return false;
    OverlapResult result;
    btCollisionObject& objectA = a.QueryObject();
    btCollisionObject& objectB = b.QueryObject();
    m_World->contactPairTest(&objectA, &objectB, result);
    return result.found;
}

bool BulletScene::GeometryOverlapsShape(const KitGeometry& geometry, const KitTransform& pose, BulletShape& shape)
{
    const KitBounds bounds = KitGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    if (!BoundsMeet(bounds, KitGeometryQuery::getWorldBounds(shape.geometry, shape.GetWorldPose(), 1.0f)))
        return false;
    std::unique_ptr<btCollisionShape> probeShape = MakeBulletShape(geometry);
    if (!probeShape)
        return false;
    // The probe lives on the stack and is not added to the world; contactPairTest works on the two
    // objects alone. Its shape is declared before it and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(probeShape.get());
    probe.setWorldTransform(ToBullet(pose) * KitShapeOffset(geometry));
    OverlapResult result;
    m_World->contactPairTest(&probe, &shape.QueryObject(), result);
    return result.found;
}

// Trigger pairs are found by overlap tests and not from manifolds. The result is a set of
// (trigger, other) pairs, trigger first, so the same two shapes give the same key at each step.
// Comparing it with m_TriggerPairs gives found and lost; a lasting overlap is not reported again.
void BulletScene::CollectTriggerReports()
{
    std::set<std::pair<const KitShape*, const KitShape*>> current;
    std::vector<btCollisionObject*> candidates;
    for (KitActor* actor : m_Actors)
    {
        if (actor->getType() == kKitActorCloth)
            continue;
        BulletRigidActorCore& core = CoreOf(static_cast<KitRigidActor&>(*actor));
        for (const std::unique_ptr<BulletShape>& trigger : core.shapes)
        {
            if (!trigger->IsTrigger())
                continue;
            const KitBounds bounds = KitGeometryQuery::getWorldBounds(trigger->geometry, trigger->GetWorldPose(), 1.0f);
            candidates.clear();
            CollectCandidates(ToBullet(bounds.minimum), ToBullet(bounds.maximum), candidates);
            for (btCollisionObject* object : candidates)
            {
                BulletRigidActorCore* other = CoreOfObject(object);
                // Two static actors never meet; triggers meet simulation shapes only.
                if (other == nullptr || other == &core || (!core.IsDynamic() && !other->IsDynamic()))
                    continue;
                for (const std::unique_ptr<BulletShape>& shape : other->shapes)
                {
                    if (!shape->IsSimulation() || shape->IsTrigger())
                        continue;
                    uint32_t pairFlags = 0;
                    if (Filter(*trigger, *shape, pairFlags) != kKitFilterDefault)
                        continue;
                    if (ShapesOverlap(*trigger, *shape))
                        current.insert({trigger.get(), shape.get()});
                }
            }
        }
    }
    for (const auto& pair : current)
        if (m_TriggerPairs.find(pair) == m_TriggerPairs.end())
            m_PendingTriggers.push_back(KitTriggerPair{const_cast<KitShape*>(pair.first), const_cast<KitShape*>(pair.second), kKitPairTouchFound, 0});
    for (const auto& pair : m_TriggerPairs)
        if (current.find(pair) == current.end())
            m_PendingTriggers.push_back(KitTriggerPair{const_cast<KitShape*>(pair.first), const_cast<KitShape*>(pair.second), kKitPairTouchLost, 0});
    m_TriggerPairs = std::move(current);
}

void BulletScene::CollectBrokenJoints()
{
    for (BulletDistanceJoint* joint : m_Joints)
        if (joint->CheckBroken(m_LastDt))
            m_PendingBreaks.push_back(joint->getConstraint());
}

void BulletScene::DeliverReports()
{
    // The queues are swapped out first, so a callback that starts the next step fills fresh ones
    // while these are read. This also empties them when there is no callback, or they would grow
    // step by step.
    std::vector<PendingContact> contacts;
    contacts.swap(m_PendingContacts);
    std::vector<KitContactPoint> points;
    points.swap(m_PendingPoints);
    std::vector<KitTriggerPair> triggers;
    triggers.swap(m_PendingTriggers);
    std::vector<KitConstraint*> breaks;
    breaks.swap(m_PendingBreaks);
    if (m_Callback == nullptr)
        return;
    for (PendingContact& contact : contacts)
    {
        contact.pair.points = contact.pair.pointCount > 0 ? &points[contact.firstPoint] : nullptr;
        m_Callback->onContact(contact.header, &contact.pair, 1);
    }
    if (!triggers.empty())
        m_Callback->onTrigger(triggers.data(), static_cast<uint32_t>(triggers.size()));
    if (!breaks.empty())
        m_Callback->onConstraintBreak(breaks.data(), static_cast<uint32_t>(breaks.size()));
}

void BulletScene::AddJoint(BulletDistanceJoint& joint)
{
    // Adding a joint twice is ignored, as is removing one that is not here, so callers need not
    // check.
    if (std::find(m_Joints.begin(), m_Joints.end(), &joint) != m_Joints.end())
        return;
    m_Joints.push_back(&joint);
    joint.AddToWorld(*this);
}

void BulletScene::RemoveJoint(BulletDistanceJoint& joint)
{
    auto found = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (found == m_Joints.end())
        return;
    m_Joints.erase(found);
    joint.RemoveFromWorld(*m_World);
}

bool BulletScene::raycast(const KitVec3& origin, const KitVec3& unitDir, float distance, KitHitCallback& hits, uint32_t hitFlags,
                          const KitQueryFilterData& filter, KitQueryFilterCallback* filterCallback)
{
    QueryGatherer gatherer(hits, filter, filterCallback, hitFlags);
    // Infinity is a valid distance and is clamped below; NaN needs its own test because it is not
    // less than zero either.
    if (!KitIsFinite(origin) || !KitIsFinite(unitDir) || std::isnan(distance) || distance < 0.0f)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Scene::raycast: the ray is not valid");
        return gatherer.Finish();
    }
    const float reach = std::min(distance, kSceneQueryReach);
    std::vector<btCollisionObject*> candidates;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = from + ToBullet(unitDir) * reach;
    RayCandidateCollector collector(candidates, from, to);
    m_Broadphase->rayTest(from, to, collector);
    return GatherShapeHits(candidates, gatherer, [&](BulletShape& shape, KitQueryHit& hit) {
        return KitRaycastGeometry(origin, unitDir, shape.geometry, shape.GetWorldPose(), distance, hit);
    });
}

bool BulletScene::sweep(const KitGeometry& geometry, const KitTransform& pose, const KitVec3& unitDir, float distance, KitHitCallback& hits,
                        uint32_t hitFlags, const KitQueryFilterData& filter, KitQueryFilterCallback* filterCallback, float inflation)
{
    QueryGatherer gatherer(hits, filter, filterCallback, hitFlags);
    if (!KitGeometryIsValid(geometry) || KitGeometryIsSurface(geometry.type) || !KitIsFinite(pose) || !KitIsFinite(unitDir) ||
        std::isnan(distance) || distance < 0.0f)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Scene::sweep: the sweep is not valid");
        return gatherer.Finish();
    }
    const float reach = std::min(distance, kSceneQueryReach);
    const KitBounds start = KitGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    KitTransform endPose = pose;
    // The shape moves without turning, so the box around the start and end bounds covers the whole
    // path. Bounds of -1 to 1 moved by 10 give -1 to 11, and an inflation of 0.1 makes that -1.1
    // to 11.1. The 1.0f passed to getWorldBounds is a factor, whereas inflation is a length.
    endPose.p = KitVec3{pose.p.x + unitDir.x * reach, pose.p.y + unitDir.y * reach, pose.p.z + unitDir.z * reach};
    const KitBounds end = KitGeometryQuery::getWorldBounds(geometry, endPose, 1.0f);
    btVector3 low = ToBullet(start.minimum), high = ToBullet(start.maximum);
    low.setMin(ToBullet(end.minimum));
    high.setMax(ToBullet(end.maximum));
    const btVector3 grow(inflation, inflation, inflation);
    std::vector<btCollisionObject*> candidates;
    CollectCandidates(low - grow, high + grow, candidates);
    return GatherShapeHits(candidates, gatherer, [&](BulletShape& shape, KitQueryHit& hit) {
        return KitSweepAgainst(*m_World, geometry, pose, unitDir, reach, inflation, shape, hit);
    });
}

bool BulletScene::overlap(const KitGeometry& geometry, const KitTransform& pose, KitHitCallback& hits, const KitQueryFilterData& filter,
                          KitQueryFilterCallback* filterCallback)
{
    QueryGatherer gatherer(hits, filter, filterCallback, 0);
    if (!KitGeometryIsValid(geometry) || !KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Scene::overlap: the geometry is not valid");
        return gatherer.Finish();
    }
    const KitBounds bounds = KitGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    std::vector<btCollisionObject*> candidates;
    CollectCandidates(ToBullet(bounds.minimum), ToBullet(bounds.maximum), candidates);
    return GatherShapeHits(candidates, gatherer, [&](BulletShape& shape, KitQueryHit& hit) {
        // An overlap has no distance, so hits tie at zero: Finish prunes no touches, and with
        // several blocks the first found is kept.
        hit.distance = 0.0f;
        return GeometryOverlapsShape(geometry, pose, shape);
    });
}
