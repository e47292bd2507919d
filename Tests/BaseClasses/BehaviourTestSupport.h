#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "SceneTestSupport.h"

// What the test behaviours did, in order: "Update <label>", "FixedUpdate <label>", "LateUpdate <label>",
// "Join <label>", "Leave <label>", "Deactivate <label> <reason>", "OnBeforeDestroy <label>".
extern std::vector<std::string> g_BehaviourEvents;

// A behaviour of the tests' own (ClassID 204): joins all three script managers at its execution order,
// records what is called on it, and serializes a number and a reference.
class TestBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestBehaviour, Behaviour, 204)
    DECLARE_TRANSFER_PASSES(override)
    explicit TestBehaviour(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TestBehaviour() override;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // With `offersDirectCall`, offers its Update as a direct call that records "Direct <label>" and
    // runs onUpdate, and its other operations as "DirectFixed <label>" and "DirectLate <label>".
    bool PrepareDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call) override;
    void JoinManagers() override;
    void LeaveManagers() override;
    void Deactivate(int32_t reason) override;
    void OnBeforeDestroy() override;

    std::string label;
    int32_t executionOrder = 0;
    bool offersDirectCall = false;
    std::function<void(TestBehaviour&)> onUpdate;
    std::function<void(TestBehaviour&)> onDeactivate;
    std::function<void(TestBehaviour&)> onBeforeDestroy;
    int32_t value = 0;
    Object* target = nullptr;

    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;

    // Destructor calls so far, and those that ran on the main thread.
    static std::atomic<int> s_Destructed;
    static std::atomic<int> s_DestructedOnMainThread;
};

// A named asset of the tests' own (ClassID 205).
class TestNamedAsset : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestNamedAsset, NamedObject, 205)
    DECLARE_TRANSFER_PASSES(override)
    explicit TestNamedAsset(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : NamedObject(label, mode) {}
    std::string payload;
};

// A component that answers a ClassID of a class whose code is not in this area (a collider, a camera,
// a rect transform), built without the registry's factory.
template<class Base>
class StandIn : public Base
{
public:
    StandIn(int32_t classID) : Base(kMemBaseObject), m_ClassID(classID) {}
    int32_t GetClassID() const override { return m_ClassID; }

private:
    int32_t m_ClassID;
};

// The stand-in of a behaviour class: it joins no manager.
class BehaviourStandIn final : public StandIn<TestBehaviour>
{
public:
    using StandIn<TestBehaviour>::StandIn;
    void JoinManagers() override {}
    void LeaveManagers() override {}
};
Object* MakeStandIn(int32_t classID);

// A scene fixture with the test behaviours registered.
class BehaviourTest : public SceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestBehaviour* AddBehaviour(GameObject* gameObject, const char* label, int32_t executionOrder = 0);
    std::vector<std::string> TakeBehaviourEvents();
};
