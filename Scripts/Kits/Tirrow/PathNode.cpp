/*
 * Ranks waypoints for the open set by total cost, then by estimated distance left.
 */
#include "Scripts/Kits/Tirrow/PathNode.h"

namespace Tirrow
{
namespace
{
int32_t CompareFloats(float a, float b)
{
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    return 0;
}
} // namespace

PathNode::~PathNode() = default;

int32_t PathNode::CompareTo(const PathNode& other) const
{
    int32_t order = CompareFloats(get_fCost(), other.get_fCost());
    if (order == 0)
        order = CompareFloats(hCost, other.hCost);
    // Negated so that cheaper ranks higher: 3 against 5 compares as -1 and returns 1.
    return -order;
}
} // namespace Tirrow
