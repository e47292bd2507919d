// Kit actors and shapes over Bullet collision objects and rigid bodies, and the mass properties of
// shapes.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "Platform/PhysicsKit/BulletKit.h"
#include "Platform/PhysicsKit/BulletKitJoint.h"

namespace
{
// One shape without volume is shared by every collision object that has nothing to collide with.
// Bullet expects an object in a world to have a shape, so this stands in where a null pointer
// would otherwise be needed.
btEmptyShape& EmptyShape()
{
    static btEmptyShape s_Empty;
    return s_Empty;
}

constexpr btScalar kKitPi = 3.14159265358979323846f;

void AddVolumeInertia(btMatrix3x3& accumulated, const btMatrix3x3& inertia)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            accumulated[r][c] += inertia[r][c];
}

// The mass-normalised kinetic energy threshold as the speed Bullet compares against.
btScalar SleepSpeedOf(float threshold) { return btSqrt(2.0f * std::max(threshold, 0.0f)); }
} // namespace

// An actor that does not report the dynamic type is cast to BulletRigidStatic, so the actor passed
// in has to be one of these two classes.
BulletRigidActorCore& CoreOf(KitRigidActor& actor)
{
    if (actor.getType() == kKitActorRigidDynamic)
        return static_cast<BulletRigidDynamic&>(actor).core;
    return static_cast<BulletRigidStatic&>(actor).core;
}

const BulletRigidActorCore& CoreOf(const KitRigidActor& actor) { return CoreOf(const_cast<KitRigidActor&>(actor)); }

// ---- shapes ----

BulletShape::BulletShape(BulletRigidActorCore& owner, const KitGeometry& shapeGeometry, KitMaterial& shapeMaterial, uint32_t shapeFlags)
    : actor(owner), geometry(shapeGeometry), flags(shapeFlags), material(&shapeMaterial), collisionShape(MakeBulletShape(shapeGeometry)),
      offset(KitShapeOffset(shapeGeometry))
{
    // The shape holds one reference on each mesh its geometry names, released by the destructor or
    // when setGeometry replaces the geometry. MakeBulletShape has to succeed for this geometry,
    // because its result is used below without a test; CreateShape validates the geometry before
    // coming here.
    if (geometry.convexMesh != nullptr)
        geometry.convexMesh->acquireReference();
    if (geometry.triangleMesh != nullptr)
        geometry.triangleMesh->acquireReference();
    if (geometry.heightField != nullptr)
        geometry.heightField->acquireReference();
    // The pointer is converted to KitShape before it becomes a void pointer, so whoever reads it
    // back has to cast it to KitShape and to no other class of the hierarchy.
    collisionShape->setUserPointer(static_cast<KitShape*>(this));
    queryObject.setCollisionShape(collisionShape.get());
    // The query object carries the actor core as its user pointer, exactly as the actor's own
    // collision object does, so a hit on either leads back to the same core.
    queryObject.setUserPointer(&actor);
}

BulletShape::~BulletShape()
{
    if (geometry.convexMesh != nullptr)
        geometry.convexMesh->release();
    if (geometry.triangleMesh != nullptr)
        geometry.triangleMesh->release();
    if (geometry.heightField != nullptr)
        geometry.heightField->release();
}

KitRigidActor* BulletShape::getActor() const { return &actor.owner; }

bool BulletShape::setGeometry(const KitGeometry& newGeometry)
{
    // Surfaces have no volume to derive mass from and are refused only where they would take part
    // in simulation. A shape without the simulation flag may still take one.
    if (IsSimulation() && actor.IsSimulated() && KitGeometryIsSurface(newGeometry.type))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Shape::setGeometry: a simulated body cannot carry a triangle mesh or height field");
        return false;
    }
    // The new shape is built before anything is changed, so a failure leaves the old geometry,
    // references and collision shape as they were.
    std::unique_ptr<btCollisionShape> made = MakeBulletShape(newGeometry);
    if (!made)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Shape::setGeometry: the geometry is not valid");
        return false;
    }
    // New references are taken before the old ones are dropped. If the same mesh is passed again,
    // for instance with another scale, releasing first could bring its count to zero and destroy
    // it while it is still wanted.
    if (newGeometry.convexMesh != nullptr)
        newGeometry.convexMesh->acquireReference();
    if (newGeometry.triangleMesh != nullptr)
        newGeometry.triangleMesh->acquireReference();
    if (newGeometry.heightField != nullptr)
        newGeometry.heightField->acquireReference();
    if (geometry.convexMesh != nullptr)
        geometry.convexMesh->release();
    if (geometry.triangleMesh != nullptr)
        geometry.triangleMesh->release();
    if (geometry.heightField != nullptr)
        geometry.heightField->release();
    geometry = newGeometry;
    offset = KitShapeOffset(geometry);
    // This assignment destroys the previous Bullet shape, to which the query object and the
    // actor's compound still point. Both have to be redirected before either is used again, which
    // the next lines and RebuildCompound do.
    collisionShape = std::move(made);
    collisionShape->setUserPointer(static_cast<KitShape*>(this));
    queryObject.setCollisionShape(collisionShape.get());
    actor.RebuildCompound();
    return true;
}

