// Behaviour, script-behaviour and time bindings called through the binding table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/BehaviourBindings.h"
#include "Runtime/Bindings/TimeBindings.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Object.h"

namespace
{
namespace bb = behaviour_bindings;
namespace tb = time_bindings;

// Gives each test its own script manager and delayed call manager, so calls counted in one test
// cannot be left over from another. The tests keep the raw pointers because they read the
// pending-call count straight from the manager while the bindings change it from their side.
class BehaviourBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to run first, because ProduceObject needs the classes registered. After the first
        // test it returns at once.
        EnsureBindingsTestEnvironment();
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The assembly list is set before PostLoad so that the load step already has it.
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
        m_Calls = static_cast<DelayedCallManager*>(ProduceObject(ClassIDs::DelayedCallManager, 0, kMemBaseObject, kCreateObjectDefault));
        // The bindings take no manager argument. They schedule into whatever sits in this slot,
        // which is why the tests see m_Calls change.
        SetGlobalManager(kDelayedCallManagerSlot, m_Calls);
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so the global table never holds a
        // pointer to a dead manager.
        SetGlobalManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectNow(m_Calls);
        DestroyObjectNow(m_Manager);
    }

    ScriptManager* m_Manager = nullptr;
    DelayedCallManager* m_Calls = nullptr;
};

