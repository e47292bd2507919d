/*
 * Keeps the program's single Box2D world alive and decides which fixture pairs may touch.
 * CreatePhysics2DWorld makes the wrapper, has it build the library world, and points the player
 * loop at two hooks that forward to the physics module. The wrapper lives in g_Physics2DWorld,
 * which the reset, the teardown and the contact filter read, so each of them copes with it being
 * null. Between scenes ResetPhysics2DWorldIfEmpty swaps the library world inside the wrapper,
 * while the wrapper itself stays at its address.
 */
#include "Runtime/Physics2D/Physics2DWorld.h"

#include <new>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

namespace
{
Physics2DWorld* g_Physics2DWorld = nullptr;

Collider2D* WorldColliderOf(b2Fixture* fixture)
{
    // Box2D keeps user data as an integer, so the collider pointer is stored as one; zero comes
    // back as null.
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}
}

Physics2DWorld* GetPhysics2DWorld() { return g_Physics2DWorld; }

Physics2DWorld::Physics2DWorld() : m_Manager(static_cast<Physics2DManager*>(GetIPhysics2D())) {}

Physics2DWorld::~Physics2DWorld() { DestroyBox2DWorld(); }

Physics2DManager* Physics2DWorld::GetPhysics2DManager()
{
    // Engine start-up may run the class initialisers before the module's: the manager comes later.
    if (m_Manager == nullptr)
        m_Manager = static_cast<Physics2DManager*>(GetIPhysics2D());
    return m_Manager;
}

void Physics2DWorld::BuildBox2DWorld(const Vector2f& gravity)
{
    void* memory = AllocateWithLabel(sizeof(b2World), kMemPhysics2D, alignof(b2World), "", __LINE__);
    // The library world keeps plain pointers to the listener and filter members, so the wrapper
    // must outlive it and stay in place.
    m_World = new (memory) b2World(b2Vec2(gravity.x, gravity.y));
    m_World->SetContactListener(&m_Listener);
    m_World->SetContactFilter(&m_Filter);
    b2BodyDef ground;
    ground.type = b2_staticBody;
    m_GroundBody = m_World->CreateBody(&ground);
}

void Physics2DWorld::DestroyBox2DWorld()
{
    if (m_World == nullptr)
        return;
    // Destroying a body also frees its fixtures and joints and reports the end of touching
    // contacts to the listener, a member still alive at this point even when the destructor calls.
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    // Built by placement new in labelled memory: the destructor is called by hand and the block
    // goes back under the same label.
    m_World->~b2World();
    FreeWithLabel(m_World, kMemPhysics2D);
    // The null makes a second call do nothing and lets BuildBox2DWorld run again.
    m_World = nullptr;
}

void CreatePhysics2DWorld()
{
    if (g_Physics2DWorld != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(Physics2DWorld), kMemPhysics2D, alignof(Physics2DWorld), "", __LINE__);
    g_Physics2DWorld = new (memory) Physics2DWorld();
    g_Physics2DWorld->BuildBox2DWorld(Vector2f(0.0f, -9.81f));
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physics2DSimulate = &Physics2DFixedUpdateHook;
    hooks.physics2DInterpolate = &Physics2DInterpolateHook;
}

void DestroyPhysics2DWorld()
{
    if (g_Physics2DWorld == nullptr)
        return;
    // Must come before the destructor, which ends the listener's life along with the wrapper.
    g_Physics2DWorld->GetCollisionListener().Clear();
    g_Physics2DWorld->~Physics2DWorld();
    FreeWithLabel(g_Physics2DWorld, kMemPhysics2D);
    g_Physics2DWorld = nullptr;
}

void ResetPhysics2DWorldIfEmpty()
{
    Physics2DWorld* world = g_Physics2DWorld;
    if (world == nullptr || world->GetBox2DWorld() == nullptr)
        return;
    const b2World& box2d = *world->GetBox2DWorld();
    const b2Body* ground = world->GetGroundBody();
    // The ground body is the one body allowed. A collider without a rigid body hangs its fixtures
    // on the ground, leaving the count at 1, hence the separate look at the ground's own lists.
    if (box2d.GetBodyCount() > 1 || box2d.GetJointCount() != 0 || ground->GetFixtureList() != nullptr ||
        ground->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    world->DestroyBox2DWorld();
    // The world and ground pointers handed out before this are now stale; fetch them again from
    // the wrapper.
    world->BuildBox2DWorld(gravity);
}

void Physics2DFixedUpdateHook()
{
    if (IPhysics2D* physics = GetIPhysics2D())
        physics->FixedUpdate();
}

void Physics2DInterpolateHook()
{
    if (IPhysics2D* physics = GetIPhysics2D())
        physics->Interpolate();
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Two solid fixtures on static or kinematic bodies are refused; make either one a sensor and
    // the pair goes on to the collider tests.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* colliderA = WorldColliderOf(fixtureA);
    Collider2D* colliderB = WorldColliderOf(fixtureB);
    // Fixtures made outside the colliders carry no collider: only the body rule applies to them.
    if (colliderA == nullptr || colliderB == nullptr)
        return true;
    if (!colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    GameObject* gameObjectA = colliderA->GetGameObjectPtr();
    GameObject* gameObjectB = colliderB->GetGameObjectPtr();
    // An effector's collider mask, when switched on, replaces the layer matrix for its colliders' pairs.
    if (Effector2D::UsesColliderMask(*colliderA, *colliderB))
    {
        if (!Effector2D::ShouldCollide(*colliderA, *colliderB))
            return false;
    }
    else
    {
        const Physics2DSettings* settings = GetPhysics2DSettings();
        // Without settings or without a game object on either side, the layer test is skipped and
        // the pair stays allowed so far.
        if (settings != nullptr && gameObjectA != nullptr && gameObjectB != nullptr &&
            settings->GetIgnoreLayerCollision(static_cast<int32_t>(gameObjectA->GetLayer()),
                                              static_cast<int32_t>(gameObjectB->GetLayer())))
            return false;
    }
    const Physics2DManager* manager = g_Physics2DWorld != nullptr ? g_Physics2DWorld->GetPhysics2DManager() : nullptr;
    // With no manager there is no ignore list to ask, so the pair collides.
    return manager == nullptr || !manager->GetIgnoreCollision(colliderA, colliderB);
}