void BulletShape::setLocalPose(const KitTransform& pose)
{
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Shape::setLocalPose: the pose is not valid");
        return;
    }
    // Only the transform changes, so the matching child of the compound is moved in place and no
    // rebuild is needed.
    localPose = pose;
    actor.UpdateChildPose(*this);
}

void BulletShape::setFlags(uint32_t newFlags)
{
    if (newFlags == flags)
        return;
    flags = newFlags;
    if (actor.scene != nullptr)
        actor.scene->RefreshActor(actor);
}

// A shape has a single material here: the first entry is taken and further ones are ignored.
void BulletShape::setMaterials(KitMaterial* const* materials, uint32_t count)
{
    if (materials == nullptr || count == 0 || materials[0] == nullptr)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Shape::setMaterials: at least one material is needed");
        return;
    }
    material = materials[0];
}

KitTransform BulletShape::GetWorldPose() const { return KitTransformMultiply(actor.GetActorPose(), localPose); }

btCollisionObject& BulletShape::QueryObject()
{
    // The pose is computed anew on each call, from the actor pose, the local pose and the offset
    // between the kit's and Bullet's frame for this geometry. The reference goes stale as soon as
    // the actor or shape moves, so call this again before each query.
    queryObject.setWorldTransform(ToBullet(GetWorldPose()) * offset);
    return queryObject;
}

// ---- actor cores ----

BulletRigidActorCore::BulletRigidActorCore(KitRigidActor& actorOwner, btCollisionObject& collisionObject)
    : owner(actorOwner), object(collisionObject), compound(true, 0)
{
    // The user pointer is the core and not the actor, so static and dynamic actors can be handled
    // alike by code that starts from a Bullet object.
    object.setUserPointer(this);
    object.setCollisionShape(&EmptyShape());
    // With this flag Bullet calls the global contact-added callback for contacts of this object,
    // where friction and restitution can be set for each contact.
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

BulletRigidActorCore::~BulletRigidActorCore()
{
    // The compound is about to be destroyed, so the collision object is pointed at the shared
    // empty shape first. This needs the collision object to be still alive, so an actor has to
    // declare it before its core.
    object.setCollisionShape(&EmptyShape());
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
}

bool BulletRigidActorCore::IsKinematic() const
{
    // The type test comes first because the cast is valid for dynamic actors only.
    return IsDynamic() && static_cast<const BulletRigidDynamic&>(owner).kinematic;
}

KitShape* BulletRigidActorCore::CreateShape(const KitGeometry& geometry, KitMaterial& material, uint32_t flags)
{
    if (!KitGeometryIsValid(geometry))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidActor::createShape: the geometry is not valid");
        return nullptr;
    }
    // The two flags exclude each other: a trigger reports overlaps while a simulation shape
    // produces contact response.
    if ((flags & kKitShapeTrigger) != 0 && (flags & kKitShapeSimulation) != 0)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidActor::createShape: a shape cannot be a simulation shape and a trigger");
        return nullptr;
    }
    // The actor owns the shape and the caller gets a plain pointer. Shapes are held through
    // unique_ptr, so the pointer stays valid when the vector grows, until the shape is detached or
    // the actor is destroyed.
    shapes.push_back(std::make_unique<BulletShape>(*this, geometry, material, flags));
    RebuildCompound();
    return shapes.back().get();
}

void BulletRigidActorCore::DetachShape(KitShape& shape)
{
    auto found = std::find_if(shapes.begin(), shapes.end(), [&](const std::unique_ptr<BulletShape>& s) { return s.get() == &shape; });
    if (found == shapes.end())
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidActor::detachShape: the shape is not attached to this actor");
        return;
    }
    // The scene is told while the shape still exists, so that it can drop what it keeps under this
    // pointer.
    if (scene != nullptr)
        scene->ForgetShape(&shape);
    // The shape is kept alive past its removal from the list, until the compound has let go of its
    // collision shape. It is destroyed when this function returns, and the caller's pointer is
    // invalid from then on.
    std::unique_ptr<BulletShape> kept = std::move(*found);
    shapes.erase(found);
    RebuildCompound();
}

