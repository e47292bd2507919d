#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/MessageRegistry.h"

class GameObject;

// Whether the 2D contact messages ("OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"
// and the three trigger ones) sent to a game object reach any of its components: a component whose
// class handles one of them (script components count whatever their methods). Kept by each collider
// and rigid body for its own game object and worked out again when the message handling generation
// has moved (a component came or went, a script was bound). While it says no, a send of those
// messages there would do nothing, and so would contact details taken only for it.
struct ContactMessageCache2D
{
    uint64_t generation = 0; // 0: not worked out yet
    bool reached = false;
};

// Whether one side of a contact is heard: the collider's game object, or that of the rigid body
// holding its fixtures. Kept by each collider, for the rigid body it was worked out with.
struct ContactSideCache2D
{
    uint64_t generation = 0; // 0: not worked out yet
    const void* rigidbody = nullptr;
    bool heard = false;
};

bool ContactMessagesReachWorkedOut(const GameObject* gameObject, ContactMessageCache2D& cache);

inline bool ContactMessagesReach(const GameObject* gameObject, ContactMessageCache2D& cache)
{
    if (cache.generation == GetMessageHandlingGeneration())
        return cache.reached;
    return ContactMessagesReachWorkedOut(gameObject, cache);
}
