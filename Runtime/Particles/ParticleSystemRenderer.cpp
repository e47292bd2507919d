/*
 * Connects the particle renderer to its scene, its meshes and the systems it draws. After loading,
 * the serialized mesh references are resolved into a cache of raw pointers, and links in the
 * meshes' user lists bring the deletion message back here so that those pointers are dropped in
 * time. Bounds given to SetLocalAABB are stored, marked dirty and picked up by the next transform
 * update. The static hierarchy functions recurse through one shared walk to count, measure and
 * copy the particles of a root system and its children. Counting has to come before copying,
 * because the copy fills a destination that is already sized.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleAppearance.h"
#include "Runtime/Particles/ParticleMeshAccess.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer, kConcreteClass, .initialize = &ParticleSystemRenderer::InitializeClass);

namespace
{
// Registered for this renderer class, which is what makes the cast of the receiver valid. The
// payload pointer is only compared with the cached pointers, never read through.
void ParticleRendererOnMeshDeleted(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(static_cast<const Mesh*>(data.pointer));
}

ParticleSystem* ParticleSystemOf(const GameObject& gameObject)
{
    return static_cast<ParticleSystem*>(gameObject.FindComponentOfClass(ClassIDs::ParticleSystem));
}

bool HasParticleRenderer(const GameObject& gameObject) { return gameObject.FindComponentOfClass(ClassIDs::ParticleSystemRenderer) != nullptr; }

// Calls visit for every child system the root's renderer draws, in walk order (depth first).
template<class Visit>
void ParticleWalkChildren(ParticleSystem& system, Visit visit)
{
    GameObject* owner = system.GetGameObjectPtr();
    Transform* transform = owner != nullptr ? QueryTransform(*owner) : nullptr;
    // A system without a game object or transform simply has no children to visit.
    if (transform == nullptr)
        return;
    // Only direct children are visited here; the depth comes from the visitors, which call the
    // walk again for the child they are given.
    for (Transform* child : transform->GetChildren())
    {
        if (child == nullptr || child->GetGameObjectPtr() == nullptr)
            continue;
        ParticleSystem* childSystem = ParticleSystemOf(child->GetGameObject());
        // A child without a particle system ends its branch: systems further down below it are not
        // reached.
        if (childSystem == nullptr)
            continue;
        visit(*childSystem);
    }
}
} // namespace

// There is one link per mesh entry, and each names this renderer as its owner. RebuildMeshCache
// relies on that owner to recognise a mesh it has already joined.
ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererType, label, mode),
      m_MeshUserLinks{ReferrerNode(this), ReferrerNode(this), ReferrerNode(this), ReferrerNode(this)},
      m_MeshTriangles{dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                      dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)}
{
    ResetDrawingSettings();
    // Renderable only once its game object has a particle system (UpdateSceneRegistration).
    SetOwnerVisible(false);
}

// The links are members of this object, so one left in a mesh's user list would refer to freed
// memory.
ParticleSystemRenderer::~ParticleSystemRenderer()
{
    for (ReferrerNode& link : m_MeshUserLinks)
        link.Clear();
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterClassMessageHandler(kClassID, EngineMessages::OnDidModifyMeshDelete, &ParticleRendererOnMeshDeleted, ClassIDs::Mesh);
}

void ParticleSystemRenderer::ResetDrawingSettings()
{
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    // Instance ID 0 means no mesh; RebuildMeshCache skips such a reference without trying to
    // resolve it.
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh.SetInstanceID(0);
    m_LocalBounds = AABBZero;
}

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    // The four references are stored as separate fields, and the first has no number in its name.
    // The local bounds are not stored, since the particle system supplies them again.
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}
IMPLEMENT_TRANSFER_PASSES(ParticleSystemRenderer)

void ParticleSystemRenderer::ReleaseBeforeDestroy()
{
    // The renderer leaves the meshes' user lists before the base class releases its part. The
    // destructor clears the links again, which covers an object destroyed without this call.
    for (ReferrerNode& link : m_MeshUserLinks)
        link.Clear();
    Super::ReleaseBeforeDestroy();
}

void ParticleSystemRenderer::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The cached pointers, triangles and links are not serialized, so they are built from the
    // references once those have been loaded.
    RebuildMeshCache();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also catches NaN, for which every comparison is false: -2 and NaN
    // both become 0.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    m_NormalDirection = std::clamp(m_NormalDirection, 0.0f, 1.0f);
    // A NaN passes the clamp unchanged and would make every normal NaN: it takes the default instead.
    if (!(m_NormalDirection == m_NormalDirection))
        m_NormalDirection = 1.0f;
}

void ParticleSystemRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetDrawingSettings();
}

void ParticleSystemRenderer::BecameVisible()
{
    Super::BecameVisible();
    // The system hears of visibility through its renderer; without a game object or a system on it
    // there is nothing to notify.
    if (GetGameObjectPtr() != nullptr)
        if (ParticleSystem* system = ParticleSystemOf(GetGameObject()))
            system->OnBecameVisible();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    if (GetGameObjectPtr() != nullptr)
        if (ParticleSystem* system = ParticleSystemOf(GetGameObject()))
            system->OnBecameInvisible();
}

// Nothing is measured here: the box is the one last passed to SetLocalAABB, or the zero box before
// that.
void ParticleSystemRenderer::UpdateLocalAABB() { m_TransformInfo.localAABB = m_LocalBounds; }

void ParticleSystemRenderer::UpdateTransformInfo()
{
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? QueryTransform(*owner) : nullptr;
    if (m_TransformDirty != 0)
    {
        // The matrix leaves the scale out because the local bounds are kept in a frame without
        // scale. With a scale of 2, a box of half-size 3 would otherwise grow to 6.
        m_TransformInfo.worldMatrix = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
        m_TransformInfo.transformType = 0;
    }
    // The local box must be current before the next step turns it into the world box, which is
    // recomputed on each call whether or not a flag is set.
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// Without a particle system on the game object the visibility is not raised here and the base
// class runs at once. With one, the first pass raises it and a later pass, finding it already
// raised, reaches the base class.
void ParticleSystemRenderer::UpdateSceneRegistration()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && ParticleSystemOf(*owner) != nullptr)
    {
        m_TransformDirty = 1;
        MarkBoundsDirty();
        if (!GetOwnerVisible())
        {
            // Queues the renderer again; its registration follows in the same flush.
            SetOwnerVisible(true);
            return;
        }
    }
    Renderer::UpdateSceneRegistration();
}

void ParticleSystemRenderer::SetLocalAABB(const AABB& bounds)
{
    m_LocalBounds = bounds;
    MarkBoundsDirty();
}

// Computed from the transform as it is now and not from the stored transform info, so the result
// does not depend on a pending update. Without a transform the local bounds are returned
// unchanged.
AABB ParticleSystemRenderer::GetWorldAABB() const
{
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? QueryTransform(*owner) : nullptr;
    if (transform == nullptr)
        return m_LocalBounds;
    AABB world;
    TransformAABBByRotation(m_LocalBounds, transform->GetPosition(), transform->GetRotation(), world);
    return world;
}

// ---- meshes ----

void ParticleSystemRenderer::RebuildMeshCache()
{
    // Every entry and link is cleared before the first mesh is entered, not entry by entry: a mesh that
    // moved to an earlier entry would otherwise find this renderer's old link, later in the table, still
    // in its list of users, skip entering again, and then lose that link when its entry is cleared; the
    // renderer would miss the mesh's deletion and keep a dangling pointer to it.
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        m_CachedMeshes[j] = nullptr;
        m_MeshUserLinks[j].Clear();
    }
    // k counts the usable meshes and j the references. If the first and third references are
    // usable and the second has two submeshes, the cache becomes first, third, null, null.
    int k = 0;
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        const int32_t id = m_Meshes[j].GetInstanceID();
        // The dynamic cast turns a reference to an object of another type into null, so it is
        // skipped like a missing mesh.
        Mesh* mesh = id != 0 ? dynamic_cast<Mesh*>(ResolvePPtr(id)) : nullptr;
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
        {
            // k never exceeds j, so entry j has not been filled in this pass and no packed
            // triangles are lost.
            m_MeshTriangles[j].clear();
            continue;
        }
        m_CachedMeshes[k] = mesh;
        GetParticleMeshTriangles(*mesh, m_MeshTriangles[k]);
        bool linked = false;
        const ReferrerList& users = mesh->GetUsers();
        // The same mesh may stand in several references. It then fills several entries but is
        // joined only once, through the link of its first entry.
        for (int32_t u = 0; u < users.GetCount() && !linked; ++u)
            linked = users.GetTargetOwner(u) == this;
        if (!linked)
            mesh->AddUser(m_MeshUserLinks[k]);
        ++k;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    // The loop does not stop at the first match, because one mesh can occupy several entries. The
    // remaining entries are not packed again, so a null can stand in front of a usable mesh until
    // the next rebuild.
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        if (m_CachedMeshes[j] != nullptr && m_CachedMeshes[j] == mesh)
        {
            m_CachedMeshes[j] = nullptr;
            m_MeshUserLinks[j].Clear();
        }
    }
}

// ---- the particle hierarchy ----

size_t ParticleSystemRenderer::CountHierarchyParticles(ParticleSystem& system, bool isRoot)
{
    GameObject* owner = system.GetGameObjectPtr();
    // The root is exempt from the renderer test, since it has the renderer that is drawing. A
    // child with its own renderer is left out with everything below it: a root with 10 particles,
    // a plain child with 5 and a child with a renderer and 7 give 15.
    if (owner == nullptr || (!isRoot && HasParticleRenderer(*owner)))
        return 0;
    size_t count = system.GetParticleCount();
    ParticleWalkChildren(system, [&](ParticleSystem& child) { count += CountHierarchyParticles(child, false); });
    return count;
}

void ParticleSystemRenderer::EnableHierarchyRotationAxes(ParticleSystem& system, bool isRoot)
{
    GameObject* owner = system.GetGameObjectPtr();
    if (owner == nullptr || (!isRoot && HasParticleRenderer(*owner)))
        return;
    // Live and pending particles are switched together, so neither buffer is left without the axis
    // array.
    system.GetParticles().EnableAxisOfRotation();
    system.GetPendingParticles().EnableAxisOfRotation();
    ParticleWalkChildren(system, [&](ParticleSystem& child) { EnableHierarchyRotationAxes(child, false); });
}

// Merges the hierarchy's boxes into minMax. If the root has no game object, minMax stays as the
// caller passed it.
void ParticleSystemRenderer::ComputeHierarchyBounds(ParticleSystem& system, AABBMinMax& minMax, bool isRoot,
                                                    const ParticleSystemRenderer& drawing)
{
    GameObject* owner = system.GetGameObjectPtr();
    if (owner == nullptr || (!isRoot && HasParticleRenderer(*owner)))
        return;
    const ParticleSystemRunState& rs = system.GetRunState();
    // The box is built from centre and half-size: a minimum of -1 and a maximum of 3 on one axis
    // give centre 1 and half-size 2.
    AABB box((rs.boundsMin + rs.boundsMax) * 0.5f, (rs.boundsMax - rs.boundsMin) * 0.5f);
    // The bounds of a system simulated in world space are brought into the drawing renderer's
    // frame, which uses position and rotation only.
    if (!system.GetSettings().moveWithTransform)
    {
        GameObject* drawingOwner = drawing.GetGameObjectPtr();
        if (Transform* transform = drawingOwner != nullptr ? QueryTransform(*drawingOwner) : nullptr)
        {
            AABB local;
            InverseTransformAABBByRotation(box, transform->GetPosition(), transform->GetRotation(), local);
            box = local;
        }
    }
    // The root assigns the result instead of extending it, so an earlier value of minMax cannot
    // widen the bounds. It therefore has to run before its children.
    if (isRoot)
        minMax = AABBMinMax(box.GetMin(), box.GetMax());
    else
    {
        minMax.Encapsulate(box.GetMin());
        minMax.Encapsulate(box.GetMax());
    }
    ParticleWalkChildren(system, [&](ParticleSystem& child) { ComputeHierarchyBounds(child, minMax, false, drawing); });
}

void ParticleSystemRenderer::GatherHierarchyParticles(size_t& offset, ParticleBuffer& destination, ParticleAppearance& appearance,
                                                      ParticleSystem& system, bool isRoot, bool copyAxes)
{
    GameObject* owner = system.GetGameObjectPtr();
    if (owner == nullptr || (!isRoot && HasParticleRenderer(*owner)))
        return;
    const ParticleBuffer& source = system.GetParticles();
    const size_t c = source.Count();
    // A system that does not fit is skipped whole, together with its children, and offset stays
    // where it was.
    if (offset + c > destination.Count())
        return;
    destination.AppendRange(source, offset, copyAxes, false);
    // Particles in local space are moved to world space so that all systems share one space in the
    // destination. Positions take the translation; velocities and axes only the 3x3 part.
    if (system.GetSettings().moveWithTransform)
    {
        Transform* transform = QueryTransform(*owner);
        const Matrix4x4f m = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
        for (size_t i = offset; i < offset + c; ++i)
        {
            destination.position[i] = m.MultiplyPoint3(destination.position[i]);
            destination.velocity[i] = m.MultiplyVector3(destination.velocity[i]);
            destination.animatedVelocity[i] = m.MultiplyVector3(destination.animatedVelocity[i]);
            if (destination.usesAxisOfRotation)
                destination.axisOfRotation[i] = m.MultiplyVector3(destination.axisOfRotation[i]);
        }
    }
    // The particles were copied to [offset, offset + c): the appearance is read from there.
    system.UpdateAppearance(destination, appearance, offset, offset + c);
    // Advanced before the walk so that children land behind their parent: with 10 root particles
    // and 5 in a child, the child fills [10, 15).
    offset += c;
    ParticleWalkChildren(system, [&](ParticleSystem& child) {
        GatherHierarchyParticles(offset, destination, appearance, child, false, copyAxes);
    });
}
