#pragma once
#include <functional>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Tirrow/PathNode.h"

namespace Tirrow
{
using PathPoints = scripting::Array<QuarnEngine::Vector2>;
using PathResultFunction = std::function<void(scripting::Ref<PathPoints> path, bool found)>;

// A* over a snapshot of the map's waypoint graph. The whole search runs in the routine's first step;
// the result is handed over in its second step, one frame later.
class PathSearch
{
public:
    // The resumable search from start to end over the nodes (start and end among them). The result is
    // the points from start to end and true, or an empty array and false.
    static scripting::Ref<scripting::IEnumerator> CalculatePath(scripting::Ref<PathNode> start, scripting::Ref<PathNode> end,
                                                                std::vector<scripting::Ref<PathNode>> nodes, PathResultFunction done);
    // The positions along the parent chain from start to end. A chain that does not lead back to start
    // ends the walk where it breaks off.
    static scripting::Ref<PathPoints> RetracePath(const PathNode& start, const PathNode& end);
    static float NodeDistance(const PathNode& a, const PathNode& b);

    // The first step on its own: true when end was reached.
    static bool Search(PathNode& start, PathNode& end, const std::vector<scripting::Ref<PathNode>>& nodes);
};
} // namespace Tirrow
