/*
 * Builds one navigation mesh with its queries and crowd from baked data sets, and takes it all
 * down again. Data enters through loadData, which creates the mesh for the first set or compares a
 * further set's settings with the stored ones. addData then adds tiles, height data and off-mesh
 * links under a new surface identifier, after which listed agents that are off the mesh are
 * placed. cleanup goes the other way: agents leave first, then the queries and mesh are freed,
 * then the records are cleared. SceneLoaded feeds the same path from a scene's settings object and
 * notes the identifier under the scene's path.
 */
#include "Runtime/Navigation/NavMeshRuntime.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Navigation/NavAllocHooks.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshQuery.h"

namespace
{
constexpr int kRuntimeQueryNodes = 4096;
constexpr int kRuntimeCrowdAgents = 4;
constexpr float kRuntimeBakeSettingTolerance = 0.00001f;

LabelledStatic<NavMeshRuntime> g_NavMeshRuntime(kMemAI, "Navigation", "NavMeshRuntime", kCreateOnFirstUse);

bool RuntimeSettingDiffers(float current, float incoming)
{
    // A stored value that is not a number never matches.
    return !(std::fabs(current - incoming) <= kRuntimeBakeSettingTolerance);
}

// The loaded object behind an instance ID, loading it when needed.
Object* RuntimeResolve(int32_t instanceID)
{
    // 0 means no reference, so a scene without bake data resolves to null and SceneLoaded skips
    // its load.
    if (instanceID == 0)
        return nullptr;
    Object* object = InstanceIDMapFind(instanceID);
    return object != nullptr ? object : LoadObjectForInstanceID(instanceID);
}
} // namespace

NavMeshRuntime& GetNavMeshRuntime() { return g_NavMeshRuntime.GetOrCreate(); }
NavMeshRuntime* GetNavMeshRuntimePtr() { return g_NavMeshRuntime.Get(); }

NavMeshRuntime::NavMeshRuntime() = default;

// At the clean-up pass the listed agents may be gone already: only what the runtime owns is freed.
NavMeshRuntime::~NavMeshRuntime()
{
    // Must come before the crowd is destroyed, because freeMesh still calls into the crowd.
    freeMesh();
    NavCrowd::Destroy(m_Crowd);
    delete m_SurfaceRegistry;
}

void NavMeshRuntime::setCrowdSettings(float value, int32_t count)
{
    m_CrowdSettingValue = value;
    m_CrowdSettingCount = count;
    // An existing crowd takes the values at once; without one they are only stored.
    if (m_Crowd != nullptr)
        m_Crowd->setSettings(value, count);
}

void NavMeshRuntime::cleanup()
{
    // Agents leave while the crowd and mesh still exist. They stay in the list, so the next
    // successful loadData can place them again.
    for (NavMeshRuntimeAgent* agent : m_Agents)
    {
        if (agent->IsOnNavMesh())
            agent->RemoveFromNavMesh();
    }
    // The registered mesh users and off-mesh link users of this build are none: both lists stay empty.
    freeMesh();
    // addData turns 0 into 1, so numbering starts over and identifiers from before a cleanup can
    // be given out again.
    m_NextSurfaceId = 0;
    m_Surfaces.clear();
    if (m_SurfaceRegistry != nullptr)
        m_SurfaceRegistry->clear();
    // The same values as the member initialisers in the class; change both places together.
    m_CrowdSettingValue = 2.0f;
    m_CrowdSettingCount = 100;
}

void NavMeshRuntime::freeMesh()
{
    // initPaths gave the crowd the mesh and the height query, so it lets go of its paths before
    // either is destroyed. The crowd object itself is kept for the next mesh.
    if (m_Crowd != nullptr)
        m_Crowd->releasePaths();
    // The query was created on the mesh and goes before it. cleanup also runs when nothing has
    // been built, so both Destroy calls can be handed null.
    dtNavMeshQuery::Destroy(m_Query);
    m_Query = nullptr;
    if (m_HeightQuery != nullptr)
    {
        // The object was built by placement new in memory from NavAllocate, so it is destructed
        // and freed in two steps; a plain delete would give the memory to the wrong allocator.
        m_HeightQuery->~HeightMeshQuery();
        NavFree(m_HeightQuery);
        m_HeightQuery = nullptr;
    }
    dtNavMesh::Destroy(m_Mesh);
    m_Mesh = nullptr;
}

