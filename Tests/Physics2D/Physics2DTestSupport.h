#pragma once
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Time/TimeManager.h"

class b2Body;
class b2Fixture;
class b2World;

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

    // An active game object with a Transform and a Rigidbody2D at the position, under the parent.
    Rigidbody2D& MakeBody(const char* name, const Vector3f& position, Transform* parent = nullptr);
    static Transform& TransformOf(const Component& component) { return *QueryTransform(component.GetGameObject()); }
    // A box fixture put straight on the body (no collider), then the mass rule as a collider would run it.
    b2Fixture* AddBox(Rigidbody2D& body, float width, float height, float density = 1.0f);
    void Step(int count = 1);

    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
};
