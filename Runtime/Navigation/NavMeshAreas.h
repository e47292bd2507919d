#pragma once
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// The project's table of the 32 navigation areas (global manager slot 15): a name and a traversal cost
// per area. A placed agent copies the costs into its filter.
class NavMeshAreas : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(NavMeshAreas, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kAreaCount = 32;

    explicit NavMeshAreas(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~NavMeshAreas() override;

    void ResetToDefaults() override;

    // The cost of areas 0 to 31; any other index is reported and gives 0.
    float GetAreaCost(int32_t index) const;
    const std::string& GetAreaName(int32_t index) const;
    // For tools and tests; indices outside 0 to 31 do nothing.
    void SetArea(int32_t index, const std::string& name, float cost);

private:
    struct Area
    {
        std::string name;
        float cost;
    };
    Area m_Areas[kAreaCount];
};

// The manager in slot 15; null when the loaded data has none.
NavMeshAreas* GetNavMeshAreas();
