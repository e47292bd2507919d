#pragma once
#include <cstddef>
#include <cstdint>

// The 3D physics kit: scenes of rigid actors with shapes and materials, cooked meshes, height fields,
// a distance joint, capsule character controllers, cloth and scene queries. The engine's 3D physics
// module talks only to these classes; one implementation stands behind them (Bullet, see BulletKit.h).
//
// Conventions: lengths in metres, rotations as unit quaternions (x, y, z, w); a pose is a rotation
// then a translation. Every object made by the kit is released through its own release(); the kit
// never frees an object behind its owner's back, except that releasing an actor releases its shapes.
// User data is stored and handed back unchanged. A creation the kit refuses answers null and reports
// through the error callback. Main thread, except the tasks the kit hands to the dispatcher and the
// filter shader and material mixing they run; the callbacks of a step come on the thread that calls
// fetchResults.

struct KitVec3
{
    float x, y, z;
};

struct KitQuat
{
    float x, y, z, w;
};

struct KitTransform
{
    KitQuat q;
    KitVec3 p;
};

struct KitBounds
{
    KitVec3 minimum;
    KitVec3 maximum;
};

// The four words of a shape's simulation or query filter data; the kit only hands them to the filter
// shader and the query filter.
struct KitFilterData
{
    uint32_t word0, word1, word2, word3;
};

// Error codes of the error callback.
enum KitErrorCode : int32_t
{
    kKitErrorDebugInfo = 1,
    kKitErrorDebugWarning = 2,
    kKitErrorInvalidParameter = 4,
    kKitErrorInvalidOperation = 8,
    kKitErrorOutOfMemory = 16,
    kKitErrorInternal = 32,
    kKitErrorAbort = 64,
    kKitErrorPerfWarning = 128,
};

// What the kit asks of its host.
class KitAllocatorCallback
{
public:
    virtual ~KitAllocatorCallback() = default;
    // 16-byte aligned.
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* pointer) = 0;
};

class KitErrorCallback
{
public:
    virtual ~KitErrorCallback() = default;
    virtual void reportError(int32_t code, const char* message, const char* file, int line) = 0;
};

// A unit of the kit's work. The dispatcher runs run() then release() once, on any thread.
class KitTask
{
public:
    virtual ~KitTask() = default;
    virtual void run() = 0;
    virtual void release() {}
    virtual const char* getName() const = 0;
};