// Copies a window of the shape list and returns how many were written. With 5 shapes, start 2 and
// capacity 2 it writes shapes 2 and 3 and returns 2; a start past the end returns 0.
uint32_t BulletRigidActorCore::GetShapes(KitShape** out, uint32_t capacity, uint32_t start) const
{
    uint32_t count = 0;
    for (size_t i = start; i < shapes.size() && count < capacity; ++i)
        out[count++] = shapes[i].get();
    return count;
}

void BulletRigidActorCore::RebuildCompound()
{
    // Children are removed from the back, since Bullet fills the gap of a removed child with the
    // last one. The compound does not own the child shapes, so this destroys none of them.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    // Bullet takes a body's origin as its centre of mass, so the children are placed relative to
    // that centre and not to the actor's origin. With the centre at (0, 1, 0), a shape at the
    // actor's origin becomes a child at (0, -1, 0).
    const btTransform toCentre = ToBullet(cmassLocalPose).inverse();
    // Children are added in the order of the shape list. UpdateChildPose relies on a shape and its
    // child having the same index.
    for (const std::unique_ptr<BulletShape>& shape : shapes)
        compound.addChildShape(toCentre * shape->BulletLocalPose(), shape->collisionShape.get());
    object.setCollisionShape(shapes.empty() ? static_cast<btCollisionShape*>(&EmptyShape()) : &compound);
    // The swept sphere is sized from the compound's bounds, so it has to be worked out after the
    // children are in place.
    if (IsDynamic())
        static_cast<BulletRigidDynamic&>(owner).UpdateContinuousCollision();
    if (scene != nullptr)
        scene->RefreshActor(*this);
}

void BulletRigidActorCore::UpdateChildPose(BulletShape& shape)
{
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        if (shapes[i].get() != &shape)
            continue;
        // The last argument makes the compound recompute its local bounds. The transform is formed
        // as in RebuildCompound, so both ways of placing a child agree.
        if (static_cast<int>(i) < compound.getNumChildShapes())
            compound.updateChildTransform(static_cast<int>(i), ToBullet(cmassLocalPose).inverse() * shape.BulletLocalPose(), true);
        if (scene != nullptr)
            scene->World().updateSingleAabb(&object);
        return;
    }
}

// The inverse of SetActorPose: for a dynamic actor Bullet's transform is that of the centre of
// mass, and the inverse centre-of-mass pose leads back to the actor's origin.
KitTransform BulletRigidActorCore::GetActorPose() const
{
    const btTransform& world = object.getWorldTransform();
    if (!IsDynamic())
        return FromBullet(world);
    return FromBullet(world * ToBullet(cmassLocalPose).inverse());
}

void BulletRigidActorCore::SetActorPose(const KitTransform& pose)
{
    const btTransform world = IsDynamic() ? ToBullet(pose) * ToBullet(cmassLocalPose) : ToBullet(pose);
    object.setWorldTransform(world);
    // Moving the interpolation pose too makes this a teleport. Bullet derives a kinematic body's
    // velocity from the difference between the two poses, so a stale one would show up as a very
    // fast motion.
    object.setInterpolationWorldTransform(world);
    // The broadphase box is refreshed at once, so that queries made before the next step find the
    // object at its new place.
    if (scene != nullptr)
        scene->World().updateSingleAabb(&object);
}

// ---- static actors ----

BulletRigidStatic::BulletRigidStatic(const KitTransform& pose) : core(*this, object)
{
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    object.setWorldTransform(ToBullet(pose));
}

BulletRigidStatic::~BulletRigidStatic() = default;

void BulletRigidStatic::release()
{
    // Joints and scene are dealt with while the actor is still whole; the object deletes itself
    // last, and no pointer to it may be used afterwards.
    KitForgetActorInJoints(*this);
    if (core.scene != nullptr)
        core.scene->removeActor(*this, true);
    delete this;
}

KitScene* BulletRigidStatic::getScene() const { return core.scene; }

void BulletRigidStatic::setGlobalPose(const KitTransform& pose, bool)
{
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidStatic::setGlobalPose: the pose is not valid");
        return;
    }
    core.SetActorPose(pose);
}

// ---- dynamic actors ----

BulletRigidDynamic::BulletRigidDynamic(const KitTransform& pose)
    : body(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, nullptr, btVector3(1.0f, 1.0f, 1.0f))), core(*this, body)
{
    // Damping is the kit's own (PrepareStep), in the form v / (1 + dt * damping).
    body.setDamping(0.0f, 0.0f);
    // Linear and angular thresholds get the same speed. A mass-normalised energy of 0.005 gives
    // sqrt(2 * 0.005) = 0.1.
    body.setSleepingThresholds(SleepSpeedOf(sleepThreshold), SleepSpeedOf(sleepThreshold));
    // The pose is set without a centre-of-mass offset, as none has been assigned yet. The body has
    // no motion state, so its own world transform is the one place where the pose lives.
    body.setWorldTransform(ToBullet(pose));
    body.setInterpolationWorldTransform(ToBullet(pose));
    ApplyMassToBody();
}

