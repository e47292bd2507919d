/*
 * Finds a shortest path over index-linked waypoints with A* and turns it into an array of points.
 * Search writes costs and parents into the nodes themselves, and RetracePath follows those parents
 * back from the end.
 */
#include "Scripts/Kits/Tirrow/PathSearch.h"

#include <algorithm>
#include <unordered_set>

#include "Scripts/Kits/Tirrow/PathHeap.h"

namespace Tirrow
{
using QuarnEngine::Vector2;
using scripting::Ref;

float PathSearch::NodeDistance(const PathNode& a, const PathNode& b)
{
    return (a.position - b.position).get_magnitude();
}

bool PathSearch::Search(PathNode& start, PathNode& end, const std::vector<Ref<PathNode>>& nodes)
{
    // A node is added only when neither open nor closed, so it enters once and the node count is
    // enough capacity.
    PathHeap<PathNode> open(static_cast<int32_t>(nodes.size()));
    std::unordered_set<const PathNode*> closed;
    // The start node's costs are not set: a fresh node has gCost 1 and hCost 0, an offset every cost
    // of the search shares.
    open.Add(&start);
    while (open.Count() > 0)
    {
        PathNode* current = open.RemoveFirst();
        closed.insert(current);
        if (current == &end)
            return true;
        for (const int32_t k : current->links)
        {
            if (k < 0 || k >= static_cast<int32_t>(nodes.size()))
                continue;
            PathNode* neighbour = nodes[static_cast<size_t>(k)].Get();
            if (closed.count(neighbour) != 0)
                continue;
            const float newCost = current->gCost + NodeDistance(*current, *neighbour);
            const bool inOpen = open.Contains(neighbour);
            // The cost of a node outside the open set may be left from an earlier search. A
            // leftover 2 would wrongly beat a new cost of 6, so such a node is always rewritten.
            if (newCost < neighbour->gCost || !inOpen)
            {
                // Costs are written before Add or UpdateItem, because the heap orders by them.
                neighbour->gCost = newCost;
                neighbour->hCost = NodeDistance(*neighbour, end);
                neighbour->parent = current;
                if (!inOpen)
                    open.Add(neighbour);
                else
                    open.UpdateItem(neighbour);
            }
        }
    }
    return false;
}

Ref<PathPoints> PathSearch::RetracePath(const PathNode& start, const PathNode& end)
{
    std::vector<Vector2> points;
    const PathNode* node = &end;
    // A chain is at most as long as the nodes it passes; the bound keeps a broken chain from looping.
    for (size_t guard = 0; node != nullptr && node != &start && guard < 1000000; ++guard)
    {
        points.push_back(node->position);
        node = node->parent;
    }
    // The loop stops before start, so it is added here; when start is also the end, the path is
    // this single point.
    points.push_back(start.position);
    std::reverse(points.begin(), points.end());
    Ref<PathPoints> path = PathPoints::New(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        (*path)[static_cast<int32_t>(i)] = points[i];
    return path;
}

// The parameters are taken by value because the coroutine still uses them after the yield.
Ref<scripting::IEnumerator> PathSearch::CalculatePath(Ref<PathNode> start, Ref<PathNode> end, std::vector<Ref<PathNode>> nodes,
                                                     PathResultFunction done)
{
    const bool found = Search(*start, *end, nodes);
    co_yield scripting::Value();
    done(found ? RetracePath(*start, *end) : PathPoints::New(0), found);
}
} // namespace Tirrow