bool NavMeshRuntime::createMesh(const NavMeshBakeData& data)
{
    cleanup();
    // A first set without tiles fails with no error message. A list holding only empty blocks does
    // pass here, and addData skips each of them.
    if (data.tiles.empty())
        return false;
    // loadData compares later sets with these stored values, except the edge climb, which is not
    // compared.
    m_TileSize = data.tileSize;
    m_BakeSetting1 = data.bakeSetting1;
    m_LinkSnapRadius = data.linkSnapRadius;
    m_LinkSnapClimb = data.linkSnapClimb;
    m_EdgeClimb = data.edgeClimb;
    const dtMeshParams params = {data.tileSize, data.bakeSetting1, data.linkSnapRadius, data.linkSnapClimb, data.edgeClimb};

    // The first step that fails sets this and the later steps are skipped, so one exit below
    // reports the error and frees whatever was built.
    const char* failure = nullptr;
    m_Mesh = dtNavMesh::Create();
    if (m_Mesh == nullptr)
        failure = "Out of memory";
    else if (NavStatusFailed(m_Mesh->init(params)))
        failure = "Initialization";
    if (failure == nullptr && (m_Query = dtNavMeshQuery::Create(m_Mesh, kRuntimeQueryNodes)) == nullptr)
        failure = "Query allocation";
    if (failure == nullptr)
    {
        void* memory = NavAllocate(sizeof(HeightMeshQuery));
        if (memory == nullptr)
            failure = "Height query allocation";
        else
        {
            m_HeightQuery = new (memory) HeightMeshQuery();
            // The first value gets a 5% margin: a climb of 0.4 is passed as 0.42.
            m_HeightQuery->init(data.linkSnapClimb * 1.05f, data.edgeClimb);
        }
    }
    if (failure == nullptr)
    {
        bool crowdReady = true;
        // A crowd kept from an earlier mesh already has its avoidance sets, so they are filled in
        // only on creation.
        if (m_Crowd == nullptr)
        {
            m_Crowd = NavCrowd::Create();
            crowdReady = m_Crowd != nullptr && m_Crowd->init(kRuntimeCrowdAgents);
            if (crowdReady)
            {
                // Columns are divisions, rings and depth. Row i goes to slot i + 1, so slots 1 to
                // 4 are set and slot 0 is left as it is.
                const uint8_t sets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
                for (int i = 0; i < 4; ++i)
                {
                    // Read first and written back, so the fields not named here keep their values.
                    NavAvoidanceParams avoidance = m_Crowd->getAvoidanceParams(i + 1);
                    avoidance.adaptiveDivisions = sets[i][0];
                    avoidance.adaptiveRings = sets[i][1];
                    avoidance.adaptiveDepth = sets[i][2];
                    m_Crowd->setAvoidanceParams(i + 1, avoidance);
                }
            }
        }
        if (crowdReady)
        {
            m_Crowd->setSettings(m_CrowdSettingValue, m_CrowdSettingCount);
            // Runs for a kept crowd too, since freeMesh released its paths. The last argument
            // scales with the snap radius: 0.5 gives 5.
            crowdReady = m_Crowd->initPaths(m_Mesh, m_HeightQuery, kRuntimeQueryNodes, 10.0f * data.linkSnapRadius);
        }
        if (!crowdReady)
            failure = "Crowd initialization";
    }
    if (failure != nullptr)
    {
        ErrorString(FormatToString("Creating NavMesh failed: '%s'", failure));
        cleanup();
        return false;
    }
    if (m_SurfaceRegistry == nullptr)
        m_SurfaceRegistry = new std::set<int32_t>();
    // The registered mesh users of this build are none.
    return true;
}