class KitCpuDispatcher
{
public:
    virtual ~KitCpuDispatcher() = default;
    virtual void submitTask(KitTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

// Combine modes of friction and restitution; of two materials' modes the larger wins.
enum KitCombineMode : int32_t
{
    kKitCombineAverage = 0,
    kKitCombineMin = 1,
    kKitCombineMultiply = 2,
    kKitCombineMax = 3,
};

class KitMaterial
{
public:
    virtual void release() = 0;
    virtual void setDynamicFriction(float value) = 0;
    virtual void setStaticFriction(float value) = 0;
    virtual void setRestitution(float value) = 0;
    virtual void setFrictionCombineMode(int32_t mode) = 0;
    virtual void setRestitutionCombineMode(int32_t mode) = 0;
    // Friction off: contacts with the material slide without friction.
    virtual void setFrictionDisabled(bool disabled) = 0;
    virtual float getDynamicFriction() const = 0;
    virtual float getStaticFriction() const = 0;
    virtual float getRestitution() const = 0;
    virtual int32_t getFrictionCombineMode() const = 0;
    virtual int32_t getRestitutionCombineMode() const = 0;
    void* userData = nullptr;

protected:
    virtual ~KitMaterial() = default;
};

// What every object the kit hands out as an opaque handle shares: its release.
class KitBase
{
public:
    virtual void release() = 0;

protected:
    virtual ~KitBase() = default;
};

// Cooked meshes: shared by the shapes that use them (each shape holds a reference; release() gives up
// the caller's).
class KitConvexMesh : public KitBase
{
public:
    virtual void acquireReference() = 0;
    virtual uint32_t getNbVertices() const = 0;
    virtual const KitVec3* getVertices() const = 0;
    virtual uint32_t getReferenceCount() const = 0;

protected:
    virtual ~KitConvexMesh() = default;
};

class KitTriangleMesh : public KitBase
{
public:
    virtual void acquireReference() = 0;
    virtual uint32_t getNbTriangles() const = 0;
    // For each cooked triangle, the index of the source triangle it came from.
    virtual const uint32_t* getTrianglesRemap() const = 0;
    virtual uint32_t getReferenceCount() const = 0;

protected:
    virtual ~KitTriangleMesh() = default;
};

// A height field: a grid of height samples, rows along the field's local x axis and columns along its
// local z axis, height along y. The sample of row r and column c is samples[r × columns + c]; its point
// of the surface is (r × scale.x, sample × scale.y, c × scale.z) in the field's frame, so the grid starts
// at the frame's origin. Each cell between four samples is two triangles; rays hit them from either
// side. The field copies the samples: the caller's array may go once createHeightField returns.
struct KitHeightFieldDesc
{
    uint32_t rows = 0;    // at least 2
    uint32_t columns = 0; // at least 2
    const int16_t* samples = nullptr;
    // Row spacing, height of one sample unit and column spacing: each finite and greater than 0.
    KitVec3 scale{1.0f, 1.0f, 1.0f};

    // The sizes, samples and scale createHeightField accepts: at most 2^24 samples. It also refuses a
    // scale that takes a sample's height beyond the float range.
    bool isValid() const;
};

// Shared by the shapes that use it, like the cooked meshes (each shape holds a reference; release() gives
// up the caller's).
class KitHeightField : public KitBase
{
public:
    virtual void acquireReference() = 0;
    virtual uint32_t getNbRows() const = 0;
    virtual uint32_t getNbColumns() const = 0;
    virtual KitVec3 getScale() const = 0;
    // The surface's height at the sample, in the field's frame: sample × scale.y; 0 outside the grid.
    virtual float getHeight(uint32_t row, uint32_t column) const = 0;
    virtual uint32_t getReferenceCount() const = 0;

protected:
    virtual ~KitHeightField() = default;
};

enum KitGeometryType : int32_t
{
    kKitGeometrySphere = 0,
    kKitGeometryCapsule = 2,
    kKitGeometryBox = 3,
    kKitGeometryConvexMesh = 4,
    kKitGeometryTriangleMesh = 5,
    kKitGeometryHeightField = 6,
    kKitGeometryInvalid = -1,
};

// A shape's geometry by value. A capsule lies along its local x axis: radius and half the length of
// its cylinder. Mesh geometries scale their mesh per axis (no scale rotation); the flip flag of a
// triangle mesh reverses its winding. A height-field geometry scales its field's grid once more, per
// axis and by positive factors only. Like triangle meshes, height fields go on static or kinematic
// actors (or as triggers), never as simulation shapes of simulated bodies, and are not swept.
struct KitGeometry
{
    int32_t type = kKitGeometryInvalid;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    KitVec3 halfExtents{0.0f, 0.0f, 0.0f};
    KitVec3 scale{1.0f, 1.0f, 1.0f};
    KitConvexMesh* convexMesh = nullptr;
    KitTriangleMesh* triangleMesh = nullptr;
    KitHeightField* heightField = nullptr;

    static KitGeometry Sphere(float radius);
    static KitGeometry Capsule(float radius, float halfHeight);
    static KitGeometry Box(const KitVec3& halfExtents);
    static KitGeometry Convex(KitConvexMesh* mesh, const KitVec3& scale);
    static KitGeometry Triangles(KitTriangleMesh* mesh, const KitVec3& scale);
    static KitGeometry HeightField(KitHeightField* field, const KitVec3& scale = KitVec3{1.0f, 1.0f, 1.0f});
};

// Shape flags.
enum KitShapeFlag : uint32_t
{
    kKitShapeSimulation = 1,
    kKitShapeSceneQuery = 2,
    kKitShapeTrigger = 4,
    kKitShapeVisualization = 8,
};

class KitRigidActor;

class KitShape
{
public:
    virtual KitRigidActor* getActor() const = 0;
    virtual const KitGeometry& getGeometry() const = 0;
    // False (with an error report) for a geometry that cannot go on the shape's actor.
    virtual bool setGeometry(const KitGeometry& geometry) = 0;
    virtual int32_t getGeometryType() const = 0;
    virtual KitTransform getLocalPose() const = 0;
    virtual void setLocalPose(const KitTransform& pose) = 0;
    virtual uint32_t getFlags() const = 0;
    virtual void setFlags(uint32_t flags) = 0;
    virtual KitFilterData getSimulationFilterData() const = 0;
    virtual void setSimulationFilterData(const KitFilterData& data) = 0;
    virtual KitFilterData getQueryFilterData() const = 0;
    virtual void setQueryFilterData(const KitFilterData& data) = 0;
    virtual void setMaterials(KitMaterial* const* materials, uint32_t count) = 0;
    virtual KitMaterial* getMaterial() const = 0;
    virtual void setContactOffset(float offset) = 0;
    virtual float getContactOffset() const = 0;
    virtual void setRestOffset(float offset) = 0;
    virtual float getRestOffset() const = 0;
    void* userData = nullptr;

protected:
    virtual ~KitShape() = default;
};

enum KitActorType : int32_t
{
    kKitActorRigidStatic = 0,
    kKitActorRigidDynamic = 1,
    kKitActorCloth = 2,
};

// Filters of KitScene::getNbActors.
enum KitActorTypeFilter : uint32_t
{
    kKitActorFilterStatic = 1,
    kKitActorFilterDynamic = 2,
    kKitActorFilterCloth = 4,
};

class KitScene;

class KitActor
{
public:
    // Removes the actor from its scene and releases it with its shapes.
    virtual void release() = 0;
    virtual int32_t getType() const = 0;
    virtual KitScene* getScene() const = 0;
    // Gravity off.
    virtual void setGravityDisabled(bool disabled) = 0;
    virtual bool getGravityDisabled() const = 0;
    void* userData = nullptr;

protected:
    virtual ~KitActor() = default;
};

class KitRigidActor : public KitActor
{
public:
    // A new shape on the actor with one material; null (and an error report) when the geometry is not
    // valid.
    virtual KitShape* createShape(const KitGeometry& geometry, KitMaterial& material, uint32_t flags) = 0;
    // Takes the shape off the actor and releases it.
    virtual void detachShape(KitShape& shape, bool wakeOnLostTouch) = 0;
    virtual uint32_t getNbShapes() const = 0;
    // Copies up to capacity shapes starting at startIndex; answers the number copied.
    virtual uint32_t getShapes(KitShape** shapes, uint32_t capacity, uint32_t startIndex = 0) const = 0;
    virtual KitTransform getGlobalPose() const = 0;
    virtual void setGlobalPose(const KitTransform& pose, bool autowake = true) = 0;
};

class KitRigidStatic : public KitRigidActor
{
};

// Force modes.
enum KitForceMode : int32_t
{
    kKitForce = 0,
    kKitImpulse = 1,
    kKitVelocityChange = 2,
    kKitAcceleration = 3,
};

class KitRigidDynamic : public KitRigidActor
{
public:
    virtual float getMass() const = 0;
    virtual void setMass(float mass) = 0;
    virtual KitVec3 getMassSpaceInertiaTensor() const = 0;
    virtual void setMassSpaceInertiaTensor(const KitVec3& inertia) = 0;
    // The centre of mass and the frame of the inertia tensor, in the actor's frame.
    virtual KitTransform getCMassLocalPose() const = 0;
    virtual void setCMassLocalPose(const KitTransform& pose) = 0;
    // Mass and inertia from the actor's simulation shapes at uniform density, scaled to the mass; the
    // centre of mass from the shapes. No simulation shape: the mass with unit inertia at the origin.
    virtual void setMassAndUpdateInertia(float mass) = 0;

    virtual KitVec3 getLinearVelocity() const = 0;
    virtual void setLinearVelocity(const KitVec3& velocity, bool autowake = true) = 0;
    virtual KitVec3 getAngularVelocity() const = 0;
    virtual void setAngularVelocity(const KitVec3& velocity, bool autowake = true) = 0;
    virtual float getLinearDamping() const = 0;
    virtual void setLinearDamping(float damping) = 0;
    virtual float getAngularDamping() const = 0;
    virtual void setAngularDamping(float damping) = 0;

    // Forces and torques act in the next step; impulses and velocity changes at once.
    virtual void addForce(const KitVec3& force, int32_t mode, bool autowake = true) = 0;
    virtual void addTorque(const KitVec3& torque, int32_t mode, bool autowake = true) = 0;
    // A force at a world point (force and the torque about the centre of mass), and a force in the
    // actor's frame at a point in the actor's frame.
    virtual void addForceAtPos(const KitVec3& force, const KitVec3& position, int32_t mode, bool autowake = true) = 0;
    virtual void addLocalForceAtLocalPos(const KitVec3& force, const KitVec3& position, int32_t mode, bool autowake = true) = 0;

    virtual bool isKinematic() const = 0;
    virtual void setKinematic(bool kinematic) = 0;
    // Where a kinematic actor is moved in the next step; false when it has no pending target.
    virtual void setKinematicTarget(const KitTransform& target) = 0;
    virtual bool getKinematicTarget(KitTransform& target) const = 0;
    virtual bool getContinuousCollision() const = 0;
    virtual void setContinuousCollision(bool enabled) = 0;

    virtual bool isSleeping() const = 0;
    virtual void wakeUp() = 0;
    virtual void putToSleep() = 0;
    // Mass-normalised kinetic energy below which the actor may fall asleep.
    virtual float getSleepThreshold() const = 0;
    virtual void setSleepThreshold(float threshold) = 0;
    virtual void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations) = 0;
    virtual uint32_t getPositionIterationCount() const = 0;
};

// Pair flags: what the simulation does with a pair of shapes and which of its events it reports.
enum KitPairFlag : uint32_t
{
    kKitPairSolveContact = 0x1,
    kKitPairTouchFound = 0x4,
    kKitPairTouchPersists = 0x8,
    kKitPairTouchLost = 0x10,
    kKitPairContactPoints = 0x200,
    kKitPairDetectDiscreteContact = 0x400,
    kKitPairDetectContinuousContact = 0x800,
};

// What a filter shader answers for a pair.
enum KitFilterFlag : uint32_t
{
    kKitFilterDefault = 0,
    kKitFilterKill = 1,
    kKitFilterSuppress = 2,
};

// Filter-shader attributes of a shape's pair partner.
enum KitFilterAttribute : uint32_t
{
    kKitFilterAttributeTrigger = 1,
    kKitFilterAttributeKinematic = 2,
    kKitFilterAttributeStatic = 4,
};

// Decides, for every pair of shapes that come near each other, whether it interacts and what it
// reports. Runs on the thread that steps the scene.
using KitFilterShader = uint32_t (*)(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1,
                                     const KitFilterData& data1, uint32_t& pairFlags);

// The default shader of the kit: every pair collides, triggers report entering and leaving.
uint32_t KitDefaultSimulationFilterShader(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1,
                                          const KitFilterData& data1, uint32_t& pairFlags);

// One contact point of a reported pair: position, normal (pointing from the second shape towards the
// first), the impulse the solver applied along it and the separation (negative: penetration).
struct KitContactPoint
{
    KitVec3 position;
    KitVec3 normal;
    KitVec3 impulse;
    float separation;
};

// Pair-header and pair flags of a contact report.
enum KitContactFlag : uint32_t
{
    kKitContactRemovedActor0 = 1,
    kKitContactRemovedActor1 = 2,
    kKitContactRemovedShape0 = 1,
    kKitContactRemovedShape1 = 2,
};

struct KitContactPairHeader
{
    KitRigidActor* actors[2];
    uint32_t flags;
};

struct KitContactPair
{
    KitShape* shapes[2];
    uint32_t events; // kKitPairTouchFound, kKitPairTouchPersists or kKitPairTouchLost
    uint32_t flags;
    // The pair's contact points; empty unless the pair asked for them and it touches.
    const KitContactPoint* points;
    uint32_t pointCount;
};

struct KitTriggerPair
{
    KitShape* triggerShape;
    KitShape* otherShape;
    uint32_t status; // kKitPairTouchFound or kKitPairTouchLost
    uint32_t flags;  // kKitContactRemovedShape0 (the trigger) or ...Shape1 (the other) when one went
};

class KitConstraint;

class KitSimulationEventCallback
{
public:
    virtual ~KitSimulationEventCallback() = default;
    virtual void onConstraintBreak(KitConstraint* const* constraints, uint32_t count) = 0;
    virtual void onWake(KitActor* const* actors, uint32_t count) = 0;
    virtual void onSleep(KitActor* const* actors, uint32_t count) = 0;
    virtual void onContact(const KitContactPairHeader& header, const KitContactPair* pairs, uint32_t count) = 0;
    virtual void onTrigger(const KitTriggerPair* pairs, uint32_t count) = 0;
};

// Query flags and hit flags of the scene queries.
enum KitQueryFlag : uint32_t
{
    kKitQueryStatic = 1,
    kKitQueryDynamic = 2,
    kKitQueryPrefilter = 4,
    kKitQueryPostfilter = 8,
    kKitQueryAnyHit = 16,
    kKitQueryNoBlock = 32,
};

enum KitHitFlag : uint32_t
{
    kKitHitPosition = 1,
    kKitHitDistance = 2,
    kKitHitNormal = 4,
    kKitHitUV = 8,
};

// How a query filter classes a candidate.
enum KitQueryHitType : int32_t
{
    kKitHitNone = 0,
    kKitHitTouch = 1,
    kKitHitBlock = 2,
};

struct KitQueryHit
{
    KitRigidActor* actor = nullptr;
    KitShape* shape = nullptr;
    uint32_t faceIndex = 0xFFFFFFFFu;
    KitVec3 position{0.0f, 0.0f, 0.0f};
    KitVec3 normal{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
    // Whether the query started inside the shape (the hit is at distance 0).
    bool initialOverlap = false;
};

class KitQueryFilterCallback
{
public:
    virtual ~KitQueryFilterCallback() = default;
    virtual int32_t preFilter(const KitFilterData& queryData, const KitShape* shape, const KitRigidActor* actor, uint32_t& hitFlags) = 0;
    virtual int32_t postFilter(const KitFilterData& queryData, const KitQueryHit& hit) = 0;
};

struct KitQueryFilterData
{
    KitFilterData data{0, 0, 0, 0};
    uint32_t flags = kKitQueryStatic | kKitQueryDynamic;
};

// Collects a query's hits: the nearest blocking hit, and touching hits in batches through
// processTouches (which answers whether to go on).
class KitHitCallback
{
public:
    KitHitCallback(KitQueryHit* touchBuffer, uint32_t touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity) {}
    virtual ~KitHitCallback() = default;
    virtual bool processTouches(const KitQueryHit* buffer, uint32_t count) = 0;
    virtual void finalizeQuery() {}

