// The kit's root objects over Bullet: the foundation with the host's allocator and error callback, the
// physics object with its materials, the geometry and pose helpers, and the two process-wide Bullet
// hooks the kit installs (child-pair filtering of compounds and material mixing of new contacts).
#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <LinearMath/btAlignedAllocator.h>

#include "Platform/PhysicsKit/BulletKit.h"

// Sets up the kit's process-wide state and supplies the factories and helpers everything else
// starts from. One foundation exists at a time: KitCreateFoundation routes Bullet's memory to the
// host and installs the collision hooks, and KitReportError sends errors through that foundation
// while it lives. The physics object comes next and creates scenes, actors and materials, of which
// it lists the materials so that it can delete them. During a step Bullet calls the hooks, which
// find the kit shapes behind Bullet's through their user pointers to filter pairs and mix
// materials.
extern ContactAddedCallback gContactAddedCallback;
extern btScalar gDeactivationTime;

namespace
{
class BulletFoundation final : public KitFoundation
{
public:
    BulletFoundation(KitAllocatorCallback& allocator, KitErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors) {}
    void release() override;
    KitErrorCallback& getErrorCallback() override { return m_Errors; }
    void setErrorLevel(uint32_t mask) override { m_ErrorLevel = mask; }
    uint32_t getErrorLevel() const override { return m_ErrorLevel; }
    KitAllocatorCallback& Allocator() { return m_Allocator; }

private:
    KitAllocatorCallback& m_Allocator;
    KitErrorCallback& m_Errors;
    // All bits set, so every error code gets through until setErrorLevel narrows the mask.
    uint32_t m_ErrorLevel = 0xFFFFFFFFu;
};

// Null before the first foundation and after its release; KitReportError drops messages during
// that time.
BulletFoundation* g_Foundation = nullptr;
// Bullet's allocation hooks are process-wide and its blocks must go back to the allocator that made
// them, so the first foundation's allocator stays installed for the life of the process: the host's
// allocator is a static object that outlives every kit object.
KitAllocatorCallback* g_BulletAllocator = nullptr;

void* KitBulletAllocate(size_t size, int alignment)
{
    // The host hands out 16-byte aligned blocks; Bullet asks for 16 at most.
    (void)alignment;
    return g_BulletAllocator->allocate(size, "Bullet", __FILE__, __LINE__);
}

void KitBulletFree(void* memory)
{
    // Null is stopped here, so the host's deallocate never receives one from Bullet.
    if (memory != nullptr)
        g_BulletAllocator->deallocate(memory);
}

// The cast goes through KitShape because a void pointer must be turned back into the type it was
// stored as before it is cast down to the derived class. A shape without a user pointer gives
// null.
const BulletShape* KitShapeOfChild(const btCollisionShape* shape)
{
    return shape != nullptr ? static_cast<const BulletShape*>(static_cast<KitShape*>(shape->getUserPointer())) : nullptr;
}

// Compound children collide only when both are simulation shapes and the scene's filter shader lets the
// pair interact. Called on the thread that steps the scene.
bool KitChildPairCallback(const btCollisionShape* first, const btCollisionShape* second)
{
    const BulletShape* a = KitShapeOfChild(first);
    const BulletShape* b = KitShapeOfChild(second);
    // A shape unknown to the kit is left to Bullet's own rules.
    if (a == nullptr || b == nullptr)
        return true;
    if (!a->IsSimulation() || !b->IsSimulation() || a->IsTrigger() || b->IsTrigger())
        return false;
    // Shapes of one actor never collide with each other, and the filter below needs a scene to be
    // asked.
    if (&a->actor == &b->actor || a->actor.scene == nullptr)
        return false;
    // A contact can only move something if at least one side is simulated, so other pairs are
    // dropped before the filter is run.
    if (!a->actor.IsSimulated() && !b->actor.IsSimulated())
        return false;
    uint32_t pairFlags = 0;
    // Only the returned verdict counts here; the pair flags the filter fills in are not used.
    // Anything but the default verdict keeps the pair from colliding.
    const uint32_t result = a->actor.scene->Filter(*a, *b, pairFlags);
    return result == kKitFilterDefault;
}

// Mixes one material value by mode; an unknown mode takes the average. For 0.2 and 0.6 that is
// 0.4, while minimum gives 0.2, multiply 0.12 and maximum 0.6.
float KitCombine(int32_t mode, float a, float b)
{
    switch (mode)
    {
    case kKitCombineMin: return std::min(a, b);
    case kKitCombineMultiply: return a * b;
    case kKitCombineMax: return std::max(a, b);
    default: return (a + b) * 0.5f;
    }
}

// The kit shape of a narrow-phase wrapper: a triangle of a mesh child is wrapped below its child.
const BulletShape* KitShapeOfWrapper(const btCollisionObjectWrapper* wrapper)
{
    // Climbs from the innermost wrapper outwards and takes the first shape with a user pointer: a
    // mesh triangle has none, so the child that contains it answers.
    for (; wrapper != nullptr; wrapper = wrapper->m_parent)
        if (const BulletShape* shape = KitShapeOfChild(wrapper->getCollisionShape()))
            return shape;
    return nullptr;
}

// Mixes the two shapes' materials into a new contact point.
bool KitContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int, const btCollisionObjectWrapper* wrap1, int, int)
{
    const BulletShape* a = KitShapeOfWrapper(wrap0);
    const BulletShape* b = KitShapeOfWrapper(wrap1);
    // Without two kit shapes and their materials the point keeps the values Bullet has already
    // mixed. Bullet calls this hook only when one of the objects carries its custom material
    // callback flag.
    if (a == nullptr || b == nullptr)
        return false;
    const auto* m0 = static_cast<const BulletMaterial*>(a->material);
    const auto* m1 = static_cast<const BulletMaterial*>(b->material);
    if (m0 == nullptr || m1 == nullptr)
        return false;
    // If the two materials ask for different modes, the one with the higher enum value wins, so
    // the numeric order of the modes is part of the behaviour and the result does not depend on
    // which shape comes first.
    const int32_t frictionMode = std::max(m0->frictionCombine, m1->frictionCombine);
    const int32_t restitutionMode = std::max(m0->restitutionCombine, m1->restitutionCombine);
    // Friction disabled on either side makes the contact frictionless. Bullet keeps a single
    // friction value per point, and the dynamic one is used for it.
    point.m_combinedFriction =
        m0->frictionDisabled || m1->frictionDisabled ? 0.0f : KitCombine(frictionMode, m0->dynamicFriction, m1->dynamicFriction);
    point.m_combinedRestitution = KitCombine(restitutionMode, m0->restitution, m1->restitution);
    return true;
}

