/*
 * Simulates a skinned mesh as cloth: Initialize welds the mesh into particles, builds the kit
 * fabric and cloth, and replays the stored settings. For each update, UpdateFromSkinning gives the
 * kit the skinned pose, the limits round it and the collision spheres, and remembers the output
 * buffers; ReadBack later writes the simulated result into those buffers. Mesh vertices reach
 * their particles through m_Remap, which both directions share. The setters work with or without a
 * live cloth, and Release undoes the kit objects and the renderer's link.
 */
#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

namespace
{
// The largest float stands for no limit. Code tests for it with a less-than, so a limit counts
// only when it is below this value.
constexpr float kClothUnconstrained = 3.40282347e38f;

// The least stretching stiffness the kit is given: with none the fabric would fall apart.
constexpr float kClothLeastStretching = 1e-4f;

// Clamps to [0, 1] (or only below), reporting what was out of range.
float ClothClampUnit(float value, bool upper = true)
{
    if (value < 0.0f)
    {
        ErrorString("value must be greater than or equal to 0");
        return 0.0f;
    }
    // Callers whose setting has no top, the collision mass scale and the sleep threshold, switch
    // this half off.
    if (upper && value > 1.0f)
    {
        ErrorString("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}

KitVec3 ClothKit(const Vector3f& v) { return KitVec3{v.x, v.y, v.z}; }
Vector3f ClothVector(const KitVec3& v) { return Vector3f(v.x, v.y, v.z); }

// Position and rotation only; the root's scale is not part of a kit pose and is applied to the
// distances instead.
KitTransform ClothRootPose(Transform& root)
{
    Vector3f position;
    Quaternionf rotation;
    root.GetPositionAndRotation(position, rotation);
    return KitTransform{KitQuat{rotation.x, rotation.y, rotation.z, rotation.w}, ClothKit(position)};
}
} // namespace

Cloth::Cloth(int32_t instanceID) : m_InstanceID(instanceID), m_Vertices(kMemPhysics), m_Indices(kMemPhysics), m_Remap(kMemPhysics), m_Normals(kMemPhysics) {}

Cloth::~Cloth() { Release(); }

// Like the other setters, it stores the value even without a cloth, and ApplySettings hands it
// over once one exists. Bending and stretching share one kit call, so each of their setters has to
// send both.
void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = ClothClampUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setStretchConfig(m_BendingStiffness, std::max(m_StretchingStiffness, kClothLeastStretching));
}

void Cloth::SetStretchingStiffness(float value)
{
    // Unlike the other unit settings, 0 itself is reported here.
    if (value <= 0.0f)
    {
        ErrorString("value must be greater than 0");
        // Stored as 0; the kit keeps the least stiffness.
        value = 0.0f;
    }
    else if (value > 1.0f)
    {
        ErrorString("value must be smaller than or equal to 1");
        value = 1.0f;
    }
    m_StretchingStiffness = value;
    if (m_Cloth != nullptr)
        m_Cloth->setStretchConfig(m_BendingStiffness, std::max(m_StretchingStiffness, kClothLeastStretching));
}

void Cloth::ApplyTethers()
{
    // Tethers tie free particles to fixed ones, so with no fixed particle their stiffness is sent
    // as 0 even when the setting is on.
    if (m_Cloth != nullptr)
        m_Cloth->setTetherConfig(m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f);
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    ApplyTethers();
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    // The kit's flag has the opposite sense: true turns gravity off.
    if (m_Cloth != nullptr)
        m_Cloth->setGravityDisabled(!value);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClothClampUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setDampingCoefficient(KitVec3{m_Damping, m_Damping, m_Damping});
}

void Cloth::SetInertiaScale(float value)
{
    m_InertiaScale = value;
    if (m_Cloth != nullptr)
        m_Cloth->setInertiaScale(value);
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClothClampUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = ClothClampUnit(value, false);
    if (m_Cloth != nullptr)
        m_Cloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_Cloth != nullptr)
        m_Cloth->setSweptContact(value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_Cloth == nullptr)
        return;
    if (!value)
    {
        // A count of zero takes away the virtual particles set earlier.
        m_Cloth->setVirtualParticles(0, nullptr, nullptr, 0);
        return;
    }
    // One virtual particle per triangle, at its centre.
    const uint32_t triangles = static_cast<uint32_t>(m_Indices.size() / 3);
    // Four entries per triangle: its three particle indices, then the index of the weight set.
    // Triangle 2 fills entries 8 to 11 from indices 6 to 8.
    std::vector<uint32_t> records(static_cast<size_t>(triangles) * 4);
    for (uint32_t t = 0; t < triangles; ++t)
    {
        records[t * 4] = m_Indices[t * 3];
        records[t * 4 + 1] = m_Indices[t * 3 + 1];
        records[t * 4 + 2] = m_Indices[t * 3 + 2];
        records[t * 4 + 3] = 0;
    }
    // Equal thirds put the point at the triangle's centroid. All the records name set 0, so one
    // weight set serves them all.
    const KitVec3 weights{0.33333334f, 0.33333334f, 0.33333334f};
    m_Cloth->setVirtualParticles(triangles, records.data(), &weights, 1);
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    // The value is unsigned, so 0 is the one value to be turned away.
    if (value < 1)
    {
        ErrorString("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_Cloth != nullptr)
        m_Cloth->setSolverFrequency(static_cast<float>(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = ClothClampUnit(value, false);
    if (m_Cloth != nullptr)
        m_Cloth->setSleepLinearVelocity(m_SleepThreshold);
}

// Goes through the setters so that each value passes its clamp again on the way to the kit. The
// tethers need m_HasFixedParticles and the virtual particles need the final m_Indices, so
// Initialize calls this at its end.
void Cloth::ApplySettings()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetInertiaScale(m_InertiaScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

// Can be called repeatedly: with no cloth it just takes back the source's link. m_Source itself is
// kept, so UpdateFromSkinning can initialize again from it.
void Cloth::Release()
{
    if (m_Cloth != nullptr && GetKitPhysics() != nullptr)
    {
        // Fetched before the cloth goes, since the cloth is the only place the fabric is kept. It
        // is released after the cloth that uses it.
        KitClothFabric* fabric = m_Cloth->getFabric();
        m_Cloth->release();
        if (fabric != nullptr)
            fabric->release();
    }
    m_Cloth = nullptr;
    if (m_Source != nullptr)
        m_Source->SetClothLink(nullptr);
    m_ParticleCount = 0;
}

const Mesh* Cloth::StoredMesh() const
{
    // Looked up by id each time, so a mesh destroyed since then gives null instead of a dangling
    // pointer.
    return m_MeshInstanceID != 0 ? dynamic_cast<const Mesh*>(InstanceIDMapFind(m_MeshInstanceID)) : nullptr;
}

void Cloth::ComputeNormals(const dynamic_array<Vector3f>& positions, dynamic_array<Vector3f>& normals) const
{
    normals.resize_initialized(positions.size(), Vector3f(0.0f, 0.0f, 0.0f));
    // The loop below adds to these entries, so sums left from an earlier call have to be zero
    // first.
    std::fill(normals.begin(), normals.end(), Vector3f(0.0f, 0.0f, 0.0f));
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
    {
        const uint16_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        // Not normalised: larger triangles weigh more.
        const Vector3f n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3f& n : normals)
    {
        const float length = Magnitude(n);
        // Particles with no triangle, or with triangles of almost no area, get a zero normal
        // instead of a division by a length near zero.
        n = length > 1e-5f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
}

namespace
{
// The source keeps an id and resolves it for each use, so a renderer destroyed in the meantime
// shows up as null.
SkinnedMeshRenderer* ClothSourceRenderer(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<SkinnedMeshRenderer*>(InstanceIDMapFind(instanceID)) : nullptr;
}
} // namespace

Mesh* SkinnedMeshClothSource::GetClothMesh()
{
    SkinnedMeshRenderer* renderer = ClothSourceRenderer(m_RendererInstanceID);
    return renderer != nullptr ? renderer->GetMesh() : nullptr;
}

Transform* SkinnedMeshClothSource::GetClothRoot()
{
    SkinnedMeshRenderer* renderer = ClothSourceRenderer(m_RendererInstanceID);
    return renderer != nullptr ? renderer->GetRootBoneTransform() : nullptr;
}

// The renderer is handed a pointer to the cloth's bounds along with the cloth, so the link must be
// cleared before the cloth goes away, which Release does.
void SkinnedMeshClothSource::SetClothLink(Cloth* cloth)
{
    if (SkinnedMeshRenderer* renderer = ClothSourceRenderer(m_RendererInstanceID))
        renderer->SetCloth(cloth, cloth != nullptr ? &cloth->GetBounds() : nullptr);
}

void Cloth::Initialize(GameObject& gameObject)
{
    Component* found = gameObject.FindComponentOfClass(ClassIDs::SkinnedMeshRenderer);
    if (found == nullptr)
    {
        // The null source makes the other overload release the old cloth and log the missing
        // renderer.
        Initialize(static_cast<ClothSkinSource*>(nullptr));
        return;
    }
    // The source is replaced only when the object has a different renderer than before; otherwise
    // the same one is used again.
    if (m_RendererSource == nullptr || m_RendererSource->GetRendererInstanceID() != found->GetInstanceID())
    {
        // The old source lets go of its renderer before it goes.
        Release();
        // m_Source may point to the object that the next line destroys. Left set, it would be used
        // by the Release at the start of the other Initialize.
        m_Source = nullptr;
        m_RendererSource = std::make_unique<SkinnedMeshClothSource>(found->GetInstanceID());
    }
    Initialize(m_RendererSource.get());
}

// Each early return leaves m_Cloth null, and the updates then do nothing. The source stays linked
// even after a failure, so that a later change of mesh can start the cloth.
void Cloth::Initialize(ClothSkinSource* source)
{
    Release();
    if (source == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", m_InstanceID);
        return;
    }
    m_Source = source;
    source->SetClothLink(this);
    Mesh* mesh = source->GetClothMesh();
    Transform* root = source->GetClothRoot();
    if (mesh == nullptr || root == nullptr)
        return;
    m_RootPosition = root->GetPosition();
    // The coefficients were made for the stored mesh: they go when that mesh is still loaded and is not
    // the one given now, or has changed its vertex count; a stored mesh since destroyed leaves them.
    const Mesh* stored = StoredMesh();
    if (stored != nullptr && (stored != mesh || mesh->GetVertexCount() != m_VertexCount))
        m_Coefficients.clear();
    // UpdateFromSkinning compares against this id and the vertex count to notice that the mesh was
    // exchanged.
    m_MeshInstanceID = mesh->GetInstanceID();
    if (!ExtractCollisionData(*mesh, m_Vertices, m_Indices, m_Remap))
    {
        ErrorStringObject("Cannot initialize Cloth: Unable to extract collision mesh", m_InstanceID);
        return;
    }
    // Particles and mesh vertices are counted apart: m_Remap has one entry per mesh vertex, and
    // several can name the same particle. Six vertices of a quad cut along its diagonal may share
    // four particles.
    m_ParticleCount = static_cast<uint32_t>(m_Vertices.size());
    m_VertexCount = static_cast<uint32_t>(m_Remap.size());
    for (size_t t = 0; t + 2 < m_Indices.size();)
    {
        const uint16_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        // Welding can fold a triangle onto an edge or a point. After a removal t does not advance,
        // because the triangle moved into its place is untested. With nine indices and a bad first
        // triangle, indices 6 to 8 move to 0 to 2, the size becomes 6 and t stays 0.
        if (a == b || b == c || a == c)
        {
            // Overwritten by the last triangle; the list shrinks.
            const size_t last = m_Indices.size() - 3;
            m_Indices[t] = m_Indices[last];
            m_Indices[t + 1] = m_Indices[last + 1];
            m_Indices[t + 2] = m_Indices[last + 2];
            m_Indices.resize_uninitialized(last);
            continue;
        }
        t += 3;
    }
    ComputeNormals(m_Vertices, m_Normals);
    m_Scene = GetOrCreateClothScene();
    KitPhysics* physics = GetKitPhysics();
    if (m_Scene == nullptr || physics == nullptr)
        return;
    const KitVec3 gravity = m_Scene->getGravity();
    const Quaternionf rootRotation = root->GetRotation();
    const Vector3f gravityDirection = RotateVectorByQuat(Conjugate(rootRotation), ClothVector(gravity));
    // Coefficients that survived keep their values; missing ones are filled in as unconstrained,
    // so each particle has an entry from here on.
    m_Coefficients.resize(m_ParticleCount, Coefficient{kClothUnconstrained, kClothUnconstrained});
    const Matrix3x3f rotationScale = root->GetWorldRotationAndScale();
    std::vector<KitClothParticle> particles(m_ParticleCount);
    m_HasFixedParticles = false;
    bool anyFree = false;
    for (uint32_t i = 0; i < m_ParticleCount; ++i)
    {
        const Vector3f p = rotationScale.MultiplyVector3(m_Vertices[i]);
        // A maximum distance of 0 pins the particle to its skinned position. It goes to the kit
        // with 0 as its second value, a free one with 1.
        const bool free = m_Coefficients[i].maxDistance > 0.0f;
        particles[i] = KitClothParticle{ClothKit(p), free ? 1.0f : 0.0f};
        m_HasFixedParticles = m_HasFixedParticles || !free;
        anyFree = anyFree || free;
    }
    // Also reached when the mesh gives no particles at all, since no free one was found.
    if (!anyFree)
    {
        ReportMessage("All cloth particles are fixed so the Cloth component is not initialized", 0, "", __LINE__, kLogModeInfo, m_InstanceID);
        return;
    }
    KitClothMeshDesc desc;
    desc.points = particles.data();
    desc.pointCount = m_ParticleCount;
    // The points are read straight out of the particle array, so the stride has to step over the
    // value stored after each position.
    desc.pointStride = sizeof(KitClothParticle);
    desc.triangles = m_Indices.data();
    desc.triangleCount = static_cast<uint32_t>(m_Indices.size() / 3);
    // Bytes per triangle: three 16-bit indices.
    desc.triangleStride = 6;
    KitClothFabric* fabric = physics->createClothFabric(desc, ClothKit(gravityDirection), true);
    if (fabric == nullptr)
    {
        // The message names this system's own physics kit: naming another library's fabric type would
        // point the reader at a library the player does not contain.
        ErrorStringObject("Cannot initialize Cloth: Could not create the kit's cloth fabric", m_InstanceID);
        return;
    }
    m_Cloth = physics->createCloth(kKitIdentityTransform, *fabric, particles.data());
    if (m_Cloth == nullptr)
    {
        // Release finds a fabric through its cloth. With no cloth made, this one has to be let go
        // here.
        fabric->release();
        return;
    }
    SetupCollisionShapes();
    m_Cloth->userData = this;
    m_Scene->addActor(*m_Cloth);
    // Buffers from before this cloth are forgotten, so ReadBack writes nothing until
    // UpdateFromSkinning supplies new ones.
    m_OutVertices = nullptr;
    m_OutNormals = nullptr;
    UpdateBounds();
    ApplySettings();
}

void Cloth::SetupCollisionShapes()
{
    m_UsedSpheres.clear();
    m_CapsuleIndices.clear();
    // Gives a sphere one place however many pairs use it. The pairs (A, B) and (B, C) yield the
    // spheres A, B, C and the capsules (0, 1) and (1, 2).
    auto indexOf = [&](const SphereCollider* sphere) {
        const auto found = std::find(m_UsedSpheres.begin(), m_UsedSpheres.end(), sphere);
        if (found != m_UsedSpheres.end())
            return static_cast<uint32_t>(found - m_UsedSpheres.begin());
        m_UsedSpheres.push_back(sphere);
        return static_cast<uint32_t>(m_UsedSpheres.size() - 1);
    };
    for (const auto& [firstID, secondID] : m_SpherePairs)
    {
        const auto* first = dynamic_cast<SphereCollider*>(ResolvePPtr(firstID));
        const auto* second = dynamic_cast<SphereCollider*>(ResolvePPtr(secondID));
        // The 0 is a filler, used by no capsule, because both spheres must be present below.
        const uint32_t a = first != nullptr ? indexOf(first) : 0;
        const uint32_t b = second != nullptr ? indexOf(second) : 0;
        // A pair with one sphere missing, or with the same sphere twice, collides as a single
        // sphere without a capsule.
        if (first != nullptr && second != nullptr && first != second)
            m_CapsuleIndices.emplace_back(a, b);
    }
    // Each capsule collider that resolves adds the next two spheres and the capsule between them, in
    // the order UpdateCollisionSpheres gives them their places.
    uint32_t next = static_cast<uint32_t>(m_UsedSpheres.size());
    // With three spheres in use, the first capsule collider takes places 3 and 4, the second 5 and
    // 6.
    for (int32_t id : m_CapsuleColliders)
        if (dynamic_cast<CapsuleCollider*>(ResolvePPtr(id)) != nullptr)
        {
            m_CapsuleIndices.emplace_back(next, next + 1);
            next += 2;
        }
    UpdateCollisionSpheres();
    if (m_Cloth == nullptr)
        return;
    // The spheres go in first because the capsules refer to them by index.
    m_Cloth->setCollisionSpheres(m_CollisionSpheres.data(), static_cast<uint32_t>(m_CollisionSpheres.size()));
    for (const auto& [a, b] : m_CapsuleIndices)
        m_Cloth->addCollisionCapsule(a, b);
}

// Rebuilds the list in the root's space without its scale, so the colliders' scaled radii can be
// used unchanged. The order, used spheres first and then two per capsule, has to match the indices
// made in SetupCollisionShapes. Without a root the list stays empty.
void Cloth::UpdateCollisionSpheres()
{
    m_CollisionSpheres.clear();
    Transform* root = m_Source != nullptr ? m_Source->GetClothRoot() : nullptr;
    if (root == nullptr)
        return;
    const Matrix4x4f toCloth = root->GetWorldToLocalMatrixNoScale();
    for (const SphereCollider* sphere : m_UsedSpheres)
        m_CollisionSpheres.push_back(KitClothSphere{ClothKit(toCloth.MultiplyPoint3(sphere->GetWorldCenter())), sphere->ComputeRadius()});
    for (int32_t id : m_CapsuleColliders)
    {
        const auto* capsule = dynamic_cast<CapsuleCollider*>(ResolvePPtr(id));
        if (capsule == nullptr)
            continue;
        float radius, length;
        capsule->ComputeDimensions(radius, length);
        const Matrix4x4f world = capsule->GetWorldMatrix();
        // The capsule's axis is x in its own pose, and the cap centres lie half a cylinder length
        // to each side: a length of 1.4 gives 0.7 and -0.7.
        for (float end : {length * 0.5f, -length * 0.5f})
            m_CollisionSpheres.push_back(KitClothSphere{ClothKit(toCloth.MultiplyPoint3(world.MultiplyPoint3(Vector3f(end, 0.0f, 0.0f)))), radius});
    }
}

// Reads the skinned vertices in place and later has ReadBack write over the same memory. The
// stride is in bytes and serves both positions and normals.
void Cloth::UpdateFromSkinning(float* vertices, float* normals, size_t stride)
{
    if (m_Source == nullptr)
        return;
    Mesh* mesh = m_Source->GetClothMesh();
    // A missing mesh counts as id 0. After a change the cloth is made anew, which can also fail,
    // so the cloth is tested again below.
    if ((mesh != nullptr ? mesh->GetInstanceID() : 0) != m_MeshInstanceID || (mesh != nullptr && mesh->GetVertexCount() != m_VertexCount))
        Initialize(m_Source);
    Transform* root = m_Source->GetClothRoot();
    if (m_Cloth == nullptr || root == nullptr || vertices == nullptr)
        return;
    const KitTransform rootPose = ClothRootPose(*root);
    m_Cloth->setTargetPose(rootPose);
    // With a stride of 24 bytes, vertex 2 starts at byte 48.
    auto skinned = [&](uint32_t vertex) {
        const float* p = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(vertices) + stride * vertex);
        return Vector3f(p[0], p[1], p[2]);
    };
    // Puts the particles straight onto the skinned pose instead of having the solver pull them
    // there. Outside play mode this happens on each update, so the cloth follows the skinning.
    if (m_Teleport || !IsInPlayMode())
    {
        m_Teleport = false;
        KitClothParticle* particles = m_Cloth->lockParticleData();
        // Only the positions change; each particle keeps its fixed or free value. Where vertices
        // share a particle, the last one written counts.
        for (uint32_t v = 0; v < m_VertexCount && v < m_Remap.size(); ++v)
            particles[m_Remap[v]].pos = ClothKit(skinned(v));
        // Copied while the lock is held, because the locked data is not to be read after
        // unlocking.
        std::vector<KitClothParticle> copy(particles, particles + m_ParticleCount);
        m_Cloth->unlockParticleData();
        m_Cloth->setParticles(copy.data(), copy.data());
        m_Cloth->setGlobalPose(rootPose);
        m_Cloth->clearInterpolation();
    }
    const Vector3f scale = root->GetLossyWorldScale();
    // Limits are radii of spheres, so one factor has to stand for all three axes. Scale (1, 2, 3)
    // gives 2, and a limit of 0.5 becomes 1.
    const float averageScale = (scale.x + scale.y + scale.z) / 3.0f;
    std::vector<KitClothSphere> motion(m_ParticleCount, KitClothSphere{KitVec3{0, 0, 0}, kClothUnconstrained});
    bool anyFinite = false;
    for (uint32_t v = 0; v < m_VertexCount && v < m_Remap.size(); ++v)
    {
        const uint16_t particle = m_Remap[v];
        const float distance = m_Coefficients[particle].maxDistance;
        motion[particle].pos = ClothKit(skinned(v));
        // The no-limit value is passed on unscaled: multiplied by a scale above 1 it would
        // overflow to infinity.
        motion[particle].radius = distance < kClothUnconstrained ? distance * averageScale : kClothUnconstrained;
        anyFinite = anyFinite || distance < kClothUnconstrained;
    }
    // With a blend weight other than 1 the constraints are needed even if none limits anything,
    // because ReadBack takes the skinned positions from them.
    if (anyFinite || m_BlendWeight != 1.0f)
        m_Cloth->setMotionConstraints(motion.data());
    else if (m_Cloth->getNbMotionConstraints() > 0)
        m_Cloth->setMotionConstraints(nullptr);
    if (normals != nullptr)
    {
        // The length of the half diagonal of the mesh's bounds, used as the largest sensible
        // sphere size for this mesh.
        const float gauge = Magnitude(mesh->GetBounds().extent);
        std::vector<KitClothSphere> separation(m_ParticleCount);
        bool anySeparation = false;
        for (uint32_t v = 0; v < m_VertexCount && v < m_Remap.size(); ++v)
        {
            const uint16_t particle = m_Remap[v];
            const float* n = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(normals) + stride * v);
            // An unconstrained distance doubles to infinity, and the gauge is then the smaller
            // one, so c stays finite.
            const float c = std::min(gauge, 2.0f * m_Coefficients[particle].maxDistance);
            // With a maximum distance of 0.1, a collision sphere distance of 0.05 and a larger
            // gauge, c is 0.2 and b is 0.25. At scale 1 the sphere's surface then lies 0.05 behind
            // the skinned position, which is how far the particle may sink in.
            const float b = m_Coefficients[particle].collisionSphereDistance + c;
            const bool finite = std::isfinite(b) && b < kClothUnconstrained;
            // The sphere sits b back along the normal, so an unconstrained particle's lies out of its
            // reach. An infinite b goes in as the largest float: a zero normal component times infinity
            // would put a NaN into the centre and from there into the particle.
            const float reach = std::isfinite(b) ? b : kClothUnconstrained;
            separation[particle].pos = ClothKit(ClothVector(motion[particle].pos) - Vector3f(n[0], n[1], n[2]) * reach);
            separation[particle].radius = finite ? c * averageScale : c;
            anySeparation = anySeparation || finite;
        }
        // As with the motion constraints, sets left over from an earlier update are removed once
        // nothing is limited.
        if (anySeparation)
            m_Cloth->setSeparationConstraints(separation.data());
        else if (m_Cloth->getNbSeparationConstraints() > 0)
            m_Cloth->setSeparationConstraints(nullptr);
    }
    // Only the addresses are kept, so the caller's buffers have to stay alive until ReadBack has
    // run.
    m_OutVertices = vertices;
    m_OutNormals = normals;
    m_OutStride = stride;
    // The colliders may have moved since the last update. The capsule pairs are not sent again, as
    // they refer to places in the list and not to positions.
    UpdateCollisionSpheres();
    if (!m_CollisionSpheres.empty())
        m_Cloth->setCollisionSpheres(m_CollisionSpheres.data(), static_cast<uint32_t>(m_CollisionSpheres.size()));
}

void Cloth::ReadBack()
{
    if (m_OutVertices == nullptr || m_Cloth == nullptr)
        return;
    // The output lives in the source's renderer: one that is gone (no mesh to give) has none.
    if (m_Source == nullptr || m_Source->GetClothMesh() == nullptr)
    {
        m_OutVertices = m_OutNormals = nullptr;
        return;
    }
    const KitClothParticle* particles = m_Cloth->lockParticleData();
    std::vector<KitClothSphere> constraints;
    // A weight of 1 shows the pure simulation, so nothing needs to be read for it. The blend also
    // needs constraints in the kit, as their centres are the skinned positions.
    const bool blend = m_BlendWeight != 1.0f && m_Cloth->getNbMotionConstraints() > 0;
    if (blend)
    {
        constraints.resize(m_Cloth->getNbMotionConstraints());
        m_Cloth->getMotionConstraints(constraints.data());
    }
    for (uint32_t i = 0; i < m_ParticleCount && i < m_Vertices.size(); ++i)
    {
        Vector3f p = ClothVector(particles[i].pos);
        // With weight 0.25, a simulated height of 2 and a skinned height of 4 give 0.5 + 3 = 3.5.
        if (blend && i < constraints.size())
            p = p * m_BlendWeight + ClothVector(constraints[i].pos) * (1.0f - m_BlendWeight);
        // Overwrites the mesh positions that Initialize extracted; a new Initialize extracts them
        // again.
        m_Vertices[i] = p;
    }
    // Vertices that share a particle receive the same position, so seams in the mesh stay closed.
    for (uint32_t v = 0; v < m_VertexCount && v < m_Remap.size(); ++v)
    {
        float* out = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(m_OutVertices) + m_OutStride * v);
        const Vector3f& p = m_Vertices[m_Remap[v]];
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    }
    if (m_OutNormals != nullptr)
    {
        // Taken from the blended positions and over shared particles, so the shading is smooth
        // across seams as well.
        ComputeNormals(m_Vertices, m_Normals);
        for (uint32_t v = 0; v < m_VertexCount && v < m_Remap.size(); ++v)
        {
            float* out = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(m_OutNormals) + m_OutStride * v);
            const Vector3f& n = m_Normals[m_Remap[v]];
            out[0] = n.x;
            out[1] = n.y;
            out[2] = n.z;
        }
    }
    m_Cloth->unlockParticleData();
    UpdateBounds();
}

void Cloth::UpdateBounds()
{
    if (m_Cloth == nullptr)
        return;
    const KitBounds bounds = m_Cloth->getWorldBounds(1.0f);
    const Vector3f minimum = ClothVector(bounds.minimum), maximum = ClothVector(bounds.maximum);
    // Turns the two corners into centre and half size: a minimum of -1 and a maximum of 3 give 1
    // and 2 on that axis.
    m_Bounds = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}
