#include "NavMeshTestSupport.h"

#include <utility>

#include "Runtime/Navigation/NavAllocHooks.h"

size_t NavRefusingHooks::s_RefusedSize = 0;
bool NavRefusingHooks::s_Armed = false;
int NavRefusingHooks::s_Refusals = 0;
int NavRefusingHooks::s_Allowed = 0;

namespace
{
NavAllocHooks g_NavTestSavedHooks;

// Decides one request and updates the counters. Unarmed calls and other sizes leave before the
// allowance is touched. With refused size 36 and allowed 1, a 40-byte request passes, the first
// 36-byte one passes and brings s_Allowed to 0, and the next 36-byte one is refused and counted.
bool NavTestRefuses(size_t size)
{
    if (!NavRefusingHooks::s_Armed || (NavRefusingHooks::s_RefusedSize != 0 && size != NavRefusingHooks::s_RefusedSize))
        return false;
    if (NavRefusingHooks::s_Allowed > 0)
    {
        --NavRefusingHooks::s_Allowed;
        return false;
    }
    ++NavRefusingHooks::s_Refusals;
    return true;
}

void* NavTestRefusingAllocate(size_t size) { return NavTestRefuses(size) ? nullptr : g_NavTestSavedHooks.allocate(size); }

void* NavTestRefusingReallocate(void* pointer, size_t size)
{
    // A refusal returns before the saved function is called, so the old block stays valid and
    // still belongs to the caller.
    return NavTestRefuses(size) ? nullptr : g_NavTestSavedHooks.reallocate(pointer, size);
}
} // namespace

NavRefusingHooks::NavRefusingHooks(size_t refusedSize, int allowed)
{
    // Saved before the swap below: the refusing functions forward to this copy and would call
    // themselves if it held them.
    g_NavTestSavedHooks = GetNavAllocHooks();
    s_RefusedSize = refusedSize;
    s_Allowed = allowed;
    s_Armed = true;
    s_Refusals = 0;
    SetNavAllocHooks({&NavTestRefusingAllocate, &NavTestRefusingReallocate, g_NavTestSavedHooks.free});
}

NavRefusingHooks::~NavRefusingHooks()
{
    s_Armed = false;
    SetNavAllocHooks(g_NavTestSavedHooks);
}

NavTestMesh::NavTestMesh() : mesh(dtNavMesh::Create())
{
    const dtMeshParams params = {10.0f, 0.0f, 1.0f, 1.0f, 0.5f};
    mesh->init(params);
}

// The body runs before m_Blocks is destroyed, so the tile bytes outlive the mesh that was given
// pointers to them.
NavTestMesh::~NavTestMesh() { dtNavMesh::Destroy(mesh); }

dtResultCode NavTestMesh::Add(const NavTileSpec& spec, uint32_t surfaceId, dtPolyHandle* outTileRef)
{
    return AddBlock(BuildNavTile(spec), surfaceId, outTileRef);
}

dtResultCode NavTestMesh::AddBlock(std::vector<uint8_t> block, uint32_t surfaceId, dtPolyHandle* outTileRef)
{
    // Stored first because addTile gets a raw pointer; push_back on a deque leaves the earlier
    // blocks in place. A refused block is kept too.
    m_Blocks.push_back(std::move(block));
    std::vector<uint8_t>& stored = m_Blocks.back();
    return mesh->addTile(stored.data(), static_cast<int32_t>(stored.size()), 0, surfaceId, outTileRef);
}

dtPolyHandle NavTestMesh::PolyAt(int32_t x, int32_t y, const NavTileSpec& spec, int column, int row, uint32_t surfaceId) const
{
    const dtTileEntry* tiles[kNavMaxTilesPerCell];
    const int count = mesh->getTilesAt(x, y, tiles, kNavMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
    {
        // Tiles of several surfaces can share a cell, so the surface picks one. The polygon index
        // fills the low bits of the tile reference; it comes from spec alone, so spec must be the
        // one the tile was built from.
        if (tiles[i]->surfaceId == surfaceId)
            return mesh->getTileRef(tiles[i]) | static_cast<dtPolyHandle>(NavTilePolyIndex(spec, column, row));
    }
    return 0;
}

std::vector<dtPolyHandle> NavTestMesh::LinkTargets(dtPolyHandle ref) const
{
    std::vector<dtPolyHandle> targets;
    for (int32_t i = mesh->getLinkList(ref); i != -1; i = mesh->getLink(i).next)
        targets.push_back(mesh->getLink(i).target);
    return targets;
}

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Tests/Support/ObjectModelFixture.h"

QUARN_IMPLEMENT_OBJECT_CLASS(TestNavMeshSettings, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(TestNavMeshBakeData, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Renderer, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(TestNavMeshObstacle, kConcreteClass);

void RegisterNativeClass_NavMeshAreas();
void RegisterNativeClass_NavMeshAgent();

namespace
{
void NavTestRendererBounds(Component& renderer, AABB& localBounds, Matrix4x4f& localToWorld)
{
    const Renderer& stand = static_cast<const Renderer&>(renderer);
    localBounds = AABB(stand.boundsCenter, stand.boundsExtent);
    // Without a game object or transform the matrix is the identity, so the local bounds then
    // count as world bounds.
    Transform* transform = renderer.GetGameObjectPtr() != nullptr ? QueryTransform(*renderer.GetGameObjectPtr()) : nullptr;
    localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}
const RendererBoundsAccess kNavTestRendererAccess{&NavTestRendererBounds};
} // namespace

void EnsureNavigationObjectModel()
{
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_LevelGameManager,
                            &RegisterNativeClass_TagManager, &RegisterNativeClass_GameObject, &RegisterNativeClass_Component,
                            &RegisterNativeClass_Transform, &RegisterNativeClass_Behaviour, &RegisterNativeClass_NavMeshAreas,
                            &RegisterNativeClass_TestNavMeshSettings, &RegisterNativeClass_TestNavMeshBakeData,
                            &RegisterNativeClass_NavMeshAgent, &RegisterNativeClass_Renderer,
                            &RegisterNativeClass_TestNavMeshObstacle});
    SetRendererBoundsAccess(&kNavTestRendererAccess);
}

NavMeshBakeData MakeBakeData(const std::vector<NavTileSpec>& tiles)
{
    NavMeshBakeData data;
    for (const NavTileSpec& spec : tiles)
        data.tiles.push_back(BuildNavTile(spec));
    // The same values as in NavTestMesh's parameters; change both together. An empty list gives
    // these settings with no tiles.
    data.tileSize = 10.0f;
    data.linkSnapRadius = 1.0f;
    data.linkSnapClimb = 1.0f;
    data.edgeClimb = 0.5f;
    return data;
}