// Needs the mesh, height query and registry that createMesh makes; loadData sees to that before
// calling.
int32_t NavMeshRuntime::addData(const NavMeshBakeData& data)
{
    // Every attempt takes its identifier, so a later data set never joins the tiles of a failed one.
    if (m_NextSurfaceId == 0)
        m_NextSurfaceId = 1;
    const int32_t surface = m_NextSurfaceId++;
    if (m_NextSurfaceId == 0)
        m_NextSurfaceId = 1;

    // The parts of the set read through counts and indices are checked before anything of it is added.
    if (data.offMeshLinks.size() % sizeof(dtOffMeshLinkRecord) != 0 || !HeightMeshQuery::ValidatePatches(data.heightMeshes))
    {
        ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
        return 0;
    }

    // Filled locally and stored only at the very end, so a failed set leaves no record and
    // loadData can tell from m_Surfaces whether any set is loaded.
    NavSurfaceRecord record;
    record.data = &data;
    for (size_t i = 0; i < data.tiles.size(); ++i)
    {
        const std::vector<uint8_t>& block = data.tiles[i];
        if (block.empty())
            continue;
        // The size is passed on as int32_t; anything above 0x7FFFFFFF would turn negative in that
        // cast.
        if (block.size() > 0x7FFFFFFFu)
        {
            ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
            return 0;
        }
        // The mesh never writes to a block; it keeps the pointer for in-place use.
        uint8_t* bytes = const_cast<uint8_t*>(block.data());
        const dtResultCode status = m_Mesh->addTile(bytes, static_cast<int32_t>(block.size()), 0, static_cast<uint32_t>(surface), nullptr);
        if (NavStatusFailed(status))
        {
            // The status is a set of bits: 0x80000001 (failure with wrong magic) gives the format
            // message, while 0x80000008 falls through to the last one and is printed as 80000008.
            if ((status & (kNavWrongMagic | kNavWrongVersion)) != 0)
                ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
            else if ((status & kNavOutOfMemory) != 0)
                ErrorString("Loading NavMesh failed - out of memory.");
            else
                ErrorString(FormatToString("Loading NavMesh tile #%i failed. Error code: %x", static_cast<int>(i), status));
            return 0;
        }
        // Read only after addTile has accepted the block. The cell is noted as the block itself
        // states it.
        const dtTileDataHeader* header = reinterpret_cast<const dtTileDataHeader*>(block.data());
        record.tiles.emplace_back(header->x, header->y);
    }
    // Both lists are passed by address, from the caller's own data.
    m_HeightQuery->addSurface(surface, &data.heightMeshes, &data.heightmaps);
    // The size was checked to be a multiple of 32, so 96 bytes give records at 0, 32 and 64. Each
    // is copied out because a byte vector promises no alignment for the record.
    for (size_t offset = 0; offset + sizeof(dtOffMeshLinkRecord) <= data.offMeshLinks.size(); offset += sizeof(dtOffMeshLinkRecord))
    {
        dtOffMeshLinkRecord link;
        std::memcpy(&link, data.offMeshLinks.data() + offset, sizeof(link));
        dtOffMeshParams params = {};
        std::memcpy(params.start, link.start, sizeof(params.start));
        std::memcpy(params.end, link.end, sizeof(params.end));
        params.carried32 = link.carried32;
        params.carried16 = link.carried16;
        params.costOverride = -1.0f;
        params.bidirectional = link.bidirectional != 0;
        // One bit per area: area 3 gives 8. The mask keeps the shift below 32, so area 35 gives 8
        // as well.
        params.flags = 1u << (link.area & 31);
        params.area = link.area;
        // A null reference means the link was not added; it is left out of the record and the load
        // goes on.
        if (const dtPolyHandle ref = m_Mesh->addOffMeshEntry(params))
            record.offMeshEntries.push_back(ref);
    }
    m_Surfaces[surface] = std::move(record);
    m_SurfaceRegistry->insert(surface);
    return surface;
}

int32_t NavMeshRuntime::loadData(const NavMeshBakeData& data)
{
    if (m_Mesh == nullptr)
    {
        if (!createMesh(data))
            return 0;
    }
    else if (RuntimeSettingDiffers(m_TileSize, data.tileSize) || RuntimeSettingDiffers(m_BakeSetting1, data.bakeSetting1) ||
             RuntimeSettingDiffers(m_LinkSnapRadius, data.linkSnapRadius) || RuntimeSettingDiffers(m_LinkSnapClimb, data.linkSnapClimb))
    {
        ErrorString("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.");
        return 0;
    }
    const int32_t surface = addData(data);
    if (surface == 0)
    {
        // With no surface loaded, a mesh left standing would hold later sets to this one's bake
        // settings. When other surfaces exist, the mesh stays for them.
        if (m_Surfaces.empty())
            cleanup();
        return 0;
    }
    // Placing an agent may change the list (a failed placement leaves it listed): walk a copy.
    const std::vector<NavMeshRuntimeAgent*> agents = m_Agents;
    for (NavMeshRuntimeAgent* agent : agents)
    {
        // Agents already standing on an earlier surface are left alone.
        if (!agent->IsOnNavMesh())
            agent->PlaceOnNavMesh();
    }
    return surface;
}

