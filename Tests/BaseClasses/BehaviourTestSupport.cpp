#include "BehaviourTestSupport.h"

#include <new>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectPointerTransfer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/Thread.h"

std::vector<std::string> g_BehaviourEvents;
std::atomic<int> TestBehaviour::s_Destructed{0};
std::atomic<int> TestBehaviour::s_DestructedOnMainThread{0};

QUARN_IMPLEMENT_OBJECT_CLASS(TestBehaviour, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(TestNamedAsset, kConcreteClass);

void RegisterBehaviourTestClasses()
{
    RegisterNativeClass_TestBehaviour();
    RegisterNativeClass_TestNamedAsset();
}

TestBehaviour::TestBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this)
{
}

TestBehaviour::~TestBehaviour()
{
    ++s_Destructed;
    if (IsMainThread())
        ++s_DestructedOnMainThread;
}

template<class TransferFunction>
void TestBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
    TransferObjectPointer(transfer, target, "m_Target", 0);
}
IMPLEMENT_TRANSFER_PASSES(TestBehaviour)

template<class TransferFunction>
void TestNamedAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(payload, "m_Payload");
}
IMPLEMENT_TRANSFER_PASSES(TestNamedAsset)

void TestBehaviour::Update()
{
    g_BehaviourEvents.push_back("Update " + label);
    if (onUpdate)
        onUpdate(*this);
}

void TestBehaviour::FixedUpdate() { g_BehaviourEvents.push_back("FixedUpdate " + label); }
void TestBehaviour::LateUpdate() { g_BehaviourEvents.push_back("LateUpdate " + label); }

bool TestBehaviour::PrepareDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call)
{
    if (!offersDirectCall)
        return false;
    static const char* const kPrefixes[] = {"Direct ", "DirectFixed ", "DirectLate "};
    call.function = [](const BehaviourDirectCall& direct) {
        auto* self = static_cast<TestBehaviour*>(direct.target);
        g_BehaviourEvents.push_back(static_cast<const char*>(direct.data) + self->label);
        if (direct.data == kPrefixes[0] && self->onUpdate)
            self->onUpdate(*self);
    };
    call.target = this;
    call.data = kPrefixes[kind];
    call.instanceID = GetInstanceID();
    return true;
}

void TestBehaviour::JoinManagers()
{
    g_BehaviourEvents.push_back("Join " + label);
    GetBehaviourManager().InsertPending(updateNode, executionOrder);
    GetFixedBehaviourManager().InsertPending(fixedNode, executionOrder);
    GetLateBehaviourManager().InsertPending(lateNode, executionOrder);
}

void TestBehaviour::LeaveManagers()
{
    g_BehaviourEvents.push_back("Leave " + label);
    updateNode.Unlink();
    fixedNode.Unlink();
    lateNode.Unlink();
}

void TestBehaviour::Deactivate(int32_t reason)
{
    g_BehaviourEvents.push_back(FormatToString("Deactivate %s %d", label.c_str(), reason));
    Behaviour::Deactivate(reason);
    // Last: the hook may destroy this behaviour.
    // A copy: the hook may clear itself or destroy this behaviour.
    if (auto hook = onDeactivate)
        hook(*this);
}

void TestBehaviour::OnBeforeDestroy()
{
    g_BehaviourEvents.push_back("OnBeforeDestroy " + label);
    if (auto hook = onBeforeDestroy)
        hook(*this);
}

Object* MakeStandIn(int32_t classID)
{
    Object* object;
    void* memory = AllocateWithLabel(sizeof(BehaviourStandIn), kMemBaseObject, 16, "", __LINE__);
    if (IsDerivedFrom(classID, ClassIDs::Behaviour))
        object = new (memory) BehaviourStandIn(classID);
    else if (IsDerivedFrom(classID, ClassIDs::Component))
        object = new (memory) StandIn<Component>(classID);
    else
        object = new (memory) StandIn<EditorExtension>(classID);
    return AssignNewInstanceID(object);
}

void BehaviourTest::SetUp()
{
    SceneTest::SetUp();
    g_BehaviourEvents.clear();
}

void BehaviourTest::TearDown()
{
    SceneTest::TearDown();
    g_BehaviourEvents.clear();
}

TestBehaviour* BehaviourTest::AddBehaviour(GameObject* gameObject, const char* label, int32_t executionOrder)
{
    auto* behaviour = static_cast<TestBehaviour*>(ProduceObject(TestBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->label = label;
    behaviour->executionOrder = executionOrder;
    gameObject->AttachComponent(behaviour);
    return behaviour;
}

std::vector<std::string> BehaviourTest::TakeBehaviourEvents()
{
    std::vector<std::string> events;
    events.swap(g_BehaviourEvents);
    return events;
}
