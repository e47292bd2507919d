#include "Runtime/Physics2D/CollisionListener2D.h"

void CollisionListener2D::SetColliderContactsState(Collider2D*, bool) {}
void CollisionListener2D::RemoveColliderContacts(Collider2D*) {}
void CollisionListener2D::RemoveRigidbodyContacts(Rigidbody2D*) {}
void CollisionListener2D::ReportContacts() {}
void CollisionListener2D::Clear() {}
