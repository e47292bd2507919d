#pragma once
#include <box2d/b2_world_callbacks.h>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/CollisionListener2D.h"

class b2Body;
class b2World;
class Physics2DManager;

// Decides which fixture pairs may collide: a pair needs a dynamic body or a trigger, two enabled
// colliders whose layers collide, and must not be a pair scripts told to ignore each other.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// The one 2D physics world of the program: the library world with its static ground body, the
// contact listener and the contact filter. Main thread only.
class Physics2DWorld
{
public:
    Physics2DWorld();
    ~Physics2DWorld();
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    b2World* GetBox2DWorld() const { return m_World; }
    // Joints without a connected body and colliders without a rigid body attach to it.
    b2Body* GetGroundBody() const { return m_GroundBody; }
    // The manager published when the world was made (looked up again while that was none).
    Physics2DManager* GetPhysics2DManager();
    CollisionListener2D& GetCollisionListener() { return m_Listener; }

    // Builds the library world with the gravity, the listener, the filter and the ground body.
    void BuildBox2DWorld(const Vector2f& gravity);
    // Destroys the ground body and the library world.
    void DestroyBox2DWorld();

private:
    Physics2DManager* m_Manager = nullptr;
    b2World* m_World = nullptr;
    b2Body* m_GroundBody = nullptr;
    CollisionListener2D m_Listener;
    ContactFilter2D m_Filter;
};

// The world, or null before CreatePhysics2DWorld and after DestroyPhysics2DWorld.
Physics2DWorld* GetPhysics2DWorld();
// Makes the world with gravity (0, -9.81) and installs the two player-loop hooks.
void CreatePhysics2DWorld();
void DestroyPhysics2DWorld();
// After a scene unload: a world left with no body but the ground body and no joint is replaced by a
// fresh one with the settings' gravity.
void ResetPhysics2DWorldIfEmpty();

// The player-loop hooks.
void Physics2DFixedUpdateHook();
void Physics2DInterpolateHook();
