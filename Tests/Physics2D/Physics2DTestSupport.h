#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Time/TimeManager.h"

class b2Body;
class b2Fixture;
class b2World;

// A component that writes down every 2D collision and trigger message its game object receives, in one
// log shared by all probes so that the order between targets shows. A test may act from inside a
// delivery through onMessage.
class ContactProbe2D : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(ContactProbe2D, Component, 209)
    explicit ContactProbe2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void InitializeClass();

    struct Entry
    {
        std::string receiver; // the game object's name
        std::string message;
        Collider2D* other = nullptr;  // trigger messages: the collider sent with it
        ContactRecord2D record{};     // collision messages: the record as delivered
    };
    static std::vector<Entry>& Log();
    // The messages of the receiver, in order.
    static std::vector<std::string> MessagesOf(const std::string& receiver);
    static std::function<void(ContactProbe2D& probe, const std::string& message)> onMessage;
};

// A stand-in for the renderer classes of another area: a renderer whose bounds a test sets.
class Renderer : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Renderer, Component)
    explicit Renderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    Vector3f boundsCenter{0.0f, 0.0f, 0.0f};
    Vector3f boundsExtent{0.0f, 0.0f, 0.0f};
};

// The 2D physics as the engine starts it: the module's manager, then the classes (the settings'
// initialiser makes the world). Each test gets fresh settings and a time manager in their slots and an
// empty world; everything it made is destroyed afterwards.
class Physics2DTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Physics2DManager& Manager() { return *GetPhysics2DManager(); }
    b2World& World() { return *GetPhysics2DWorld()->GetBox2DWorld(); }
    CollisionListener2D& Listener() { return GetPhysics2DWorld()->GetCollisionListener(); }

    // An active game object with a Transform at the position, under the parent.
    GameObject& MakeObject(const char* name, const Vector3f& position, Transform* parent = nullptr);
    // The same with a Rigidbody2D.
    Rigidbody2D& MakeBody(const char* name, const Vector3f& position, Transform* parent = nullptr);
    static Transform& TransformOf(const Component& component) { return *QueryTransform(component.GetGameObject()); }
    // A box fixture put straight on the body (no collider), then the mass rule as a collider would run it.
    b2Fixture* AddBox(Rigidbody2D& body, float width, float height, float density = 1.0f);
    // Colliders added as a script's AddComponent adds them, then sized.
    BoxCollider2D& AddBoxCollider(GameObject& gameObject, const Vector2f& size = Vector2f(1.0f, 1.0f));
    CircleCollider2D& AddCircleCollider(GameObject& gameObject, float radius = 0.5f);
    ContactProbe2D& AddProbe(GameObject& gameObject);
    void Step(int count = 1);

    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
};