    KitQueryHit block;
    bool hasBlock = false;
    KitQueryHit* touches;
    uint32_t maxNbTouches;
    uint32_t nbTouches = 0;
};

// The plain collector of the single-hit queries: keeps the nearest block, no touches.
class KitHitBuffer : public KitHitCallback
{
public:
    KitHitBuffer() : KitHitCallback(nullptr, 0) {}
    bool processTouches(const KitQueryHit*, uint32_t) override { return false; }
};

class KitScene
{
public:
    virtual void release() = 0;
    virtual void addActor(KitActor& actor) = 0;
    virtual void removeActor(KitActor& actor, bool wakeOnLostTouch = true) = 0;
    // Actors of the types in the filter (kKitActorFilter...).
    virtual uint32_t getNbActors(uint32_t typeFilter) const = 0;
    virtual uint32_t getActors(uint32_t typeFilter, KitActor** actors, uint32_t capacity, uint32_t startIndex = 0) const = 0;

    // Starts a step of dt seconds: its work goes to the dispatcher (or runs at once without one) and the
    // completion task runs when it is done. fetchResults (block) waits for the step and delivers its
    // reports to the event callback during the call; without block it answers false while the step runs.
    // A step the kit refuses (dt not a positive finite number, or a step still running) is reported as
    // an error and answered with false: nothing runs then, the completion task neither.
    virtual bool simulate(float dt, KitTask* completionTask) = 0;
    virtual bool fetchResults(bool block) = 0;