void NavMeshRuntime::addAgent(NavMeshRuntimeAgent& agent)
{
    // Taken before the push, so it equals the position the agent is about to get.
    agent.navListIndex = static_cast<int32_t>(m_Agents.size());
    m_Agents.push_back(&agent);
    GameObject* gameObject = agent.GetNavAgentGameObject();
    if (gameObject == nullptr)
        return;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (!IsDerivedFrom(gameObject->GetComponentClassIDAt(i), kNavMeshObstacleClassID))
            continue;
        const INavMeshObstacle* obstacle = dynamic_cast<const INavMeshObstacle*>(gameObject->GetComponentAt(i));
        // An obstacle whose handle is -1 gives no warning, and the first one that does ends the
        // search, so an agent is reported at most once per call.
        if (obstacle != nullptr && obstacle->GetObstacleHandle() != -1)
        {
            WarningStringObject("NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.",
                                agent.GetNavAgentInstanceID());
            break;
        }
    }
}

void NavMeshRuntime::removeAgent(NavMeshRuntimeAgent& agent)
{
    // The index is believed only if that slot really holds this agent, which makes removing an
    // unlisted agent, or one twice, harmless to the list.
    const int32_t index = agent.navListIndex;
    if (index < 0 || index >= static_cast<int32_t>(m_Agents.size()) || m_Agents[static_cast<size_t>(index)] != &agent)
    {
        agent.navListIndex = -1;
        return;
    }
    // The last agent fills the gap, so removal needs no shifting but does not keep the order:
    // taking A from A, B, C leaves C, B, with C's index now 0.
    NavMeshRuntimeAgent* last = m_Agents.back();
    m_Agents[static_cast<size_t>(index)] = last;
    last->navListIndex = index;
    m_Agents.pop_back();
    // Must come after the move: when the agent is itself the last one, the line above has just
    // written its old index back.
    agent.navListIndex = -1;
}

dtResultCode NavMeshRuntime::removeOffMeshEntry(dtPolyHandle ref)
{
    return m_Mesh != nullptr ? m_Mesh->removeOffMeshEntry(ref) : (kNavFailure | kNavInvalidParameter);
}

void NavMeshRuntime::SceneLoaded(const char* path, AwakeFromLoadQueue& loadedObjects, int loadMode)
{
    // Bit 4 is ignored, so modes 1 and 5 go on while 0, 2 and 4 return here.
    if ((loadMode & ~4) != 1)
        return;
    Object* found = nullptr;
    // The break below leaves only the inner loop; the null test in this condition ends the outer
    // one.
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount && found == nullptr; ++bucket)
    {
        for (const AwakeFromLoadQueue::Item& item : loadedObjects.GetBucket(bucket))
        {
            // An item is looked up by its instance ID when it has one, otherwise by its direct
            // pointer.
            Object* object = item.instanceID != 0 ? RuntimeResolve(item.instanceID) : item.object;
            if (object != nullptr && IsDerivedFrom(object->GetClassID(), kNavMeshSettingsClassID))
            {
                found = object;
                break;
            }
        }
    }
    if (found == nullptr)
        return;
    INavMeshSettings* scene = dynamic_cast<INavMeshSettings*>(found);
    INavMeshSettings* global = dynamic_cast<INavMeshSettings*>(static_cast<Object*>(GetGlobalManager(kNavMeshSettingsSlot)));
    if (scene != nullptr && global != nullptr && global != scene)
    {
        const int32_t bakeData = scene->GetBakeDataInstanceID();
        // The global settings take over the reference even when the load below is skipped or
        // fails.
        global->SetBakeDataInstanceID(bakeData);
        const std::string scenePath = path != nullptr ? path : "";
        std::map<std::string, int32_t>& loaded = global->GetScenePathSurfaces();
        const INavMeshBakeDataSource* source = dynamic_cast<const INavMeshBakeDataSource*>(RuntimeResolve(bakeData));
        // A path already in the map is not loaded a second time. A failed load adds no entry, so
        // the same path can be tried again.
        if (source != nullptr && loaded.find(scenePath) == loaded.end())
        {
            const int32_t surface = GetNavMeshRuntime().loadData(source->GetNavMeshBakeData());
            if (surface != 0)
                loaded[scenePath] = surface;
        }
        // The global settings hold the reference now, so the scene's object gives it up before it
        // is destroyed below.
        scene->SetBakeDataInstanceID(0);
    }
    DestroyObjectChecked(found, false);
}