BulletRigidDynamic::~BulletRigidDynamic() = default;

void BulletRigidDynamic::release()
{
    KitForgetActorInJoints(*this);
    if (core.scene != nullptr)
        core.scene->removeActor(*this, true);
    delete this;
}

KitScene* BulletRigidDynamic::getScene() const { return core.scene; }

KitShape* BulletRigidDynamic::createShape(const KitGeometry& geometry, KitMaterial& material, uint32_t flags)
{
    // Triangle meshes and height fields are accepted on a kinematic body, or as shapes that do not
    // simulate. setKinematic makes the matching check when such a body would turn dynamic.
    if ((flags & kKitShapeSimulation) != 0 && !kinematic && KitGeometryIsSurface(geometry.type))
    {
        KIT_ERROR(kKitErrorInvalidParameter, geometry.type == kKitGeometryTriangleMesh
                                                 ? "RigidActor::createShape: triangle mesh geometry is not supported for non-kinematic dynamic actors."
                                                 : "RigidActor::createShape: height field geometry is not supported for non-kinematic dynamic actors.");
        return nullptr;
    }
    return core.CreateShape(geometry, material, flags);
}

void BulletRigidDynamic::detachShape(KitShape& shape, bool wakeOnLostTouch)
{
    core.DetachShape(shape);
    if (wakeOnLostTouch && core.scene != nullptr && !kinematic)
        wakeUp();
}

void BulletRigidDynamic::setGlobalPose(const KitTransform& pose, bool autowake)
{
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setGlobalPose: the pose is not valid");
        return;
    }
    core.SetActorPose(pose);
    if (autowake && core.scene != nullptr && !kinematic)
        wakeUp();
}

void BulletRigidDynamic::setGravityDisabled(bool disabled)
{
    core.gravityDisabled = disabled;
    if (disabled)
    {
        // The flag stops the Bullet world from assigning its gravity when the body is added or the
        // world gravity changes. It does not undo gravity already stored in the body, so that is
        // zeroed separately.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Outside a scene there is no gravity to take over, so zero is stored; without the flag,
        // Bullet assigns the world's gravity when the body is added.
        const KitVec3 gravity = core.scene != nullptr ? core.scene->getGravity() : KitVec3{0.0f, 0.0f, 0.0f};
        body.setGravity(ToBullet(gravity));
    }
}

void BulletRigidDynamic::setMass(float value)
{
    // Written as a negated comparison so that NaN is refused along with negative values. Zero is
    // accepted and stored as it is; ApplyMassToBody deals with it.
    if (!(value >= 0.0f) || !std::isfinite(value))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setMass: invalid float");
        return;
    }
    mass = value;
    ApplyMassToBody();
}

// The vector is the diagonal of the tensor in the centre-of-mass frame. Bullet gives a zero
// component an inverse of zero, so torque does not turn the body about that axis.
void BulletRigidDynamic::setMassSpaceInertiaTensor(const KitVec3& value)
{
    if (!KitIsFinite(value) || value.x < 0.0f || value.y < 0.0f || value.z < 0.0f)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setMassSpaceInertiaTensor: components must be non-negative");
        return;
    }
    inertia = value;
    ApplyMassToBody();
}

void BulletRigidDynamic::setCMassLocalPose(const KitTransform& pose)
{
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setCMassLocalPose: the pose is not valid");
        return;
    }
    // The actor pose is read with the old centre and written back with the new one, so the actor
    // stays in place while Bullet's transform moves. For an actor at the origin, a centre of (0,
    // 1, 0) puts the Bullet transform at (0, 1, 0).
    const KitTransform actorPose = core.GetActorPose();
    core.cmassLocalPose = pose;
    core.SetActorPose(actorPose);
    // The children are stored relative to the centre of mass, so they have to be placed again once
    // it has changed.
    core.RebuildCompound();
}