    virtual void setGravity(const KitVec3& gravity) = 0;
    virtual KitVec3 getGravity() const = 0;
    // Contacts that meet slower than this do not bounce.
    virtual void setBounceThresholdVelocity(float velocity) = 0;
    virtual float getBounceThresholdVelocity() const = 0;
    virtual void setSimulationEventCallback(KitSimulationEventCallback* callback) = 0;
    virtual KitSimulationEventCallback* getSimulationEventCallback() const = 0;
    // The filter shader runs again for every pair of the actor's shapes.
    virtual void resetFiltering(KitActor& actor) = 0;
    virtual uint32_t getResetFilteringCount() const = 0;

    // Scene queries. The direction is a unit vector. Hits are passed to the callback: blocking hits
    // keep the nearest, touching ones are handed over in batches. Answers whether anything was found.
    virtual bool raycast(const KitVec3& origin, const KitVec3& unitDir, float distance, KitHitCallback& hits, uint32_t hitFlags,
                         const KitQueryFilterData& filter, KitQueryFilterCallback* filterCallback) = 0;
    virtual bool sweep(const KitGeometry& geometry, const KitTransform& pose, const KitVec3& unitDir, float distance,
                       KitHitCallback& hits, uint32_t hitFlags, const KitQueryFilterData& filter,
                       KitQueryFilterCallback* filterCallback, float inflation = 0.0f) = 0;
    virtual bool overlap(const KitGeometry& geometry, const KitTransform& pose, KitHitCallback& hits, const KitQueryFilterData& filter,
                         KitQueryFilterCallback* filterCallback) = 0;

protected:
    virtual ~KitScene() = default;
};

// The scene descriptor: what CreateScene needs beyond the kit's defaults.
struct KitSceneDesc
{
    KitVec3 gravity{0.0f, -9.81f, 0.0f};
    KitFilterShader filterShader = &KitDefaultSimulationFilterShader;
    KitCpuDispatcher* cpuDispatcher = nullptr;
    KitSimulationEventCallback* simulationEventCallback = nullptr;
    float bounceThresholdVelocity = 2.0f;
    bool enableContinuousCollision = true;
    bool enableAdaptiveForce = false;
};

// Constraint flags of a joint.
enum KitConstraintFlag : uint32_t
{
    kKitConstraintBroken = 0x1,
    kKitConstraintCollisionEnabled = 0x8,
    kKitConstraintDisablePreprocessing = 0x200,
};

// A joint as the simulation sees it: the joint's user data is reached through getExternalReference.
class KitConstraint
{
public:
    virtual void* getExternalReference() const = 0;
    virtual void getForce(KitVec3& linear, KitVec3& angular) const = 0;
    virtual void setMinResponseThreshold(float threshold) = 0;
    virtual float getMinResponseThreshold() const = 0;

protected:
    virtual ~KitConstraint() = default;
};

// Distance-joint flags.
enum KitDistanceJointFlag : uint32_t
{
    kKitDistanceMaxEnabled = 0x2,
    kKitDistanceMinEnabled = 0x4,
    kKitDistanceSpringEnabled = 0x8,
};

// Keeps the distance between two anchor points (one per actor, in the actor's frame; a null actor is
// the world) within [min, max], softly when the spring is on.
class KitDistanceJoint
{
public:
    virtual void release() = 0;
    virtual void getActors(KitRigidActor*& actor0, KitRigidActor*& actor1) const = 0;
    virtual void setActors(KitRigidActor* actor0, KitRigidActor* actor1) = 0;
    // Actor index 0 or 1.
    virtual KitTransform getLocalPose(int32_t actor) const = 0;
    virtual void setLocalPose(int32_t actor, const KitTransform& pose) = 0;
    virtual void setBreakForce(float force, float torque) = 0;
    virtual void getBreakForce(float& force, float& torque) const = 0;
    virtual void setConstraintFlag(uint32_t flag, bool value) = 0;
    virtual uint32_t getConstraintFlags() const = 0;
    virtual KitConstraint* getConstraint() = 0;
    virtual float getMinDistance() const = 0;
    virtual void setMinDistance(float distance) = 0;
    virtual float getMaxDistance() const = 0;
    virtual void setMaxDistance(float distance) = 0;
    virtual float getStiffness() const = 0;
    virtual void setStiffness(float stiffness) = 0;
    virtual float getDamping() const = 0;
    virtual void setDamping(float damping) = 0;
    virtual uint32_t getDistanceJointFlags() const = 0;
    virtual void setDistanceJointFlags(uint32_t flags) = 0;
    // The distance between the two anchors now.
    virtual float getDistance() const = 0;
    void* userData = nullptr;

protected:
    virtual ~KitDistanceJoint() = default;
};

// Cooking.
struct KitTolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

struct KitCookingParams
{
    int32_t targetPlatform = 0;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    KitTolerancesScale scale;
    float meshWeldTolerance = 0.0f;
    int32_t meshCookingHint = 0;
    float meshSizePerformanceTradeOff = 0.55f;
};

// Cooking targets.
enum KitPlatform : int32_t
{
    kKitPlatformPC = 0,
    kKitPlatformXenon = 1,
    kKitPlatformPlaystation3 = 2,
    kKitPlatformARM = 3,
};

class KitOutputStream
{
public:
    virtual ~KitOutputStream() = default;
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

class KitInputStream
{
public:
    virtual ~KitInputStream() = default;
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};

enum KitConvexFlag : uint32_t
{
    kKitConvexComputeConvex = 1,
};

enum KitMeshFlag : uint32_t
{
    kKitMeshFlipNormals = 1,
    kKitMesh16BitIndices = 2,
};

struct KitConvexMeshDesc
{
    const void* points = nullptr;
    uint32_t pointCount = 0;
    uint32_t pointStride = 12;
    uint32_t flags = kKitConvexComputeConvex;
    uint32_t vertexLimit = 256;
};

struct KitTriangleMeshDesc
{
    const void* points = nullptr;
    uint32_t pointCount = 0;
    uint32_t pointStride = 12;
    const void* triangles = nullptr;
    uint32_t triangleCount = 0;
    uint32_t triangleStride = 6; // three 16-bit indices with kKitMesh16BitIndices, else three 32-bit ones
    uint32_t flags = 0;
    float convexEdgeThreshold = 0.001f;
};

class KitCooking
{
public:
    virtual void release() = 0;
    virtual const KitCookingParams& getParams() const = 0;
    virtual void setParams(const KitCookingParams& params) = 0;
    // Write the cooked mesh into the stream; false for a description the kit cannot cook.
    virtual bool cookConvexMesh(const KitConvexMeshDesc& desc, KitOutputStream& stream) = 0;
    virtual bool cookTriangleMesh(const KitTriangleMeshDesc& desc, KitOutputStream& stream) = 0;

protected:
    virtual ~KitCooking() = default;
};

// Character controllers.
enum KitControllerCollisionFlag : uint32_t
{
    kKitControllerCollisionSides = 1,
    kKitControllerCollisionUp = 2,
    kKitControllerCollisionDown = 4,
};

class KitController;

struct KitControllerShapeHit
{
    KitController* controller;
    KitShape* shape;
    KitRigidActor* actor;
    double worldPos[3];
    KitVec3 worldNormal;
    KitVec3 dir;
    float length;
    uint32_t triangleIndex;
};

struct KitControllersHit
{
    KitController* controller;
    KitController* other;
    double worldPos[3];
    KitVec3 worldNormal;
    KitVec3 dir;
    float length;
};

class KitUserControllerHitReport
{
public:
    virtual ~KitUserControllerHitReport() = default;
    virtual void onShapeHit(const KitControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const KitControllersHit& hit) = 0;
    virtual void onObstacleHit() = 0;
};

// Whether two controllers collide with each other during a move.
class KitControllerFilterCallback
{
public:
    virtual ~KitControllerFilterCallback() = default;
    virtual bool filter(const KitController& a, const KitController& b) = 0;
};

struct KitControllerFilters
{
    const KitFilterData* filterData = nullptr;
    KitQueryFilterCallback* filterCallback = nullptr;
    uint32_t filterFlags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter;
    KitControllerFilterCallback* controllerFilter = nullptr;
};

// Climbing and walking modes.
enum KitControllerMode : int32_t
{
    kKitNonWalkablePreventClimbing = 0,
    kKitCapsuleClimbingEasy = 0,
    kKitCapsuleClimbingConstrained = 1,
};

struct KitCapsuleControllerDesc
{
    double position[3] = {0.0, 0.0, 0.0};
    KitVec3 upDirection{0.0f, 1.0f, 0.0f};
    float slopeLimit = 0.707f; // cosine of the steepest walkable slope
    float invisibleWallHeight = 0.0f;
    float maxJumpHeight = 0.0f;
    float contactOffset = 0.1f;
    float stepOffset = 0.5f;
    float density = 10.0f;
    float scaleCoeff = 0.8f;
    float volumeGrowth = 1.5f;
    KitUserControllerHitReport* reportCallback = nullptr;
    int32_t nonWalkableMode = kKitNonWalkablePreventClimbing;
    KitMaterial* material = nullptr;
    void* userData = nullptr;
    float radius = 0.0f;
    float height = 0.0f; // of the cylinder between the two half spheres
    int32_t climbingMode = kKitCapsuleClimbingEasy;