// These are Bullet globals, so they affect every Bullet world in the process. Repeating the call
// for a later foundation just stores the same values again.
void InstallBulletHooks()
{
    gCompoundCompoundChildShapePairCallback = &KitChildPairCallback;
    gCompoundChildShapePairCallback = &KitChildPairCallback;
    gContactAddedCallback = &KitContactAdded;
    // A body at rest falls asleep after this long.
    gDeactivationTime = 0.4f;
}
} // namespace

void BulletFoundation::release()
{
    // Cleared before the delete so that KitReportError cannot reach a dead object and a new
    // foundation can be created. g_BulletAllocator stays set on purpose of the rule above it.
    if (g_Foundation == this)
        g_Foundation = nullptr;
    delete this;
}

void KitReportError(int32_t code, const char* message, const char* file, int line)
{
    if (g_Foundation == nullptr)
        return;
    // Codes are bits tested against the mask, so a code is reported if it shares a bit with the
    // error level.
    if ((g_Foundation->getErrorLevel() & static_cast<uint32_t>(code)) == 0)
        return;
    g_Foundation->getErrorCallback().reportError(code, message, file, line);
}

bool KitIsFinite(const KitVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool KitIsFinite(const KitTransform& t)
{
    return KitIsFinite(t.p) && std::isfinite(t.q.x) && std::isfinite(t.q.y) && std::isfinite(t.q.z) && std::isfinite(t.q.w);
}

KitFoundation* KitCreateFoundation(uint32_t version, KitAllocatorCallback& allocator, KitErrorCallback& errors)
{
    // Errors up to this point go straight to the caller's callback, since KitReportError needs a
    // foundation to pass them on.
    if (version != kKitVersion)
    {
        errors.reportError(kKitErrorInvalidParameter, "Wrong version: the kit and the engine were built against different versions",
                           __FILE__, __LINE__);
        return nullptr;
    }
    if (g_Foundation != nullptr)
    {
        errors.reportError(kKitErrorInvalidOperation, "Foundation object exists already. Only one instance per process can be created.",
                           __FILE__, __LINE__);
        return nullptr;
    }
    // Done before the kit creates any Bullet object. A later foundation with a different allocator
    // gets its own error callback, but Bullet's memory goes on coming from the first one.
    if (g_BulletAllocator == nullptr)
    {
        g_BulletAllocator = &allocator;
        btAlignedAllocSetCustomAligned(&KitBulletAllocate, &KitBulletFree);
    }
    InstallBulletHooks();
    g_Foundation = new BulletFoundation(allocator, errors);
    return g_Foundation;
}

KitPhysics* KitCreatePhysics(uint32_t version, KitFoundation& foundation, const KitTolerancesScale& scale)
{
    if (version != kKitVersion)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Wrong version: the kit and the engine were built against different versions");
        return nullptr;
    }
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values.
    if (!(scale.length > 0.0f) || !(scale.mass > 0.0f) || !(scale.speed > 0.0f))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createPhysics: the tolerances scale is not valid");
        return nullptr;
    }
    (void)foundation;
    return new BulletPhysics(scale);
}

