#pragma once
#include <cstddef>
#include <cstdint>

class Collider2D;

// Two colliders, the one with the lower instance ID first. The IDs are kept beside the pointers so that
// hashing never reads a collider (the table's empty and deleted keys are not colliders).
struct ColliderPair
{
    Collider2D* first;
    Collider2D* second;
    int32_t firstID;
    int32_t secondID;

    bool operator==(const ColliderPair& other) const { return first == other.first && second == other.second; }
};
// Built from two distinct non-null colliders.
ColliderPair MakeColliderPair(Collider2D* a, Collider2D* b);

// The first four steps of a 32-bit integer mix over the first ID, with the second mixed in at step two.
struct ColliderPairHash
{
    size_t operator()(const ColliderPair& pair) const;
};