// Spreads the given mass evenly over the volume of the simulation shapes and derives centre,
// inertia and principal axes from it. Overlapping shapes each count with their full volume. A
// first pass finds the common centre, which the second needs to shift each part's inertia.
void BulletRigidDynamic::setMassAndUpdateInertia(float value)
{
    btScalar totalVolume = 0.0f;
    btVector3 weightedCentre(0.0f, 0.0f, 0.0f);
    struct Part
    {
        btScalar volume;
        btVector3 centre;
        btMatrix3x3 inertia;
    };
    std::vector<Part> parts;
    for (const std::unique_ptr<BulletShape>& shape : core.shapes)
    {
        if (!shape->IsSimulation())
            continue;
        Part part;
        btVector3 centre;
        btMatrix3x3 local;
        if (!KitGeometryMassProperties(shape->geometry, part.volume, centre, local) || part.volume <= 0.0f)
            continue;
        // The plain local pose is used, without the offset of the Bullet shape, because
        // KitGeometryMassProperties works in the kit's own shape frame, where a capsule lies along
        // x.
        const btTransform pose = ToBullet(shape->localPose);
        part.centre = pose * centre;
        // Rotates the tensor from the shape's axes to the actor's; the translation is accounted
        // for later, through the parallel axis term.
        part.inertia = pose.getBasis() * local * pose.getBasis().transpose();
        totalVolume += part.volume;
        weightedCentre += part.centre * part.volume;
        parts.push_back(part);
    }
    mass = value;
    // With no usable volume the body falls back to a unit inertia about the actor's origin, while
    // still taking the requested mass.
    if (parts.empty() || !(totalVolume > 0.0f))
    {
        inertia = KitVec3{1.0f, 1.0f, 1.0f};
        setCMassLocalPose(kKitIdentityTransform);
        ApplyMassToBody();
        return;
    }
    // The volume-weighted mean. Volumes 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3.
    const btVector3 centre = weightedCentre / totalVolume;
    btMatrix3x3 total(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Part& part : parts)
    {
        const btVector3 d = part.centre - centre;
        // The parallel axis term for unit volume, |d|^2 times the identity minus d d^T. For d =
        // (2, 0, 0) it is the diagonal (0, 4, 4): shifting along x adds nothing to the rotation
        // about x.
        const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d.dot(d) - d.y() * d.y(),
                                -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
        AddVolumeInertia(total, part.inertia);
        AddVolumeInertia(total, btMatrix3x3(shift[0] * part.volume, shift[1] * part.volume, shift[2] * part.volume));
    }
    // Up to here the tensor is for density one, so a single factor turns it into the tensor for
    // the wanted mass.
    const btScalar density = value / totalVolume;
    total = btMatrix3x3(total[0] * density, total[1] * density, total[2] * density);
    btMatrix3x3 rotation;
    rotation.setIdentity();
    // Bullet stores only a diagonal inertia, so the tensor is diagonalised: the principal moments
    // stay on its diagonal and rotation receives the axes they belong to.
    total.diagonalize(rotation, 1e-9f, 32);
    btQuaternion q;
    rotation.getRotation(q);
    // Rounding can leave a tiny negative moment, which is raised to zero.
    inertia = KitVec3{std::max(total[0][0], 0.0f), std::max(total[1][1], 0.0f), std::max(total[2][2], 0.0f)};
    // The principal axes become the orientation of the centre-of-mass frame, which is what makes
    // the diagonal tensor valid. This has to precede ApplyMassToBody, whose world tensor is
    // computed from the body's new orientation.
    setCMassLocalPose(KitTransform{FromBullet(q.normalized()), FromBullet(centre)});
    ApplyMassToBody();
}

// Brings Bullet's mass, collision flags and activation state in line with the stored mass, inertia
// and kinematic state. The stored values are left alone, so a body that was kinematic gets its
// former mass back.
void BulletRigidDynamic::ApplyMassToBody()
{
    int collisionFlags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic)
    {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        // The flags are written after setMassProps, which changes the static flag by itself
        // depending on the mass.
        body.setCollisionFlags(collisionFlags | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        // Bullet has to keep a kinematic body active, or its motion would no longer be followed
        // once it fell asleep.
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        body.setCollisionFlags(collisionFlags & ~btCollisionObject::CF_STATIC_OBJECT);
        // Bullet takes a zero mass for a static body; the kit keeps it a light dynamic one.
        body.setMassProps(std::max(mass, 1e-7f), ToBullet(inertia));
        // Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so the state is forced;
        // otherwise a body that was once kinematic could never fall asleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
}

void BulletRigidDynamic::setLinearVelocity(const KitVec3& velocity, bool autowake)
{
    if (!KitIsFinite(velocity))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setLinearVelocity: invalid vector");
        return;
    }
    body.setLinearVelocity(ToBullet(velocity));
    // A zero velocity does not wake the body, so stopping a sleeping one leaves it asleep.
    if (autowake && !kinematic && core.scene != nullptr && (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f))
        wakeUp();
}

void BulletRigidDynamic::setAngularVelocity(const KitVec3& velocity, bool autowake)
{
    if (!KitIsFinite(velocity))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setAngularVelocity: invalid vector");
        return;
    }
    body.setAngularVelocity(ToBullet(velocity));
    if (autowake && !kinematic && core.scene != nullptr && (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f))
        wakeUp();
}

