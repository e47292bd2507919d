#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"

namespace Tirrow
{
// A waypoint of the map's graph. The search fields are scratch space of the search that touches the
// node last: every search writes them before it relies on them, so none is reset between searches.
class PathNode final : public scripting::ScriptObject
{
public:
    explicit PathNode(QuarnEngine::Vector2 nodePosition) : position(nodePosition) {}
    ~PathNode() override;

    float get_fCost() const { return gCost + hCost; }
    // Positive when this node comes first in the open set: lower total cost, then nearer the end.
    int32_t CompareTo(const PathNode& other) const;

    QuarnEngine::Vector2 position;
    // Indices into the map's node list of the nodes this node sees.
    std::vector<int32_t> links;
    float gCost = 1.0f;
    float hCost = 0.0f;
    PathNode* parent = nullptr;
    int32_t heapIndex = 0;
};
} // namespace Tirrow