// The order of the checks is shown by calls that are wrong in two ways at once. The message tells
// which check fired: "(null)" for the argument, an empty text for the receiver, and a full
// sentence for the wrong class.
TEST_F(BehaviourBindings, CoroutineMembersCheckTheArgumentThenTheReceiverThenTheClass)
{
    auto start = ResolvedBinding<bb::StartFromEnumerator>("QuarnEngine.ScriptBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
    auto startByName = ResolvedBinding<bb::StartByName>("QuarnEngine.ScriptBehaviour::StartCoroutine(System.String,System.Object)");
    auto stopHandle = ResolvedBinding<bb::StopWithObject>("QuarnEngine.ScriptBehaviour::StopCoroutine_Auto(QuarnEngine.Coroutine)");
    auto stopEnumerator =
        ResolvedBinding<bb::StopWithObject>("QuarnEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");

    GameObject* gameObject = CreateGameObject("Holder", "Transform", nullptr);
    // Component 0 is the Transform, a live native object that is not a ScriptBehaviour. It passes
    // the receiver check and so reaches the class check.
    scripting::Ref<scripting::ScriptObject> transform(GetOrCreateScriptingWrapper(gameObject->GetComponentAt(0)));
    ASSERT_TRUE(transform);
    // This wrapper is never linked to a native object, so it acts as the missing receiver. The
    // routine below is equally bare and serves only as a non-null argument.
    auto gone = scripting::MakeRef<QuarnEngine::Object>();
    auto routine = scripting::MakeRef<QuarnEngine::Object>();
    const scripting::Value none;

    using NRE = System::NullReferenceException;
    ExpectThrowsWithMessage<NRE>([&] { start(gone.Get(), nullptr); }, "(null)", "null routine before the receiver");
    ExpectThrowsWithMessage<NRE>([&] { startByName(gone.Get(), nullptr, none); }, "(null)", "null name before the receiver");
    ExpectThrowsWithMessage<NRE>([&] { stopEnumerator(gone.Get(), nullptr); }, "(null)", "null enumerator before the receiver");
    ExpectThrowsWithMessage<NRE>([&] { stopHandle(gone.Get(), nullptr); }, "(null)", "null handle before the receiver");
    // The same receiver with a valid argument now gives the empty message, which confirms that the
    // four calls above stopped at the argument.
    ExpectThrowsWithMessage<NRE>([&] { start(gone.Get(), routine.Get()); }, "", "missing receiver");

    using AE = System::ArgumentException;
    ExpectThrowsWithMessage<AE>([&] { start(transform.Get(), routine.Get()); }, "Coroutines can only be started from a ScriptBehaviour",
                                "start on a transform");
    ExpectThrowsWithMessage<AE>([&] { startByName(transform.Get(), "Run", none); }, "Coroutines can only be started from a ScriptBehaviour",
                                "start by name on a transform");
    ExpectThrowsWithMessage<AE>([&] { stopEnumerator(transform.Get(), routine.Get()); }, "Coroutines can only be stopped on a ScriptBehaviour",
                                "stop on a transform");
    DestroyObjectChecked(gameObject, false);
}

// The number of pending calls is the evidence here: a rejected call must leave it alone, an
// accepted one adds one entry, and a cancel takes away only the entries with that name.
TEST_F(BehaviourBindings, InvokeRepeatingRejectsATinyRateAndSchedulesOnceForZero)
{
    auto invokeRepeating =
        ResolvedBinding<bb::InvokeRepeatingFn>("QuarnEngine.ScriptBehaviour::InvokeRepeating(System.String,System.Single,System.Single)");
    auto invoke = ResolvedBinding<bb::InvokeFn>("QuarnEngine.ScriptBehaviour::Invoke(System.String,System.Single)");
    auto cancel = ResolvedBinding<bb::ByName>("QuarnEngine.ScriptBehaviour::CancelInvoke(System.String)");

    GameObject* gameObject = CreateGameObject("Invoker", "Transform", "ScriptBehaviour", nullptr);
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    // Components follow the order of the names passed to CreateGameObject, so index 0 is the
    // Transform and index 1 the ScriptBehaviour.
    Object* behaviour = gameObject->GetComponentAt(1);
    auto self = scripting::MakeRef<QuarnEngine::Object>();
    // The wrapper is linked by hand, with both the id and the cached pointer filled in, so the
    // bindings can unwrap it.
    self->objectId = behaviour->GetInstanceID();
    self->nativePtr = behaviour;

    const size_t before = m_Calls->GetCallCount();
    // A rate of 0.000005 is above zero yet below the 0.00001 limit, so it throws, and the
    // unchanged count shows that nothing was queued before the check.
    ExpectThrowsWithMessage<QuarnEngine::QuarnException>([&] { invokeRepeating(self.Get(), "Fire", 1.0f, 0.000005f); },
                                                         "Invoke repeat rate has to be larger than 0.00001F)", "tiny rate");
    EXPECT_EQ(m_Calls->GetCallCount(), before);
    // Exactly zero is not treated as too small: it is accepted and adds a single entry.
    invokeRepeating(self.Get(), "Fire", 1.0f, 0.0f);
    EXPECT_EQ(m_Calls->GetCallCount(), before + 1);
    invoke(self.Get(), "Reload", 2.0f);
    EXPECT_EQ(m_Calls->GetCallCount(), before + 2);
    // Two entries are pending, "Fire" and "Reload". Cancelling by name drops the count from before
    // + 2 to before + 1, leaving "Reload" queued.
    cancel(self.Get(), "Fire");
    EXPECT_EQ(m_Calls->GetCallCount(), before + 1);
    // The hand-made link is cut before the game object goes, so the wrapper is not left pointing
    // at a destroyed component.
    self->nativePtr = nullptr;
    DestroyObjectChecked(gameObject, false);
}

TEST(TimeBindings, SettersKeepTheirRangesAndGettersNarrowTheClocks)
{
    EnsureBindingsTestEnvironment();
    auto* time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(time, nullptr);
    // The time bindings find their manager through this slot, so it must be filled before the
    // first setter or getter call.
    SetGlobalManager(kTimeManagerSlot, time);
    auto setScale = ResolvedBinding<tb::TimeSetFloat>("QuarnEngine.Time::set_timeScale(System.Single)");
    auto getScale = ResolvedBinding<tb::TimeGetFloat>("QuarnEngine.Time::get_timeScale()");
    auto setFixed = ResolvedBinding<tb::TimeSetFloat>("QuarnEngine.Time::set_fixedDeltaTime(System.Single)");
    auto getFixed = ResolvedBinding<tb::TimeGetFloat>("QuarnEngine.Time::get_fixedDeltaTime()");

    {
        // The capture lives only inside this block, so its log listener is gone before the fixed
        // step is tested. The single expected message covers both setScale calls, which means 2.0
        // must log nothing.
        BindingsLogCapture log;
        setScale(2.0f);
        // An out-of-range scale is refused, not clamped: 150 is above 100, so the earlier 2.0
        // stays in place.
        setScale(150.0f);
        EXPECT_EQ(getScale(), 2.0f);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "Time.timeScale is out of range. Needs to be between 0 and 100.");
    }
    // The fixed step is clamped instead of refused: 0 is stored as 0.0001, while 0.05 is kept as
    // given.
    setFixed(0.0f);
    EXPECT_EQ(getFixed(), 0.0001f);
    setFixed(0.05f);
    EXPECT_EQ(getFixed(), 0.05f);

    SetGlobalManager(kTimeManagerSlot, nullptr);
    DestroyObjectNow(time);
    // Without a time manager the getters give 0 and the setters do nothing.
    EXPECT_EQ(getScale(), 0.0f);
    EXPECT_NO_THROW(setScale(1.0f));
}
} // namespace
