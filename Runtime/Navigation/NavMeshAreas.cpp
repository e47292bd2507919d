/*
 * Keeps a fixed table of 32 area names and costs, loads and saves it, and answers lookups by
 * index. Construction sets only the costs, a reset also names the first three areas, and reading
 * replaces as many entries as the stored list holds. Other code reaches the table through the slot
 * lookup, which can give null.
 */
#include "Runtime/Navigation/NavMeshAreas.h"

#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(NavMeshAreas, kConcreteClass);

namespace
{
constexpr int kNavMeshAreasVersion = 2;

// One stored area.
struct NavMeshAreaData
{
    static const char* GetTypeString() { return "NavMeshAreaData"; }
    std::string name;
    float cost = 1.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        // The name's length varies, so the stream is realigned before the four-byte cost.
        transfer.Align();
        transfer.Transfer(cost, "cost");
    }
};

const std::string kNavMeshAreasNoName;
} // namespace

// The cast gives null for an empty slot and for an object of another class, so callers must test
// the result.
NavMeshAreas* GetNavMeshAreas() { return dynamic_cast<NavMeshAreas*>(GetGlobalManager(kNavMeshAreasSlot)); }

NavMeshAreas::NavMeshAreas(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    for (Area& area : m_Areas)
        area.cost = 1.0f;
}

NavMeshAreas::~NavMeshAreas() = default;

void NavMeshAreas::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Areas[0].name = "Walkable";
    m_Areas[1].name = "Not Walkable";
    m_Areas[2].name = "Jump";
    for (int i = 0; i < kAreaCount; ++i)
        m_Areas[i].cost = i == 2 ? 2.0f : 1.0f;
}

template<class TransferFunction>
void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kNavMeshAreasVersion);
    std::vector<NavMeshAreaData> areas;
    // Writing fills the list first; on reading it stays empty until the transfer below fills it,
    // with a count that may not be 32.
    if (!transfer.IsReading())
    {
        areas.resize(kAreaCount);
        for (int i = 0; i < kAreaCount; ++i)
        {
            areas[static_cast<size_t>(i)].name = m_Areas[i].name;
            areas[static_cast<size_t>(i)].cost = m_Areas[i].cost;
        }
    }
    transfer.Transfer(areas, "areas", 0x800);
    if (transfer.IsReading())
    {
        // Entries past the 32nd are dropped; areas a shorter table does not store keep their values.
        const size_t count = areas.size() < static_cast<size_t>(kAreaCount) ? areas.size() : static_cast<size_t>(kAreaCount);
        for (size_t i = 0; i < count; ++i)
        {
            m_Areas[i].name = areas[i].name;
            m_Areas[i].cost = areas[i].cost;
        }
    }
    // This must follow the copy above, so that a name just read is replaced as well.
    if (m_Areas[0].name == "Default")
        m_Areas[0].name = "Walkable";
}
IMPLEMENT_TRANSFER_PASSES(NavMeshAreas)

float NavMeshAreas::GetAreaCost(int32_t index) const
{
    if (index < 0 || index >= kAreaCount)
    {
        ReportMessage("Index out of bounds", 0, "", __LINE__, kLogModeError, GetInstanceID());
        return 0.0f;
    }
    return m_Areas[index].cost;
}

const std::string& NavMeshAreas::GetAreaName(int32_t index) const
{
    // The result is a reference, so a bad index needs a string that outlives the call. Unlike
    // GetAreaCost, nothing is reported.
    return index >= 0 && index < kAreaCount ? m_Areas[index].name : kNavMeshAreasNoName;
}

void NavMeshAreas::SetArea(int32_t index, const std::string& name, float cost)
{
    if (index < 0 || index >= kAreaCount)
        return;
    m_Areas[index].name = name;
    m_Areas[index].cost = cost;
}
