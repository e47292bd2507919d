#pragma once
// The kit over Bullet: the classes behind PhysicsKit.h. Each kit actor is one Bullet collision object
// (a rigid body for dynamic actors) whose compound shape holds one child per kit shape; the child's
// user pointer is its KitShape, the object's user pointer its actor. Bullet's own pair filtering sees
// whole objects, so the kit filters child pairs itself (the engine's filter shader decides, per shape
// pair, in the compound child-pair callback), finds triggers by overlap tests after each step, and
// answers scene queries shape by shape. Internal to Platform/PhysicsKit.
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "Platform/PhysicsKit/PhysicsKit.h"

class BulletScene;
class BulletPhysics;
class BulletRigidStatic;
class BulletRigidDynamic;
class BulletDistanceJoint;

inline btVector3 ToBullet(const KitVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(const KitQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(const KitTransform& t) { return btTransform(ToBullet(t.q), ToBullet(t.p)); }
inline KitVec3 FromBullet(const btVector3& v) { return KitVec3{v.x(), v.y(), v.z()}; }
inline KitQuat FromBullet(const btQuaternion& q) { return KitQuat{q.x(), q.y(), q.z(), q.w()}; }
inline KitTransform FromBullet(const btTransform& t) { return KitTransform{FromBullet(t.getRotation()), FromBullet(t.getOrigin())}; }

// Reports through the foundation's error callback when the code passes its error level; file and line
// are the kit's own.
void KitReportError(int32_t code, const char* message, const char* file, int line);
#define KIT_ERROR(code, message) KitReportError((code), (message), __FILE__, __LINE__)
bool KitIsFinite(const KitVec3& v);
bool KitIsFinite(const KitTransform& t);

class BulletMaterial final : public KitMaterial
{
public:
    BulletMaterial(BulletPhysics& owner, float staticFriction, float dynamicFriction, float restitution);
    void release() override;
    void setDynamicFriction(float value) override { dynamicFriction = value; }
    void setStaticFriction(float value) override { staticFriction = value; }
    void setRestitution(float value) override { restitution = value; }
    void setFrictionCombineMode(int32_t mode) override { frictionCombine = mode; }
    void setRestitutionCombineMode(int32_t mode) override { restitutionCombine = mode; }
    void setFrictionDisabled(bool disabled) override { frictionDisabled = disabled; }
    float getDynamicFriction() const override { return dynamicFriction; }
    float getStaticFriction() const override { return staticFriction; }
    float getRestitution() const override { return restitution; }
    int32_t getFrictionCombineMode() const override { return frictionCombine; }
    int32_t getRestitutionCombineMode() const override { return restitutionCombine; }

    BulletPhysics& owner;
    float staticFriction;
    float dynamicFriction;
    float restitution;
    int32_t frictionCombine = kKitCombineAverage;
    int32_t restitutionCombine = kKitCombineAverage;
    bool frictionDisabled = false;
};

// A plane of a convex hull: points p with dot(normal, p) <= d are inside.
struct KitHullPlane
{
    btVector3 normal;
    btScalar d;
};

class BulletConvexMesh final : public KitConvexMesh
{
public:
    void release() override;
    void acquireReference() override { ++references; }
    uint32_t getNbVertices() const override { return static_cast<uint32_t>(vertices.size()); }
    const KitVec3* getVertices() const override { return vertices.data(); }
    uint32_t getReferenceCount() const override { return references; }

    std::vector<KitVec3> vertices;
    std::vector<KitHullPlane> planes;
    // The hull's faces as triangles (indices into vertices), outward winding; for mass properties.
    std::vector<uint32_t> triangles;
    uint32_t references = 1;
};

class BulletTriangleMesh final : public KitTriangleMesh
{
public:
    BulletTriangleMesh() = default;
    ~BulletTriangleMesh() override;
    void release() override;
    void acquireReference() override { ++references; }
    uint32_t getNbTriangles() const override { return static_cast<uint32_t>(indices.size() / 3); }
    const uint32_t* getTrianglesRemap() const override { return remap.data(); }
    uint32_t getReferenceCount() const override { return references; }
    // Builds the Bullet mesh and its tree from the arrays.
    void Build();

    std::vector<float> vertices; // x, y, z per vertex
    std::vector<int32_t> indices;
    std::vector<uint32_t> remap;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    uint32_t references = 1;
};

// The samples as Bullet reads them: heights (samples × scale.y) column after column, each column's rows
// in order, so that Bullet's first grid axis is the field's x axis.
class BulletHeightField final : public KitHeightField
{
public:
    void release() override;
    void acquireReference() override { ++references; }
    uint32_t getNbRows() const override { return rows; }
    uint32_t getNbColumns() const override { return columns; }
    KitVec3 getScale() const override { return scale; }
    float getHeight(uint32_t row, uint32_t column) const override;
    uint32_t getReferenceCount() const override { return references; }

    uint32_t rows = 0;
    uint32_t columns = 0;
    KitVec3 scale{1.0f, 1.0f, 1.0f};
    std::vector<float> heights;
    float lowest = 0.0f;
    float highest = 0.0f;
    uint32_t references = 1;
};

// The Bullet shape of a height-field geometry (centred on its bounds, see KitShapeOffset); its local
// scaling carries the grid spacing and the geometry's scale.
std::unique_ptr<btCollisionShape> MakeHeightFieldShape(const KitGeometry& geometry);
// Where a geometry's Bullet shape sits in the geometry's frame: identity, but for a height field, whose
// Bullet shape is centred on the field's bounds while the kit's grid starts at the origin.
btTransform KitShapeOffset(const KitGeometry& geometry);
// The box around a height-field geometry in its frame.
void KitHeightFieldLocalBounds(const KitGeometry& geometry, btVector3& minimum, btVector3& maximum);
// The nearest crossing of the surface by the ray (origin and unit direction in the geometry's frame)
// within the distance, from either side: its distance and the surface normal turned against the ray.
bool KitRaycastHeightFieldLocal(const KitGeometry& geometry, const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                                btScalar& distance, btVector3& normal);
// Triangle meshes and height fields: surfaces without volume, which simulated bodies cannot carry.
inline bool KitGeometryIsSurface(int32_t type) { return type == kKitGeometryTriangleMesh || type == kKitGeometryHeightField; }

class BulletRigidActorCore;

class BulletShape final : public KitShape
{
public:
    BulletShape(BulletRigidActorCore& actor, const KitGeometry& geometry, KitMaterial& material, uint32_t flags);
    ~BulletShape() override;
    KitRigidActor* getActor() const override;
    const KitGeometry& getGeometry() const override { return geometry; }
    bool setGeometry(const KitGeometry& geometry) override;
    int32_t getGeometryType() const override { return geometry.type; }
    KitTransform getLocalPose() const override { return localPose; }
    void setLocalPose(const KitTransform& pose) override;
    uint32_t getFlags() const override { return flags; }
    void setFlags(uint32_t flags) override;
    KitFilterData getSimulationFilterData() const override { return simulationFilter; }
    void setSimulationFilterData(const KitFilterData& data) override { simulationFilter = data; }
    KitFilterData getQueryFilterData() const override { return queryFilter; }
    void setQueryFilterData(const KitFilterData& data) override { queryFilter = data; }
    void setMaterials(KitMaterial* const* materials, uint32_t count) override;
    KitMaterial* getMaterial() const override { return material; }
    void setContactOffset(float offset) override { contactOffset = offset; }
    float getContactOffset() const override { return contactOffset; }
    void setRestOffset(float offset) override { restOffset = offset; }
    float getRestOffset() const override { return restOffset; }

    // The shape's world pose and a collision object at it for narrow tests outside the world.
    KitTransform GetWorldPose() const;
    btCollisionObject& QueryObject();
    // The Bullet shape's pose in the actor's frame.
    btTransform BulletLocalPose() const { return ToBullet(localPose) * offset; }
    bool IsSimulation() const { return (flags & kKitShapeSimulation) != 0; }
    bool IsTrigger() const { return (flags & kKitShapeTrigger) != 0; }

    BulletRigidActorCore& actor;
    KitGeometry geometry;
    KitTransform localPose = kKitIdentityTransform;
    uint32_t flags;
    KitFilterData simulationFilter{0, 0, 0, 0};
    KitFilterData queryFilter{0, 0, 0, 0};
    KitMaterial* material;
    float contactOffset = 0.02f;
    float restOffset = 0.0f;
    std::unique_ptr<btCollisionShape> collisionShape;
    // KitShapeOffset of the geometry.
    btTransform offset = btTransform::getIdentity();
    btCollisionObject queryObject;
};

// Builds the Bullet shape of a geometry; null for one it cannot make (invalid sizes, missing mesh).
std::unique_ptr<btCollisionShape> MakeBulletShape(const KitGeometry& geometry);
// Whether the geometry is one the kit can simulate or query.
bool KitGeometryIsValid(const KitGeometry& geometry);

// What static and dynamic actors share: the shapes, the compound of their Bullet shapes and the Bullet
// object. For a dynamic actor the compound is in the centre-of-mass frame (the Bullet body's origin is
// the centre of mass): child pose = inverse(centre-of-mass pose) × shape pose.
class BulletRigidActorCore
{
public:
    BulletRigidActorCore(KitRigidActor& owner, btCollisionObject& object);
    ~BulletRigidActorCore();

    KitShape* CreateShape(const KitGeometry& geometry, KitMaterial& material, uint32_t flags);
    void DetachShape(KitShape& shape);
    uint32_t GetShapes(KitShape** shapes, uint32_t capacity, uint32_t start) const;
    // Puts the compound back together after a shape, its pose or the centre of mass changed.
    void RebuildCompound();
    void UpdateChildPose(BulletShape& shape);
    // The actor pose (the Bullet transform with the centre-of-mass offset taken out).
    KitTransform GetActorPose() const;
    void SetActorPose(const KitTransform& pose);
    bool IsDynamic() const { return owner.getType() == kKitActorRigidDynamic; }
    bool IsKinematic() const;
    // Dynamic and not kinematic.
    bool IsSimulated() const { return IsDynamic() && !IsKinematic(); }

    KitRigidActor& owner;
    btCollisionObject& object;
    BulletScene* scene = nullptr;
    std::vector<std::unique_ptr<BulletShape>> shapes;
    btCompoundShape compound;
    KitTransform cmassLocalPose = kKitIdentityTransform;
    bool gravityDisabled = false;
};

BulletRigidActorCore& CoreOf(KitRigidActor& actor);
const BulletRigidActorCore& CoreOf(const KitRigidActor& actor);

class BulletRigidStatic final : public KitRigidStatic
{
public:
    explicit BulletRigidStatic(const KitTransform& pose);
    ~BulletRigidStatic() override;
    void release() override;
    int32_t getType() const override { return kKitActorRigidStatic; }
    KitScene* getScene() const override;
    void setGravityDisabled(bool disabled) override { core.gravityDisabled = disabled; }
    bool getGravityDisabled() const override { return core.gravityDisabled; }
    KitShape* createShape(const KitGeometry& geometry, KitMaterial& material, uint32_t flags) override
    {
        return core.CreateShape(geometry, material, flags);
    }
    void detachShape(KitShape& shape, bool) override { core.DetachShape(shape); }
    uint32_t getNbShapes() const override { return static_cast<uint32_t>(core.shapes.size()); }
    uint32_t getShapes(KitShape** shapes, uint32_t capacity, uint32_t start) const override { return core.GetShapes(shapes, capacity, start); }
    KitTransform getGlobalPose() const override { return core.GetActorPose(); }
    void setGlobalPose(const KitTransform& pose, bool autowake) override;

    btCollisionObject object;
    BulletRigidActorCore core;
};

class BulletRigidDynamic final : public KitRigidDynamic
{
public:
    explicit BulletRigidDynamic(const KitTransform& pose);
    ~BulletRigidDynamic() override;
    void release() override;
    int32_t getType() const override { return kKitActorRigidDynamic; }
    KitScene* getScene() const override;
    void setGravityDisabled(bool disabled) override;
    bool getGravityDisabled() const override { return core.gravityDisabled; }
    KitShape* createShape(const KitGeometry& geometry, KitMaterial& material, uint32_t flags) override;
    void detachShape(KitShape& shape, bool wakeOnLostTouch) override;
    uint32_t getNbShapes() const override { return static_cast<uint32_t>(core.shapes.size()); }
    uint32_t getShapes(KitShape** shapes, uint32_t capacity, uint32_t start) const override { return core.GetShapes(shapes, capacity, start); }
    KitTransform getGlobalPose() const override { return core.GetActorPose(); }
    void setGlobalPose(const KitTransform& pose, bool autowake) override;

    float getMass() const override { return mass; }
    void setMass(float mass) override;
    KitVec3 getMassSpaceInertiaTensor() const override { return inertia; }
    void setMassSpaceInertiaTensor(const KitVec3& inertia) override;
    KitTransform getCMassLocalPose() const override { return core.cmassLocalPose; }
    void setCMassLocalPose(const KitTransform& pose) override;
    void setMassAndUpdateInertia(float mass) override;
    KitVec3 getLinearVelocity() const override { return FromBullet(body.getLinearVelocity()); }
    void setLinearVelocity(const KitVec3& velocity, bool autowake) override;
    KitVec3 getAngularVelocity() const override { return FromBullet(body.getAngularVelocity()); }
    void setAngularVelocity(const KitVec3& velocity, bool autowake) override;
    float getLinearDamping() const override { return linearDamping; }
    void setLinearDamping(float damping) override;
    float getAngularDamping() const override { return angularDamping; }
    void setAngularDamping(float damping) override;
    void addForce(const KitVec3& force, int32_t mode, bool autowake) override;
    void addTorque(const KitVec3& torque, int32_t mode, bool autowake) override;
    void addForceAtPos(const KitVec3& force, const KitVec3& position, int32_t mode, bool autowake) override;
    void addLocalForceAtLocalPos(const KitVec3& force, const KitVec3& position, int32_t mode, bool autowake) override;
    bool isKinematic() const override { return kinematic; }
    void setKinematic(bool kinematic) override;
    void setKinematicTarget(const KitTransform& target) override;
    bool getKinematicTarget(KitTransform& target) const override;
    bool getContinuousCollision() const override { return continuous; }
    void setContinuousCollision(bool enabled) override;
    bool isSleeping() const override;
    void wakeUp() override;
    void putToSleep() override;
    float getSleepThreshold() const override { return sleepThreshold; }
    void setSleepThreshold(float threshold) override;
    void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations) override;
    uint32_t getPositionIterationCount() const override { return positionIterations; }

    // Mass and inertia into the Bullet body (a kinematic body gets none, as Bullet wants).
    void ApplyMassToBody();
    // Before a step: damping and the move to the kinematic target.
    void PrepareStep(float dt);
    void UpdateContinuousCollision();

    btRigidBody body;
    BulletRigidActorCore core;
    float mass = 1.0f;
    KitVec3 inertia{1.0f, 1.0f, 1.0f};
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float sleepThreshold = 0.005f;
    uint32_t positionIterations = 4;
    bool kinematic = false;
    bool continuous = false;
    bool hasTarget = false;
    KitTransform target = kKitIdentityTransform;
};

// A shape pair's key in the report tables: ordered by address.
using KitShapePair = std::pair<const KitShape*, const KitShape*>;
inline KitShapePair MakeShapePair(const KitShape* a, const KitShape* b) { return a < b ? KitShapePair(a, b) : KitShapePair(b, a); }

class BulletScene final : public KitScene
{
public:
    BulletScene(BulletPhysics& physics, const KitSceneDesc& desc);
    ~BulletScene() override;
    void release() override;
    void addActor(KitActor& actor) override;
    void removeActor(KitActor& actor, bool wakeOnLostTouch) override;
    uint32_t getNbActors(uint32_t typeFilter) const override;
    uint32_t getActors(uint32_t typeFilter, KitActor** actors, uint32_t capacity, uint32_t startIndex) const override;
    bool simulate(float dt, KitTask* completionTask) override;
    bool fetchResults(bool block) override;
    void setGravity(const KitVec3& gravity) override;
    KitVec3 getGravity() const override { return m_Gravity; }
    void setBounceThresholdVelocity(float velocity) override;
    float getBounceThresholdVelocity() const override { return m_BounceThreshold; }
    void setSimulationEventCallback(KitSimulationEventCallback* callback) override { m_Callback = callback; }
    KitSimulationEventCallback* getSimulationEventCallback() const override { return m_Callback; }
    void resetFiltering(KitActor& actor) override;
    uint32_t getResetFilteringCount() const override { return m_ResetFilteringCount; }
    bool raycast(const KitVec3& origin, const KitVec3& unitDir, float distance, KitHitCallback& hits, uint32_t hitFlags,
                 const KitQueryFilterData& filter, KitQueryFilterCallback* filterCallback) override;
    bool sweep(const KitGeometry& geometry, const KitTransform& pose, const KitVec3& unitDir, float distance, KitHitCallback& hits,
               uint32_t hitFlags, const KitQueryFilterData& filter, KitQueryFilterCallback* filterCallback, float inflation) override;
    bool overlap(const KitGeometry& geometry, const KitTransform& pose, KitHitCallback& hits, const KitQueryFilterData& filter,
                 KitQueryFilterCallback* filterCallback) override;

    // Runs the filter shader on two shapes; answers the filter flags and the pair flags.
    uint32_t Filter(const BulletShape& a, const BulletShape& b, uint32_t& pairFlags) const;
    // Narrow tests on the scene's dispatcher.
    bool ShapesOverlap(BulletShape& a, BulletShape& b);
    bool GeometryOverlapsShape(const KitGeometry& geometry, const KitTransform& pose, BulletShape& shape);
    // The collision objects whose bounds meet the box.
    void CollectCandidates(const btVector3& minimum, const btVector3& maximum, std::vector<btCollisionObject*>& out);
    // Forgets the report state of a shape that goes (no report is made for it).
    void ForgetShape(const KitShape* shape);
    // Refreshes the broadphase entry of an actor whose shapes or kind changed.
    void RefreshActor(BulletRigidActorCore& core);
    void AddJoint(BulletDistanceJoint& joint);
    void RemoveJoint(BulletDistanceJoint& joint);
    btDiscreteDynamicsWorld& World() { return *m_World; }
    BulletPhysics& Physics() { return m_Physics; }
    float GetLastStep() const { return m_LastDt; }
    const std::vector<KitActor*>& Actors() const { return m_Actors; }
    void AddCloth(KitActor& cloth);

private:
    class StepTask final : public KitTask
    {
    public:
        explicit StepTask(BulletScene& scene) : m_Scene(scene) {}
        void run() override;
        // The dispatcher's last touch of the task: from here the scene may go.
        void release() override;
        const char* getName() const override { return "Kit Scene Step"; }

    private:
        BulletScene& m_Scene;
    };
    void Step();
    void CollectContactReports();
    void CollectTriggerReports();
    void CollectBrokenJoints();
    void StepCloth(float dt);
    void DeliverReports();
    void AddToWorld(BulletRigidActorCore& core);
    void RemoveFromWorld(BulletRigidActorCore& core);
    static void PreTick(btDynamicsWorld* world, btScalar dt);

    struct PairState
    {
        const KitShape* shape0;
        const KitShape* shape1;
        bool touching;
    };
    struct PendingContact
    {
        KitContactPairHeader header;
        KitContactPair pair;
        size_t firstPoint;
    };

    BulletPhysics& m_Physics;
    KitFilterShader m_FilterShader;
    KitCpuDispatcher* m_Dispatcher;
    KitSimulationEventCallback* m_Callback;
    KitVec3 m_Gravity;
    float m_BounceThreshold;
    float m_PendingDt = 0.0f;
    float m_LastDt = 0.02f;
    uint32_t m_ResetFilteringCount = 0;
    KitTask* m_Completion = nullptr;
    StepTask m_StepTask{*this};
    std::atomic<bool> m_StepDone{true};
    // Steps handed to the dispatcher whose release has not come yet: a worker still holds the step
    // task after the results are in, so the scene is not freed until this is 0.
    std::atomic<int32_t> m_DispatchedSteps{0};
    bool m_StepPending = false;

    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_CollisionDispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btOverlapFilterCallback> m_OverlapFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;

    std::vector<KitActor*> m_Actors;
    std::vector<BulletDistanceJoint*> m_Joints;
    std::map<KitShapePair, PairState> m_ContactPairs;
    std::set<std::pair<const KitShape*, const KitShape*>> m_TriggerPairs; // (trigger, other)
    // Reports of the last step, delivered by fetchResults.
    std::vector<PendingContact> m_PendingContacts;
    std::vector<KitContactPoint> m_PendingPoints;
    std::vector<KitTriggerPair> m_PendingTriggers;
    std::vector<KitConstraint*> m_PendingBreaks;
};

class BulletPhysics final : public KitPhysics
{
public:
    explicit BulletPhysics(const KitTolerancesScale& scale);
    ~BulletPhysics() override;
    void release() override;
    KitScene* createScene(const KitSceneDesc& desc) override;
    KitRigidStatic* createRigidStatic(const KitTransform& pose) override;
    KitRigidDynamic* createRigidDynamic(const KitTransform& pose) override;
    KitMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution) override;
    uint32_t getNbMaterials() const override { return static_cast<uint32_t>(m_Materials.size()); }
    uint32_t getMaterials(KitMaterial** materials, uint32_t capacity) const override;
    KitConvexMesh* createConvexMesh(KitInputStream& stream) override;
    KitTriangleMesh* createTriangleMesh(KitInputStream& stream) override;
    KitHeightField* createHeightField(const KitHeightFieldDesc& desc) override;
    KitDistanceJoint* createDistanceJoint(KitRigidActor* actor0, const KitTransform& localFrame0, KitRigidActor* actor1,
                                          const KitTransform& localFrame1) override;
    KitClothFabric* createClothFabric(const KitClothMeshDesc& desc, const KitVec3& gravityDirection, bool useGeodesicTether) override;
    KitCloth* createCloth(const KitTransform& pose, KitClothFabric& fabric, const KitClothParticle* particles) override;
    const KitTolerancesScale& getTolerancesScale() const override { return m_Scale; }

    void ForgetMaterial(BulletMaterial& material);
    // A collision world with nothing in it, for narrow tests of geometry outside any scene.
    btCollisionWorld& ScratchWorld();

    static constexpr uint32_t kMaxMaterials = 65535;

private:
    KitTolerancesScale m_Scale;
    std::vector<BulletMaterial*> m_Materials;
    std::unique_ptr<btDefaultCollisionConfiguration> m_ScratchConfiguration;
    std::unique_ptr<btCollisionDispatcher> m_ScratchDispatcher;
    std::unique_ptr<btDbvtBroadphase> m_ScratchBroadphase;
    std::unique_ptr<btCollisionWorld> m_ScratchWorld;
};

// The cooked-mesh byte formats.
bool KitReadConvexMesh(KitInputStream& stream, BulletConvexMesh& mesh);
bool KitReadTriangleMesh(KitInputStream& stream, BulletTriangleMesh& mesh);

// Mass properties of one geometry at unit density, in the geometry's frame: volume, centre and the
// inertia tensor about the centre. False for geometries without volume (triangle meshes).
bool KitGeometryMassProperties(const KitGeometry& geometry, btScalar& volume, btVector3& centre, btMatrix3x3& inertia);

// The kit's narrow query routines (BulletKitQueries.cpp).
bool KitRaycastGeometry(const KitVec3& origin, const KitVec3& unitDir, const KitGeometry& geometry, const KitTransform& pose,
                        float maxDistance, KitQueryHit& hit);
// Sweeps a convex geometry against a shape's geometry; the hit distance along the direction.
bool KitSweepAgainst(btCollisionWorld& world, const KitGeometry& geometry, const KitTransform& pose, const KitVec3& unitDir,
                     float distance, float inflation, BulletShape& target, KitQueryHit& hit);
std::unique_ptr<btConvexShape> MakeConvexCastShape(const KitGeometry& geometry, float inflation);