// There is nothing to start or shut down, so this succeeds without any effect.
bool KitInitExtensions(KitPhysics&) { return true; }
void KitCloseExtensions() {}

// One trigger in the pair is enough to ask for touch events in place of solved contacts. The
// filter data is ignored and no pair is ever rejected, so a scene that needs collision groups must
// bring its own shader.
uint32_t KitDefaultSimulationFilterShader(uint32_t attributes0, const KitFilterData&, uint32_t attributes1, const KitFilterData&,
                                          uint32_t& pairFlags)
{
    if (((attributes0 | attributes1) & kKitFilterAttributeTrigger) != 0)
        pairFlags = kKitPairTouchFound | kKitPairTouchLost;
    else
        pairFlags = kKitPairSolveContact | kKitPairDetectDiscreteContact;
    return kKitFilterDefault;
}

KitGeometry KitGeometry::Sphere(float radius)
{
    KitGeometry geometry;
    geometry.type = kKitGeometrySphere;
    geometry.radius = radius;
    return geometry;
}

// The half height leaves out the caps: radius 0.4 and half height 0.5 make a capsule 1.8 long.
// Like the other factories this checks nothing; KitGeometryIsValid does that.
KitGeometry KitGeometry::Capsule(float radius, float halfHeight)
{
    KitGeometry geometry;
    geometry.type = kKitGeometryCapsule;
    geometry.radius = radius;
    geometry.halfHeight = halfHeight;
    return geometry;
}

KitGeometry KitGeometry::Box(const KitVec3& halfExtents)
{
    KitGeometry geometry;
    geometry.type = kKitGeometryBox;
    geometry.halfExtents = halfExtents;
    return geometry;
}

namespace
{
// A geometry that scales what it refers to: a mesh or a height field.
KitGeometry ScaledGeometry(int32_t type, const KitVec3& scale)
{
    KitGeometry geometry;
    geometry.type = type;
    geometry.scale = scale;
    return geometry;
}
} // namespace

// Stores the bare pointer, so the mesh must live as long as the geometry is in use. A null mesh is
// accepted here and refused by KitGeometryIsValid.
KitGeometry KitGeometry::Convex(KitConvexMesh* mesh, const KitVec3& scale)
{
    KitGeometry geometry = ScaledGeometry(kKitGeometryConvexMesh, scale);
    geometry.convexMesh = mesh;
    return geometry;
}

KitGeometry KitGeometry::Triangles(KitTriangleMesh* mesh, const KitVec3& scale)
{
    KitGeometry geometry = ScaledGeometry(kKitGeometryTriangleMesh, scale);
    geometry.triangleMesh = mesh;
    return geometry;
}

KitGeometry KitGeometry::HeightField(KitHeightField* field, const KitVec3& scale)
{
    KitGeometry geometry = ScaledGeometry(kKitGeometryHeightField, scale);
    geometry.heightField = field;
    return geometry;
}

// Checks only the fields the type uses. An unknown type is invalid.
bool KitGeometryIsValid(const KitGeometry& geometry)
{
    auto positive = [](float value) { return std::isfinite(value) && value > 0.0f; };
    // Negative factors pass, which allows mirrored meshes; a zero would flatten the mesh and is
    // refused. Height fields are stricter and need all three factors positive.
    auto nonZeroScale = [&](const KitVec3& s) {
        return KitIsFinite(s) && std::fabs(s.x) > 0.0f && std::fabs(s.y) > 0.0f && std::fabs(s.z) > 0.0f;
    };
    switch (geometry.type)
    {
    case kKitGeometrySphere: return positive(geometry.radius);
    // A half height of 0 is allowed and leaves just the two caps, a sphere.
    case kKitGeometryCapsule: return positive(geometry.radius) && std::isfinite(geometry.halfHeight) && geometry.halfHeight >= 0.0f;
    case kKitGeometryBox:
        return positive(geometry.halfExtents.x) && positive(geometry.halfExtents.y) && positive(geometry.halfExtents.z);
    case kKitGeometryConvexMesh: return geometry.convexMesh != nullptr && nonZeroScale(geometry.scale);
    case kKitGeometryTriangleMesh: return geometry.triangleMesh != nullptr && nonZeroScale(geometry.scale);
    case kKitGeometryHeightField:
        return geometry.heightField != nullptr && positive(geometry.scale.x) && positive(geometry.scale.y) && positive(geometry.scale.z);
    default: return false;
    }
}

KitVec3 KitRotate(const KitQuat& q, const KitVec3& v) { return FromBullet(btMatrix3x3(ToBullet(q)) * ToBullet(v)); }