void BulletRigidDynamic::setLinearDamping(float damping)
{
    // Refuses NaN as well as negative values. The coefficient is only stored here and takes effect
    // in PrepareStep.
    if (!(damping >= 0.0f))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setLinearDamping: The linear damping must be nonnegative!");
        return;
    }
    linearDamping = damping;
}

void BulletRigidDynamic::setAngularDamping(float damping)
{
    if (!(damping >= 0.0f))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setAngularDamping: The angular damping must be nonnegative!");
        return;
    }
    angularDamping = damping;
}

void BulletRigidDynamic::addForce(const KitVec3& force, int32_t mode, bool autowake)
{
    if (kinematic)
    {
        KIT_ERROR(kKitErrorInvalidOperation, "RigidDynamic::addForce: Body must be non-kinematic!");
        return;
    }
    if (!KitIsFinite(force))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::addForce: force is not valid.");
        return;
    }
    const btVector3 f = ToBullet(force);
    // Impulse and velocity change act on the velocity at once, while force and acceleration
    // accumulate until the next step. On a body of mass 2, an impulse of 4 adds a speed of 2 and a
    // velocity change of 4 adds 4. Unlisted modes count as plain force.
    switch (mode)
    {
    case kKitImpulse: body.applyCentralImpulse(f); break;
    case kKitVelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f); break;
    case kKitAcceleration: body.applyCentralForce(f * mass); break;
    default: body.applyCentralForce(f); break;
    }
    if (autowake && core.scene != nullptr)
        wakeUp();
}

void BulletRigidDynamic::addTorque(const KitVec3& torque, int32_t mode, bool autowake)
{
    if (kinematic)
    {
        KIT_ERROR(kKitErrorInvalidOperation, "RigidDynamic::addTorque: Body must be non-kinematic!");
        return;
    }
    if (!KitIsFinite(torque))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::addTorque: torque is not valid.");
        return;
    }
    const btVector3 t = ToBullet(torque);
    switch (mode)
    {
    case kKitImpulse: body.applyTorqueImpulse(t); break;
    case kKitVelocityChange: body.setAngularVelocity(body.getAngularVelocity() + t); break;
    case kKitAcceleration:
    {
        // The torque that gives this angular acceleration: the world inertia times it.
        const btMatrix3x3& basis = body.getWorldTransform().getBasis();
        // The inertia is diagonal only in the body's principal frame, so the acceleration is taken
        // there, scaled and turned back. With inertia (1, 2, 4), a local acceleration of (0, 0, 3)
        // needs a torque of (0, 0, 12).
        const btVector3 local = basis.transpose() * t;
        body.applyTorque(basis * btVector3(local.x() * inertia.x, local.y() * inertia.y, local.z() * inertia.z));
        break;
    }
    default: body.applyTorque(t); break;
    }
    if (autowake && core.scene != nullptr)
        wakeUp();
}

void BulletRigidDynamic::addForceAtPos(const KitVec3& force, const KitVec3& position, int32_t mode, bool autowake)
{
    // The lever arm starts at the centre of mass, which is the origin of Bullet's transform. A
    // force of (0, 10, 0) with an arm of (2, 0, 0) gives a torque of (0, 0, 20).
    const btVector3 arm = ToBullet(position) - body.getWorldTransform().getOrigin();
    addForce(force, mode, autowake);
    addTorque(FromBullet(arm.cross(ToBullet(force))), mode, autowake);
}

void BulletRigidDynamic::addLocalForceAtLocalPos(const KitVec3& force, const KitVec3& position, int32_t mode, bool autowake)
{
    // Force and position are given in the actor's frame, not in the centre-of-mass frame, hence
    // the actor pose.
    const KitTransform pose = core.GetActorPose();
    addForceAtPos(KitRotate(pose.q, force), KitTransformPoint(pose, position), mode, autowake);
}

void BulletRigidDynamic::setKinematic(bool value)
{
    if (value == kinematic)
        return;
    // A change to dynamic is refused while a simulation shape is a surface, and nothing has been
    // altered by then. The opposite change needs no such test.
    if (!value)
    {
        for (const std::unique_ptr<BulletShape>& shape : core.shapes)
            if (shape->IsSimulation() && KitGeometryIsSurface(shape->geometry.type))
            {
                KIT_ERROR(kKitErrorInvalidOperation,
                          "RigidDynamic::setRigidBodyFlag: dynamic meshes/planes/heightfields are not supported!");
                return;
            }
    }
    kinematic = value;
    // A target set earlier must not move the body after a change of state. On becoming dynamic the
    // body also starts from rest and does not keep the velocity of its kinematic motion.
    hasTarget = false;
    if (!kinematic)
    {
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    ApplyMassToBody();
    // The scene is refreshed last, so that it sees the collision flags ApplyMassToBody has just
    // written.
    if (core.scene != nullptr)
        core.scene->RefreshActor(core);
}

void BulletRigidDynamic::setKinematicTarget(const KitTransform& pose)
{
    if (!kinematic)
    {
        KIT_ERROR(kKitErrorInvalidOperation, "RigidDynamic::setKinematicTarget: Body must be kinematic!");
        return;
    }
    if (!KitIsFinite(pose))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setKinematicTarget: the pose is not valid");
        return;
    }
    // The target is kept until the next PrepareStep uses it up; a second call before that replaces
    // the first. The body does not move here.
    target = pose;
    hasTarget = true;
}

