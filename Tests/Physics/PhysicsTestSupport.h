#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Time/TimeManager.h"

// Writes down every 3D collision, trigger, joint-break and controller-hit message its game object
// receives, in one log shared by all probes so that the order between receivers shows. A test may act
// from inside a delivery through onMessage.
class ContactProbe : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(ContactProbe, Component, 210)
    explicit ContactProbe(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void InitializeClass();
    // Like a script with every contact handler: stay (unless told otherwise), enter and exit, trigger stay.
    uint32_t ComputeMessageMask() override { return listens ? (stayListens ? 0x1u : 0u) | 0x2u | 0x200u : 0u; }

    bool listens = true;
    bool stayListens = true;

    struct Entry
    {
        std::string receiver; // the game object's name
        std::string message;
        Collider* other = nullptr;   // trigger messages
        ContactRecord record;        // collision messages, as delivered (with their receiving side)
        float force = 0.0f;          // joint breaks
    };
    static std::vector<Entry>& Log();
    static std::vector<std::string> MessagesOf(const std::string& receiver);
    static std::function<void(ContactProbe& probe, const std::string& message)> onMessage;
};

// The 3D physics as the engine starts it: the module, then the classes (the manager's class callback
// starts the kit). Each test gets a fresh manager and time manager in their slots; everything it made
// is destroyed afterwards and the emptied scene is made afresh.
class PhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PhysicsManager& Manager() { return *GetPhysicsManager(); }
    // An active game object with a Transform at the position, under the parent.
    GameObject& MakeObject(const char* name, const Vector3f& position, Transform* parent = nullptr);
    Rigidbody& AddBody(GameObject& gameObject);
    BoxCollider& AddBox(GameObject& gameObject, const Vector3f& size = Vector3f(1.0f, 1.0f, 1.0f));
    SphereCollider& AddSphere(GameObject& gameObject, float radius = 0.5f);
    CapsuleCollider& AddCapsule(GameObject& gameObject, float radius, float height, int32_t direction);
    ContactProbe& AddProbe(GameObject& gameObject);
    template<class T>
    T& Add(GameObject& gameObject, int32_t classID)
    {
        return *static_cast<T*>(AddComponentOfClass(gameObject, classID));
    }
    static Component* AddComponentOfClass(GameObject& gameObject, int32_t classID);
    // A static ground box: its top face at height y.
    GameObject& MakeGround(float y = 0.0f);
    static Transform& TransformOf(const Component& component) { return *QueryTransform(component.GetGameObject()); }
    void Step(int count = 1);
    // Puts the time manager inside a fixed step, where the frame time is the fixed delta (0.02).
    void EnterFixedStep();

    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Manager = nullptr;
};