// Applies b first and then a, so b is a pose given in the space of a. Without rotation, a at (10,
// 0, 0) and b at (1, 0, 0) give (11, 0, 0); swapping the arguments changes the result once
// rotations are involved.
KitTransform KitTransformMultiply(const KitTransform& a, const KitTransform& b) { return FromBullet(ToBullet(a) * ToBullet(b)); }

// Multiplying this by a world pose gives that pose in the space of t.
KitTransform KitTransformInverse(const KitTransform& t) { return FromBullet(ToBullet(t).inverse()); }

KitVec3 KitTransformPoint(const KitTransform& t, const KitVec3& v) { return FromBullet(ToBullet(t) * ToBullet(v)); }

bool KitCapsuleControllerDesc::isValid() const
{
    if (scaleCoeff < 0.0f || volumeGrowth < 1.0f || density < 0.0f || slopeLimit < 0.0f || stepOffset < 0.0f)
        return false;
    if (!(contactOffset > 0.0f) || material == nullptr)
        return false;
    if (!(radius > 0.0f) || !(height > 0.0f))
        return false;
    // The step may not exceed the full height of the capsule, caps included: with height 1.0 and
    // radius 0.4 the largest step is 1.8.
    return stepOffset <= height + radius * 2.0f;
}

BulletMaterial::BulletMaterial(BulletPhysics& physics, float staticValue, float dynamicValue, float restitutionValue)
    : owner(physics), staticFriction(staticValue), dynamicFriction(dynamicValue), restitution(restitutionValue)
{
}

// Leaves the owner's list before the delete, otherwise the physics destructor would delete the
// material a second time.
void BulletMaterial::release()
{
    owner.ForgetMaterial(*this);
    delete this;
}

BulletPhysics::BulletPhysics(const KitTolerancesScale& scale) : m_Scale(scale) {}

BulletPhysics::~BulletPhysics()
{
    // Deletes directly and not through release, which would erase from m_Materials while this loop
    // walks over it. Material pointers still held elsewhere are dead from here on.
    for (BulletMaterial* material : m_Materials)
        delete material;
}

void BulletPhysics::release() { delete this; }

KitScene* BulletPhysics::createScene(const KitSceneDesc& desc)
{
    // The filter shader is mandatory. Failure is reported and returns null, as in the other
    // factories here, so callers have to test the result.
    if (!KitIsFinite(desc.gravity) || desc.filterShader == nullptr)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createScene: the scene descriptor is not valid");
        return nullptr;
    }
    return new BulletScene(*this, desc);
}

KitRigidStatic* BulletPhysics::createRigidStatic(const KitTransform& pose)
{
    // Only finiteness is checked; a quaternion that is not of unit length passes.
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createRigidStatic: the pose is not valid");
        return nullptr;
    }
    return new BulletRigidStatic(pose);
}

KitRigidDynamic* BulletPhysics::createRigidDynamic(const KitTransform& pose)
{
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createRigidDynamic: the pose is not valid");
        return nullptr;
    }
    return new BulletRigidDynamic(pose);
}

KitMaterial* BulletPhysics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    // Counts living materials, so releasing one makes room for another.
    if (m_Materials.size() >= kMaxMaterials)
    {
        KIT_ERROR(kKitErrorInvalidOperation, "Physics::createMaterial: the material limit of 65535 is reached");
        return nullptr;
    }
    auto* material = new BulletMaterial(*this, staticFriction, dynamicFriction, restitution);
    m_Materials.push_back(material);
    return material;
}

// Copies the materials in order of creation and returns how many were written, not how many exist:
// with five materials and a capacity of 2 it returns 2.
uint32_t BulletPhysics::getMaterials(KitMaterial** materials, uint32_t capacity) const
{
    const uint32_t count = std::min(capacity, static_cast<uint32_t>(m_Materials.size()));
    for (uint32_t i = 0; i < count; ++i)
        materials[i] = m_Materials[i];
    return count;
}

void BulletPhysics::ForgetMaterial(BulletMaterial& material)
{
    m_Materials.erase(std::remove(m_Materials.begin(), m_Materials.end(), &material), m_Materials.end());
}

// Builds a collision world on first use and returns the same one afterwards, so callers share it.
// The parts are made in order of need, since the dispatcher and the world are given pointers to
// those before them and do not own them.
btCollisionWorld& BulletPhysics::ScratchWorld()
{
    if (!m_ScratchWorld)
    {
        m_ScratchConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
        m_ScratchDispatcher = std::make_unique<btCollisionDispatcher>(m_ScratchConfiguration.get());
        m_ScratchBroadphase = std::make_unique<btDbvtBroadphase>();
        m_ScratchWorld = std::make_unique<btCollisionWorld>(m_ScratchDispatcher.get(), m_ScratchBroadphase.get(), m_ScratchConfiguration.get());
    }
    return *m_ScratchWorld;
}