bool BulletRigidDynamic::getKinematicTarget(KitTransform& out) const
{
    if (!kinematic || !hasTarget)
        return false;
    out = target;
    return true;
}

void BulletRigidDynamic::setContinuousCollision(bool enabled)
{
    continuous = enabled;
    UpdateContinuousCollision();
}

void BulletRigidDynamic::UpdateContinuousCollision()
{
    if (!continuous || core.shapes.empty())
    {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
        return;
    }
    btVector3 minimum, maximum;
    core.compound.getAabb(btTransform::getIdentity(), minimum, maximum);
    const btVector3 half = (maximum - minimum) * 0.5f;
    // The sphere follows the thinnest direction of the bounds, with a floor that keeps it from
    // vanishing. A smallest half extent of 0.5 gives a motion threshold of 0.25 and a radius of
    // 0.4, so the sphere stays inside the shape's bounds.
    const btScalar radius = std::max(std::min(half.x(), std::min(half.y(), half.z())), 1e-3f);
    body.setCcdMotionThreshold(radius * 0.5f);
    body.setCcdSweptSphereRadius(radius * 0.8f);
}

// An actor outside a scene counts as asleep, and a kinematic one inside a scene as awake.
bool BulletRigidDynamic::isSleeping() const
{
    if (core.scene == nullptr)
        return true;
    return !kinematic && body.getActivationState() == ISLAND_SLEEPING;
}

void BulletRigidDynamic::wakeUp()
{
    if (kinematic)
        return;
    body.activate(true);
}

void BulletRigidDynamic::putToSleep()
{
    if (kinematic)
        return;
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    // Forces gathered since the last step are dropped, as they would otherwise still be waiting
    // when the body wakes.
    body.clearForces();
    body.setActivationState(ISLAND_SLEEPING);
}

void BulletRigidDynamic::setSleepThreshold(float threshold)
{
    if (!(threshold >= 0.0f))
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setSleepThreshold: threshold must be non-negative!");
        return;
    }
    sleepThreshold = threshold;
    body.setSleepingThresholds(SleepSpeedOf(threshold), SleepSpeedOf(threshold));
}

// Only the position count is used; the second count has no effect.
void BulletRigidDynamic::setSolverIterationCounts(uint32_t position, uint32_t)
{
    if (position < 1 || position > 255)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "RigidDynamic::setSolverIterationCounts: positionIters must be more than zero and less than 256!");
        return;
    }
    positionIterations = position;
}

// Has to run before Bullet's own step: it puts a kinematic body at its target or applies the
// damping that Bullet has been told to leave out.
void BulletRigidDynamic::PrepareStep(float dt)
{
    if (kinematic)
    {
        if (hasTarget)
        {
            // The body's previous pose stays as Bullet's interpolation pose, from which it measures the
            // kinematic velocity that pushes what the body meets.
            body.setWorldTransform(ToBullet(target) * ToBullet(core.cmassLocalPose));
            // Each target serves for one step. Without a new one the body stays where it is and
            // its measured velocity falls back to zero.
            hasTarget = false;
        }
        return;
    }
    if (body.getActivationState() == ISLAND_SLEEPING)
        return;
    // This form slows the body but cannot reverse it, however large the damping. With dt 0.02 and
    // damping 5 the factor is 1 / 1.1, about 0.91.
    if (linearDamping > 0.0f)
        body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + dt * linearDamping)));
    if (angularDamping > 0.0f)
        body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + dt * angularDamping)));
}

namespace KitRigidBodyExt
{
void setMassAndUpdateInertia(KitRigidDynamic& body, float mass) { body.setMassAndUpdateInertia(mass); }
void addForceAtPos(KitRigidDynamic& body, const KitVec3& force, const KitVec3& position, int32_t mode, bool wakeup)
{
    body.addForceAtPos(force, position, mode, wakeup);
}
void addLocalForceAtLocalPos(KitRigidDynamic& body, const KitVec3& force, const KitVec3& position, int32_t mode, bool wakeup)
{
    body.addLocalForceAtLocalPos(force, position, mode, wakeup);
}
} // namespace KitRigidBodyExt

