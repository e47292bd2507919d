#pragma once
#include <box2d/b2_world_callbacks.h>

class Collider2D;
class Rigidbody2D;

// The world's contact listener, through which the manager hands on the step's contacts. The contact
// records are made for the colliders' fixtures and arrive with the colliders; until then there are none
// to keep or report, and these operations have nothing to do.
class CollisionListener2D : public b2ContactListener
{
public:
    // Enables or disables the contacts of a collider (a disabled collider keeps no live contacts).
    void SetColliderContactsState(Collider2D* collider, bool enabled);
    void RemoveColliderContacts(Collider2D* collider);
    void RemoveRigidbodyContacts(Rigidbody2D* body);
    // Sends the step's collision and trigger messages.
    void ReportContacts();
    // Drops every record; the world is going.
    void Clear();
};