    // The checks of createController.
    bool isValid() const;
};

// An upright capsule moved by sweeps: it slides along what it meets, climbs steps up to its step
// offset and slopes up to its slope limit, and reports what it touched. Its kinematic actor (one
// capsule shape) stands in the scene for other bodies to collide with.
class KitController
{
public:
    virtual void release() = 0;
    // Moves by the displacement; answers the collision flags of the move.
    virtual uint32_t move(const KitVec3& displacement, float minDistance, float elapsedTime, const KitControllerFilters& filters,
                          const void* obstacles = nullptr) = 0;
    virtual void getPosition(double position[3]) const = 0;
    // Teleports the capsule's centre.
    virtual void setPosition(const double position[3]) = 0;
    virtual float getStepOffset() const = 0;
    virtual void setStepOffset(float offset) = 0;
    virtual float getRadius() const = 0;
    virtual void setRadius(float radius) = 0;
    virtual float getHeight() const = 0;
    virtual void setHeight(float height) = 0;
    virtual float getContactOffset() const = 0;
    virtual float getSlopeLimit() const = 0;
    virtual KitRigidDynamic* getActor() const = 0;
    // Forgets what the controller cached about its surroundings.
    virtual void invalidateCache() = 0;
    void* userData = nullptr;

protected:
    virtual ~KitController() = default;
};

class KitControllerManager
{
public:
    virtual void release() = 0;
    // Null (with an error report) for a description that is not valid.
    virtual KitController* createController(const KitCapsuleControllerDesc& desc) = 0;
    virtual uint32_t getNbControllers() const = 0;

protected:
    virtual ~KitControllerManager() = default;
};

// Cloth: particles (a position and an inverse mass, 0 fixing the particle) joined by the fabric's
// triangle edges, stepped in their own scene, held by motion constraints near target positions and
// kept outside collision spheres and capsules.
struct KitClothParticle
{
    KitVec3 pos;
    float invWeight;
};

struct KitClothMeshDesc
{
    const void* points = nullptr; // KitClothParticle-sized records: position then inverse mass
    uint32_t pointCount = 0;
    uint32_t pointStride = 16;
    const void* triangles = nullptr; // three 16-bit indices each
    uint32_t triangleCount = 0;
    uint32_t triangleStride = 6;
};

class KitClothFabric
{
public:
    virtual void release() = 0;
    virtual uint32_t getNbParticles() const = 0;

protected:
    virtual ~KitClothFabric() = default;
};

// A sphere a cloth keeps its particles out of, or a motion constraint (centre and radius).
struct KitClothSphere
{
    KitVec3 pos;
    float radius;
};

class KitCloth : public KitActor
{
public:
    virtual KitClothFabric* getFabric() const = 0;
    virtual uint32_t getNbParticles() const = 0;
    // The particles while locked: lockParticleData gives read and write access until unlock.
    virtual KitClothParticle* lockParticleData() = 0;
    virtual void unlockParticleData() = 0;
    virtual void setParticles(const KitClothParticle* current, const KitClothParticle* previous) = 0;
    virtual void setTargetPose(const KitTransform& pose) = 0;
    virtual void setGlobalPose(const KitTransform& pose) = 0;
    virtual KitTransform getGlobalPose() const = 0;
    virtual void clearInterpolation() = 0;
    // Null clears them.
    virtual void setMotionConstraints(const KitClothSphere* constraints) = 0;
    virtual bool getMotionConstraints(KitClothSphere* constraints) const = 0;
    virtual uint32_t getNbMotionConstraints() const = 0;
    virtual void setSeparationConstraints(const KitClothSphere* constraints) = 0;
    virtual uint32_t getNbSeparationConstraints() const = 0;
    virtual void setCollisionSpheres(const KitClothSphere* spheres, uint32_t count) = 0;
    virtual void addCollisionCapsule(uint32_t first, uint32_t second) = 0;
    virtual uint32_t getNbCollisionSpheres() const = 0;
    virtual uint32_t getNbCollisionCapsules() const = 0;
    virtual KitBounds getWorldBounds(float inflation) const = 0;
    // Stiffness of the bending phase and of the stretching phases, 0..1.
    virtual void setStretchConfig(float bending, float stretching) = 0;
    virtual void setTetherConfig(float stiffness, float stretchLimit) = 0;
    virtual void setDampingCoefficient(const KitVec3& damping) = 0;
    virtual void setInertiaScale(float scale) = 0;
    virtual void setFrictionCoefficient(float friction) = 0;
    virtual void setCollisionMassScale(float scale) = 0;
    virtual void setSweptContact(bool enabled) = 0;
    // One virtual particle per triangle at the weights given, or none.
    virtual void setVirtualParticles(uint32_t triangleCount, const uint32_t* triangles, const KitVec3* weights, uint32_t weightCount) = 0;
    virtual void setSolverFrequency(float frequency) = 0;
    virtual void setSleepLinearVelocity(float threshold) = 0;
    virtual float getStretchStiffness() const = 0;
    virtual float getTetherStiffness() const = 0;
    virtual float getSolverFrequency() const = 0;
    virtual uint32_t getNbVirtualParticles() const = 0;
};

// The kit's root: every object is made here.
class KitPhysics
{
public:
    virtual void release() = 0;
    virtual KitScene* createScene(const KitSceneDesc& desc) = 0;
    virtual KitRigidStatic* createRigidStatic(const KitTransform& pose) = 0;
    virtual KitRigidDynamic* createRigidDynamic(const KitTransform& pose) = 0;
    // Null once 65535 materials exist.
    virtual KitMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution) = 0;
    virtual uint32_t getNbMaterials() const = 0;
    // Copies up to capacity materials in creation order; the first is the kit's default material.
    virtual uint32_t getMaterials(KitMaterial** materials, uint32_t capacity) const = 0;
    // Meshes from the bytes a KitCooking wrote; null when the bytes are not such a mesh.
    virtual KitConvexMesh* createConvexMesh(KitInputStream& stream) = 0;
    virtual KitTriangleMesh* createTriangleMesh(KitInputStream& stream) = 0;
    // Null (with an error report) for a description that is not valid.
    virtual KitHeightField* createHeightField(const KitHeightFieldDesc& desc) = 0;
    virtual KitDistanceJoint* createDistanceJoint(KitRigidActor* actor0, const KitTransform& localFrame0, KitRigidActor* actor1,
                                                  const KitTransform& localFrame1) = 0;
    virtual KitClothFabric* createClothFabric(const KitClothMeshDesc& desc, const KitVec3& gravityDirection, bool useGeodesicTether) = 0;
    virtual KitCloth* createCloth(const KitTransform& pose, KitClothFabric& fabric, const KitClothParticle* particles) = 0;
    virtual const KitTolerancesScale& getTolerancesScale() const = 0;

protected:
    virtual ~KitPhysics() = default;
};

class KitFoundation
{
public:
    virtual void release() = 0;
    virtual KitErrorCallback& getErrorCallback() = 0;
    // Codes below this mask's bits are reported (all by default).
    virtual void setErrorLevel(uint32_t mask) = 0;
    virtual uint32_t getErrorLevel() const = 0;

protected:
    virtual ~KitFoundation() = default;
};

// The version word the engine builds against; creation refuses any other.
constexpr uint32_t kKitVersion = 0x03030100u;

KitFoundation* KitCreateFoundation(uint32_t version, KitAllocatorCallback& allocator, KitErrorCallback& errors);
KitPhysics* KitCreatePhysics(uint32_t version, KitFoundation& foundation, const KitTolerancesScale& scale);
bool KitInitExtensions(KitPhysics& physics);
void KitCloseExtensions();
KitCooking* KitCreateCooking(uint32_t version, KitFoundation& foundation, const KitCookingParams& params);
KitControllerManager* KitCreateControllerManager(KitScene& scene);

// Geometry without a scene.
namespace KitGeometryQuery
{
// Up to maxHits hits of the ray on the geometry at the pose, nearest first; hits at distance 0 mean
// the ray started inside.
uint32_t raycast(const KitVec3& origin, const KitVec3& unitDir, const KitGeometry& geometry, const KitTransform& pose, float maxDistance,
                 uint32_t hitFlags, uint32_t maxHits, KitQueryHit* hits, bool anyHit = false);
KitBounds getWorldBounds(const KitGeometry& geometry, const KitTransform& pose, float inflation = 1.01f);
}

// Pose helpers.
KitTransform KitTransformMultiply(const KitTransform& a, const KitTransform& b);
KitTransform KitTransformInverse(const KitTransform& t);
KitVec3 KitRotate(const KitQuat& q, const KitVec3& v);
KitVec3 KitTransformPoint(const KitTransform& t, const KitVec3& v);
constexpr KitTransform kKitIdentityTransform{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};

// Rigid-body helpers of the kit's extensions.
namespace KitRigidBodyExt
{
void setMassAndUpdateInertia(KitRigidDynamic& body, float mass);
void addForceAtPos(KitRigidDynamic& body, const KitVec3& force, const KitVec3& position, int32_t mode, bool wakeup = true);
void addLocalForceAtLocalPos(KitRigidDynamic& body, const KitVec3& force, const KitVec3& position, int32_t mode, bool wakeup = true);
}