// Gives volume, centroid and the inertia about the centroid for density one, in the shape's own
// frame. After a false return the volume must not be read, as one of the failing paths leaves it
// unset.
bool KitGeometryMassProperties(const KitGeometry& geometry, btScalar& volume, btVector3& centre, btMatrix3x3& inertia)
{
    centre = btVector3(0.0f, 0.0f, 0.0f);
    inertia = btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    switch (geometry.type)
    {
    case kKitGeometrySphere:
    {
        const btScalar r = geometry.radius;
        volume = 4.0f / 3.0f * kKitPi * r * r * r;
        const btScalar i = 0.4f * volume * r * r;
        inertia = btMatrix3x3(i, 0, 0, 0, i, 0, 0, 0, i);
        return true;
    }
    case kKitGeometryBox:
    {
        const KitVec3& h = geometry.halfExtents;
        volume = 8.0f * h.x * h.y * h.z;
        // For half extents of (1, 1, 1) the volume is 8 and each moment is 8 / 3 * 2 = 16 / 3.
        const btScalar s = volume / 3.0f;
        inertia = btMatrix3x3(s * (h.y * h.y + h.z * h.z), 0, 0, 0, s * (h.x * h.x + h.z * h.z), 0, 0, 0, s * (h.x * h.x + h.y * h.y));
        return true;
    }
    case kKitGeometryCapsule:
    {
        const btScalar r = geometry.radius;
        const btScalar length = geometry.halfHeight * 2.0f;
        const btScalar cylinder = kKitPi * r * r * length;
        const btScalar spheres = 4.0f / 3.0f * kKitPi * r * r * r;
        volume = cylinder + spheres;
        // The capsule lies along x, so the axial moment comes first. The two end caps together
        // make one sphere.
        const btScalar axial = cylinder * r * r * 0.5f + spheres * 0.4f * r * r;
        // The term 3 * length * r / 8 appears because a hemisphere's centroid lies 3r / 8 beyond
        // the cylinder's end. With a length of zero the whole expression becomes that of a sphere.
        const btScalar across = cylinder * (length * length / 12.0f + r * r * 0.25f) +
                                spheres * (0.4f * r * r + length * length * 0.25f + 3.0f * length * r / 8.0f);
        inertia = btMatrix3x3(axial, 0, 0, 0, across, 0, 0, 0, across);
        return true;
    }
    case kKitGeometryConvexMesh:
    {
        const auto* mesh = static_cast<const BulletConvexMesh*>(geometry.convexMesh);
        const btVector3 scale = ToBullet(geometry.scale);
        // A mirroring scale turns the faces inside out: the signed volumes change sign with it.
        const btScalar orientation = scale.x() * scale.y() * scale.z() < 0.0f ? -1.0f : 1.0f;
        btScalar total = 0.0f;
        btVector3 weighted(0.0f, 0.0f, 0.0f);
        btMatrix3x3 covariance(0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Each triangle forms a tetrahedron with the origin, with a signed volume. Parts outside
        // the mesh cancel out, so the origin may lie anywhere, but the triangles need a consistent
        // winding.
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
        {
            const btVector3 a = ToBullet(mesh->vertices[mesh->triangles[t]]) * scale;
            const btVector3 b = ToBullet(mesh->vertices[mesh->triangles[t + 1]]) * scale;
            const btVector3 c = ToBullet(mesh->vertices[mesh->triangles[t + 2]]) * scale;
            const btScalar det = a.dot(b.cross(c)) * orientation;
            total += det / 6.0f;
            weighted += (a + b + c) * (det / 24.0f);
            // The covariance of the tetrahedron (0, a, b, c): det/120 (sum of v v^T + (sum v)(sum v)^T).
            const btVector3 s = a + b + c;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    covariance[r][k] += det / 120.0f * (a[r] * a[k] + b[r] * b[k] + c[r] * c[k] + s[r] * s[k]);
        }
        // A flat mesh, one wound inwards or a NaN total ends here, before the division by the
        // volume.
        if (!(total > 0.0f))
            return false;
        volume = total;
        centre = weighted / total;
        // Moves the covariance from the origin to the centroid, the counterpart of the parallel
        // axis term.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                covariance[r][k] -= total * centre[r] * centre[k];
        // Inertia is the trace times the identity minus the covariance: a diagonal of (1, 2, 3)
        // has trace 6 and gives moments of (5, 4, 3).
        const btScalar trace = covariance[0][0] + covariance[1][1] + covariance[2][2];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                inertia[r][k] = (r == k ? trace : 0.0f) - covariance[r][k];
        return true;
    }
    // The remaining types have no volume to fill with mass, so setMassAndUpdateInertia skips them.
    default: volume = 0.0f; return false;
    }
}
