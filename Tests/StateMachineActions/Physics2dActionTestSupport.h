#pragma once
// 2D scenes for the 2D physics actions: bodies and boxes made through the script API on the running
// player, gravity off, and machines whose actions are loaded the way stored data loads them (their
// AfterLoad runs, so fixed ticks reach the actions that ask for them).
#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

class HarnessFakes;

namespace actiontest
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;

class Physics2dActionTest : public ActionSceneTest
{
protected:
    Physics2dActionTest();
    ~Physics2dActionTest() override;
    void SetUp() override;
    void TearDown() override;

    static GameObjectRef MakeAt(const std::string& name, float x, float y, float z = 0.0f);
    // A box collider of the size on the object.
    static Ref<QuarnEngine::BoxCollider2D> Box(const GameObjectRef& gameObject, float width = 1.0f, float height = 1.0f);
    static Ref<QuarnEngine::Rigidbody2D> Body(const GameObjectRef& gameObject);
    // A perspective camera tagged as the main camera, ten units in front of the 2D world, after the
    // frame that gives it the screen's size.
    GameObjectRef MainCamera();

    // Hosts the machine on the object as a stored machine would run: its actions loaded (AfterLoad),
    // the component's forwarders added, then started.
    Ref<PlovanFSM> StartLoaded(const GameObjectRef& gameObject, const Ref<FsmInstance>& machine);
    // The relay of the scene: an object with a machine and the relay component.
    Ref<PlovanFSM> AddRelay();

    // The fakes answering the stand-ins (debug lines, the 3D body); made on first use.
    HarnessFakes& Fakes();

private:
    std::unique_ptr<HarnessFakes> m_Fakes;
};

// The game object of the hit's collider, or null.
QuarnEngine::GameObject* HitOf(const QuarnEngine::RaycastHit2D& hit);
// The game object of the scene with the name, or null.
QuarnEngine::GameObject* SceneObject(const std::string& name);
// A variable of the value, named so that stored outputs can be told from defaults.
Ref<FsmVector2> Vector2Of(float x, float y);
Ref<scripting::Array<Ref<FsmInteger>>> NoLayers();
} // namespace actiontest
