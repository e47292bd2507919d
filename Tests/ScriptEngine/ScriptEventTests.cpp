/*
 * Tests script events: how saved listeners, found by method name, and callbacks subscribed at run
 * time become a call list, how a raise runs that list, and how saved listeners are written and
 * loaded. The receiver classes are registered with the script runtime so that their methods can be
 * looked up by name, and their methods append lines to one shared log. A typical test makes live
 * targets, attaches listeners, raises the event and compares the log with the expected sequence.
 * The fixture clears the log before each test; tests that raise repeatedly clear it in between.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Scripting/ScriptFieldCommands.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptingEnvironment.h"

// Listener objects standing in for engine objects of a game: a wrapper with a (never followed) native
// pointer is live; clearing the pointer is what destroying the native object does to it.
namespace EventTests
{
std::vector<std::string>& EventLog()
{
    // Built on first use and kept for the whole program, so lines of an earlier test stay until
    // someone clears them.
    static std::vector<std::string> s_Log;
    return s_Log;
}

// Crate and Unrelated both derive straight from the engine object and not from each other, so an
// Unrelated is a valid engine object but never a valid Crate.
class Crate : public QuarnEngine::Object
{
};
class Unrelated : public QuarnEngine::Object
{
};

class ReceiverBase : public QuarnEngine::Object
{
public:
    // Public in C++ so that its address can be taken for the registration, which then marks it
    // private for the script runtime. It sits in the base class to show that the lookup reaches
    // inherited private methods.
    void PrivateInt(int32_t value) { EventLog().push_back(name + ":private " + std::to_string(value)); }
    std::string name;
};

// Target of the listeners. Its methods differ in parameter types, so a test picks by name a method
// that fits a listener mode or one that does not, and the log line shows which method ran and with
// what value.
class Receiver : public ReceiverBase
{
public:
    void OnNone() { Record("none"); }
    // Formatted through scripting::Value, which gives 0.5 where std::to_string would give
    // 0.500000; the expected lines rely on the short form.
    void OnFloat(float value) { Record("float " + scripting::Value(value).ToString()); }
    void OnInt(int32_t value) { Record("int " + std::to_string(value)); }
    // Takes a value of any type. The tests use it to show that a lookup for an int or a float
    // parameter does not settle for this more general one.
    void OnAny(scripting::Value value) { Record("any " + value.ToString()); }
    void OnText(std::string text) { Record("text " + text); }
    void OnFlag(bool flag) { Record(flag ? "flag true" : "flag false"); }
    void OnObject(scripting::Ref<QuarnEngine::Object> object) { Record("object " + Describe(object.Get())); }
    void OnCrate(scripting::Ref<Crate> crate) { Record("crate " + Describe(crate.Get())); }
    void OnPair(float a, float b) { Record("pair " + scripting::Value(a).ToString() + " " + scripting::Value(b).ToString()); }
    // Fits a listener without arguments by name and parameters, but returns a value, which makes
    // binding it fail.
    bool Answer() { return true; }
    void Fail()
    {
        Record("fail");
        // Logs before throwing, so a failed call is still visible. With failures at 1 the first
        // call throws and later ones return normally, as the counter is then 0 or below.
        if (failures-- > 0)
            throw System::InvalidOperationException("listener failed");
    }
    // Logs without a receiver name, so a wrongly found static method would show up as the line
    // "static".
    static void StaticNone() { EventLog().push_back("static"); }

    int failures = 0;

private:
    void Record(const std::string& what) { EventLog().push_back(name + ":" + what); }
    // Objects are told apart by their id, and a null reference has its own text, so a test can see
    // that null was passed and not just that the method ran.
    static std::string Describe(const QuarnEngine::Object* object) { return object == nullptr ? "null" : std::to_string(object->objectId); }
};

class FloatEvent : public QuarnEngine::ScriptEvent<float>
{
};
class PairEvent : public QuarnEngine::ScriptEvent<float, float>
{
};
// A script object with an event field, as a component's serialized fields hold one.
class EventHolder : public scripting::ScriptObject
{
public:
    scripting::Ref<FloatEvent> onValue;
};
} // namespace EventTests

// The registrations give each class its assembly, namespace and name. Type names such as
// "EventTests.Crate, EventTests" in the tests resolve through these.
SCRIPT_REGISTER_CLASS(EventTests::Crate, "EventTests.dll", "EventTests", "Crate") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(EventTests::Unrelated, "EventTests.dll", "EventTests", "Unrelated") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(EventTests::ReceiverBase, "EventTests.dll", "EventTests", "ReceiverBase")
{
    c.Base<QuarnEngine::Object>();
    c.Method<&EventTests::ReceiverBase::PrivateInt>("PrivateInt", scripting::kMethodPrivate);
}
SCRIPT_REGISTER_CLASS(EventTests::Receiver, "EventTests.dll", "EventTests", "Receiver")
{
    using R = EventTests::Receiver;
    // Links to the base registration, without which PrivateInt could not be found on a Receiver.
    c.Base<EventTests::ReceiverBase>();
    c.Method<&R::OnNone>("OnNone");
    c.Method<&R::OnFloat>("OnFloat");
    c.Method<&R::OnInt>("OnInt");
    c.Method<&R::OnAny>("OnAny");
    c.Method<&R::OnText>("OnText");
    c.Method<&R::OnFlag>("OnFlag");
    c.Method<&R::OnObject>("OnObject");
    c.Method<&R::OnCrate>("OnCrate");
    c.Method<&R::OnPair>("OnPair");
    c.Method<&R::Answer>("Answer");
    c.Method<&R::Fail>("Fail");
    // Registered on purpose: the test that a static method is never found would prove nothing if
    // the name were simply unknown.
    c.Method<&R::StaticNone>("StaticNone");
}
SCRIPT_REGISTER_CLASS(EventTests::FloatEvent, "EventTests.dll", "EventTests", "FloatEvent")
{
    c.Base<QuarnEngine::ScriptEvent<float>>();
    // FloatEvent is the event that EventHolder keeps in a field and that is saved and loaded, so
    // it carries the serializable flag.
    c.Flags(scripting::kClassSerializable);
}
SCRIPT_REGISTER_CLASS(EventTests::EventHolder, "EventTests.dll", "EventTests", "EventHolder") { c.Field("onValue", &EventTests::EventHolder::onValue); }
SCRIPT_REGISTER_CLASS(EventTests::PairEvent, "EventTests.dll", "EventTests", "PairEvent") { c.Base<QuarnEngine::ScriptEvent<float, float>>(); }

namespace EventTests
{
using QuarnEngine::EventArguments;
using QuarnEngine::EventCallback;
using QuarnEngine::SavedListener;
using QuarnEngine::SavedListenerGroup;
using QuarnEngine::SavedListenerMode;
using QuarnEngine::SavedListenerState;
using scripting::MakeRef;
using scripting::Ref;
using Log = std::vector<std::string>;
using VoidEvent = QuarnEngine::ScriptEvent<>;

// Only the address of this variable is used, as a non-null native pointer. It is not an engine
// object, so nothing may follow the pointer.
int g_EventTestsAnchor = 0;
// Counts on across tests and is never reset, so expected lines take the id from the object and not
// from a fixed number.
int32_t g_EventTestsNextId = 1000;

// Makes an object that counts as live: it gets an id of its own and a non-null native pointer. The
// name is set only for receivers; for Crate and Unrelated, which have no such member, the if
// constexpr branch is not compiled at all.
template<class T>
Ref<T> MakeLive(const std::string& name = "")
{
    Ref<T> object = MakeRef<T>();
    object->objectId = g_EventTestsNextId++;
    object->nativePtr = reinterpret_cast<::Object*>(&g_EventTestsAnchor);
    if constexpr (std::is_base_of_v<ReceiverBase, T>)
        object->name = name;
    return object;
}

// The script object itself stays valid and referenced; only its link to the native side is cut.
void DestroyNative(QuarnEngine::Object& object) { object.nativePtr = nullptr; }

// Puts the listener straight into the event's saved group. Every test here does so before the
// event's first raise, when its calls are still to be built. The returned listener lets the caller
// set arguments or call state afterwards, which works for the same reason.
Ref<SavedListener> AddSaved(QuarnEngine::ScriptEventBase& event, const Ref<QuarnEngine::Object>& target, const std::string& method,
                            SavedListenerMode mode)
{
    Ref<SavedListener> listener = MakeRef<SavedListener>(target, method, mode);
    event.GetSavedListeners()->AddListener(listener);
    return listener;
}

class ScriptEvents : public ::testing::Test
{
protected:
    void SetUp() override { EventLog().clear(); }
};

TEST_F(ScriptEvents, SavedListenersRunFirstThenRuntimeOnesInTheOrderAdded)
{
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    // A new event starts out dirty, so its first raise builds the call list even when there is
    // nothing to put in it.
    EXPECT_TRUE(event->AreCallsDirty());
    event->Invoke();
    EXPECT_FALSE(event->AreCallsDirty()) << "a raise without listeners still rebuilds, once";
    EXPECT_TRUE(EventLog().empty());

    Ref<Receiver> a = MakeLive<Receiver>("A"), b = MakeLive<Receiver>("B"), c = MakeLive<Receiver>("C"), d = MakeLive<Receiver>("D");
    event = MakeRef<VoidEvent>();
    // Runtime and saved listeners are added in turn, C, A, D, B, yet the expected order is A, B,
    // C, D. Plain insertion order would fail this check.
    event->Subscribe(EventCallback<>::Bind<&Receiver::OnNone>(c.Get()));
    AddSaved(*event, a, "OnNone", SavedListenerMode::Void);
    event->Subscribe(EventCallback<>::Bind<&Receiver::OnNone>(d.Get()));
    AddSaved(*event, b, "OnNone", SavedListenerMode::Void);
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"A:none", "B:none", "C:none", "D:none"}));

    // Removing every runtime listener leaves the saved ones working.
    EventLog().clear();
    event->UnsubscribeAll();
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"A:none", "B:none"}));
}

TEST_F(ScriptEvents, OneUnsubscribeRemovesEveryRecordOfTheTargetAndMethod)
{
    Ref<Receiver> a = MakeLive<Receiver>("A"), b = MakeLive<Receiver>("B");
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    Ref<EventCallback<>> callback = EventCallback<>::Bind<&Receiver::OnNone>(a.Get());
    event->Subscribe(callback);
    event->Subscribe(EventCallback<>::Bind<&Receiver::OnNone>(b.Get()));
    // Subscribing the same callback again adds a second record, so A is called twice until the
    // single Unsubscribe below takes both away.
    event->Subscribe(callback);
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"A:none", "B:none", "A:none"}));

    EventLog().clear();
    event->Unsubscribe(callback);
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"B:none"}));

    // A typed event: another callback bound to the same target and method removes the first.
    Ref<FloatEvent> typed = MakeRef<FloatEvent>();
    typed->Subscribe(EventCallback<float>::Bind<&Receiver::OnFloat>(a.Get()));
    typed->Subscribe(EventCallback<float>::Bind<&Receiver::OnFloat>(b.Get()));
    // Bind makes a new callback object here, so the removal can only work by comparing target and
    // method, not object identity.
    typed->Unsubscribe(EventCallback<float>::Bind<&Receiver::OnFloat>(a.Get()));
    EventLog().clear();
    typed->Invoke(1.5f);
    EXPECT_EQ(EventLog(), (Log{"B:float 1.5"}));
}

TEST_F(ScriptEvents, ListenersAddedOrRemovedDuringARaiseChangeOnlyLaterRaises)
{
    Ref<Receiver> late = MakeLive<Receiver>("late"), added = MakeLive<Receiver>("added");
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    Ref<EventCallback<>> lateCallback = EventCallback<>::Bind<&Receiver::OnNone>(late.Get());
    VoidEvent* raw = event.Get();
    int raises = 0;
    // The first callback changes the list while it is being run. In raise one, "late" is removed
    // and "added" is subscribed, but the log still reads first, late. Raise two uses the changed
    // list and reads first, added.
    event->Subscribe(EventCallback<>::FromFunction([&] {
        EventLog().push_back("first");
        // Limits the change to the first raise; otherwise the second would subscribe "added" once
        // more.
        if (raises++ == 0)
        {
            raw->Subscribe(EventCallback<>::Bind<&Receiver::OnNone>(added.Get()));
            raw->Unsubscribe(lateCallback);
        }
    }));
    event->Subscribe(lateCallback);

    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"first", "late:none"})) << "the removed listener still runs, the added one not yet";
    EventLog().clear();
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"first", "added:none"}));
}

TEST_F(ScriptEvents, ARaiseInsideARaiseRunsWholeAndTheOuterOneKeepsItsArguments)
{
    Ref<FloatEvent> event = MakeRef<FloatEvent>();
    FloatEvent* raw = event.Get();
    // The callback takes a plain pointer and so holds no reference to the event that owns it. The
    // local reference keeps the event alive during the raise.
    event->Subscribe(EventCallback<float>::FromFunction([raw](float value) {
        EventLog().push_back("first " + scripting::Value(value).ToString());
        // Only the value 1 raises again, which ends the recursion after one level. The nested
        // raise logs first 2 and second 2 before the outer one goes on with second 1, still
        // holding its own argument.
        if (value == 1.0f)
            raw->Invoke(2.0f);
    }));
    event->Subscribe(EventCallback<float>::FromFunction([](float value) { EventLog().push_back("second " + scripting::Value(value).ToString()); }));

    event->Invoke(1.0f);
    EXPECT_EQ(EventLog(), (Log{"first 1", "first 2", "second 2", "second 1"}));
    // Checked after nested raises, so the inner one must not leave the event marked as raising.
    EXPECT_FALSE(event->IsRaising());
}

TEST_F(ScriptEvents, CallStateModeAndMethodDecideWhetherASavedListenerRuns)
{
    // One row of the table. Mode and state are plain integers cast to their enums below, which
    // allows values outside the enum, such as mode -1. An empty expected log means that the
    // listener is skipped without an error.
    struct Case
    {
        const char* what;
        const char* method;
        int32_t mode;
        int32_t state;
        Log expected;
    };
    const Case cases[] = {
        {"call state 0 never runs", "OnNone", 1, 0, {}},
        {"call state 1 runs", "OnNone", 1, 1, {"R:none"}},
        {"call state 2 runs", "OnNone", 1, 2, {"R:none"}},
        {"mode 0 on the parameterless event", "OnNone", 0, 2, {"R:none"}},
        {"mode 3 does not take a method of object", "OnAny", 3, 2, {}},
        {"mode 3 finds a private method of a base class", "PrivateInt", 3, 2, {"R:private 7"}},
        {"mode 4", "OnFloat", 4, 2, {"R:float 0.25"}},
        {"mode 5", "OnText", 5, 2, {"R:text saved"}},
        {"mode 6", "OnFlag", 6, 2, {"R:flag true"}},
        {"mode 7 calls nothing", "OnNone", 7, 2, {}},
        {"mode -1 calls nothing", "OnNone", -1, 2, {}},
        {"a static method is never found", "StaticNone", 1, 2, {}},
        {"an unknown method is skipped", "Missing", 1, 2, {}},
        {"an empty method name is skipped", "", 1, 2, {}},
    };
    for (const Case& c : cases)
    {
        EventLog().clear();
        Ref<Receiver> receiver = MakeLive<Receiver>("R");
        Ref<VoidEvent> event = MakeRef<VoidEvent>();
        Ref<SavedListener> listener = AddSaved(*event, receiver, c.method, static_cast<SavedListenerMode>(c.mode));
        listener->SetCallState(static_cast<SavedListenerState>(c.state));
        // All four stored arguments are set in every case, so the logged value proves which one
        // the mode picked: 7 for mode 3, 0.25 for mode 4, "saved" for mode 5 and true for mode 6.
        listener->GetArguments()->SetIntArgument(7);
        listener->GetArguments()->SetFloatArgument(0.25f);
        listener->GetArguments()->SetStringArgument("saved");
        listener->GetArguments()->SetBoolArgument(true);
        event->Invoke();
        EXPECT_EQ(EventLog(), c.expected) << c.what;
        // A skipped listener still counts as handled: the rebuild finishes and is not tried again
        // at the next raise.
        EXPECT_FALSE(event->AreCallsDirty()) << c.what;
    }
}

TEST_F(ScriptEvents, ObjectModeFindsTheNamedParameterTypeAndPassesForeignLiveObjectsAsNull)
{
    Ref<Crate> crate = MakeLive<Crate>();
    Ref<Unrelated> stranger = MakeLive<Unrelated>();
    const std::string crateId = std::to_string(crate->objectId);
    struct Case
    {
        const char* what;
        std::string typeName;
        const char* method;
        Ref<QuarnEngine::Object> stored;
        // Empty means that no method was found and nothing may be logged, which differs from
        // "R:crate null", where the method ran with a null argument.
        std::string expected;
    };
    const Case cases[] = {
        {"no type name: one engine-object parameter", "", "OnObject", crate, "R:object " + crateId},
        {"an engine type written without its assembly", "QuarnEngine.Object", "OnObject", crate, "R:object " + crateId},
        {"a name that names no type falls back to the engine object", "Nowhere.Missing", "OnObject", crate, "R:object " + crateId},
        {"a game type with its assembly", "EventTests.Crate, EventTests", "OnCrate", crate, "R:crate " + crateId},
        {"a fully qualified name", "EventTests.Crate, EventTests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", "OnCrate", crate,
         "R:crate " + crateId},
        {"a live object of an unrelated type is passed as null", "EventTests.Crate, EventTests", "OnCrate", stranger, "R:crate null"},
        {"no stored object", "EventTests.Crate, EventTests", "OnCrate", nullptr, "R:crate null"},
        {"the named type must be the parameter's exact type", "EventTests.Crate, EventTests", "OnObject", crate, ""},
    };
    for (const Case& c : cases)
    {
        EventLog().clear();
        Ref<Receiver> receiver = MakeLive<Receiver>("R");
        Ref<VoidEvent> event = MakeRef<VoidEvent>();
        Ref<SavedListener> listener = AddSaved(*event, receiver, c.method, SavedListenerMode::Object);
        listener->GetArguments()->SetObjectArgumentTypeName(c.typeName);
        listener->GetArguments()->SetObjectArgument(c.stored);
        event->Invoke();
        EXPECT_EQ(EventLog(), c.expected.empty() ? Log{} : Log{c.expected}) << c.what;
    }

    // A destroyed object of an unrelated type is passed on untested: the record is built, and its
    // call fails the raise after the listeners before it ran, on every raise.
    Ref<Receiver> receiver = MakeLive<Receiver>("R");
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    // Comes before the failing listener, so its line in the log shows that the raise began and
    // stopped only at the second call.
    AddSaved(*event, receiver, "OnNone", SavedListenerMode::Void);
    Ref<SavedListener> listener = AddSaved(*event, receiver, "OnCrate", SavedListenerMode::Object);
    listener->GetArguments()->SetObjectArgumentTypeName("EventTests.Crate, EventTests");
    Ref<Unrelated> gone = MakeLive<Unrelated>();
    listener->GetArguments()->SetObjectArgument(gone);
    // While live, this object would be passed as null, like the stranger in the table. Clearing
    // its native pointer before the first raise is what lets it through to the call, where it does
    // not fit the Crate parameter.
    DestroyNative(*gone);
    for (int raise = 0; raise < 2; ++raise)
    {
        EventLog().clear();
        EXPECT_THROW(event->Invoke(), System::ArgumentException) << "raise " << raise;
        EXPECT_EQ(EventLog(), (Log{"R:none"})) << "raise " << raise;
        // Both records exist although one of them fails, and the second raise reuses them without
        // adding more.
        EXPECT_EQ(event->GetCallList()->GetSavedCallCount(), 2) << "raise " << raise;
    }
}

TEST_F(ScriptEvents, TidyingTheStoredTypeNameKeepsItResolvable)
{
    Ref<QuarnEngine::SavedListenerArgs> arguments = MakeRef<QuarnEngine::SavedListenerArgs>();
    // Tidying keeps the type and assembly names and cuts off version, culture and key token. The
    // shorter name must still lead to the same class.
    arguments->SetObjectArgumentTypeName("EventTests.Crate, EventTests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef");
    arguments->OnAfterDeserialize();
    EXPECT_EQ(arguments->GetObjectArgumentTypeName(), "EventTests.Crate, EventTests");
    EXPECT_EQ(SavedListener::ObjectArgumentType(*arguments), scripting::ClassOf<Crate>());

    // An empty name stays empty and stands for the plain engine object type.
    arguments->SetObjectArgumentTypeName("");
    arguments->OnBeforeSerialize();
    EXPECT_EQ(arguments->GetObjectArgumentTypeName(), "");
    EXPECT_EQ(SavedListener::ObjectArgumentType(*arguments), scripting::ClassOf<QuarnEngine::Object>());
}

TEST_F(ScriptEvents, SavedCallsAreBuiltAtTheFirstRaiseAndKeptUntilTheNextLoad)
{
    Ref<Receiver> early = MakeLive<Receiver>("early"), later = MakeLive<Receiver>("later");
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    AddSaved(*event, early, "OnNone", SavedListenerMode::Void);
    AddSaved(*event, later, "OnNone", SavedListenerMode::Void);
    // Destroyed before any raise, so no record is ever built for this target.
    DestroyNative(*early);

    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"later:none"})) << "a target destroyed before the first raise is skipped";

    EventLog().clear();
    // Its record was built by the first raise. Whether a target is live is tested only while
    // building, so the call goes on reaching the receiver.
    DestroyNative(*later);
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"later:none"})) << "one destroyed after it is still called";

    // Loading again rebuilds from the listeners valid then.
    EventLog().clear();
    // Drops the saved calls and marks the event dirty. By now both targets are destroyed, so the
    // rebuild in the next raise finds nothing to call.
    event->OnAfterDeserialize();
    EXPECT_TRUE(event->AreCallsDirty());
    EXPECT_EQ(event->GetCallList()->GetSavedCallCount(), 0);
    event->Invoke();
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(ScriptEvents, TypedEventHandsItsArgumentsToEachKindOfListener)
{
    Ref<Receiver> receiver = MakeLive<Receiver>("R");
    Ref<FloatEvent> event = MakeRef<FloatEvent>();
    AddSaved(*event, receiver, "OnFloat", SavedListenerMode::EventDefined);
    AddSaved(*event, receiver, "OnFloat", SavedListenerMode::Float)->GetArguments()->SetFloatArgument(2.5f);
    AddSaved(*event, receiver, "OnNone", SavedListenerMode::Void);
    // Not found: a mode-0 listener's parameters must be the event's, and float is primitive.
    AddSaved(*event, receiver, "OnInt", SavedListenerMode::EventDefined);
    AddSaved(*event, receiver, "OnAny", SavedListenerMode::EventDefined);
    event->Subscribe(EventCallback<float>::Bind<&Receiver::OnFloat>(receiver.Get()));

    event->Invoke(0.5f);
    EXPECT_EQ(EventLog(), (Log{"R:float 0.5", "R:float 2.5", "R:none", "R:float 0.5"}));
    // Five listeners were saved, but the two whose methods do not fit leave no record behind. The
    // runtime callback is not part of this count.
    EXPECT_EQ(event->GetCallList()->GetSavedCallCount(), 3);

    EventLog().clear();
    Ref<PairEvent> pair = MakeRef<PairEvent>();
    AddSaved(*pair, receiver, "OnPair", SavedListenerMode::EventDefined);
    pair->Subscribe(EventCallback<float, float>::Bind<&Receiver::OnPair>(receiver.Get()));
    pair->Invoke(1.0f, 2.0f);
    EXPECT_EQ(EventLog(), (Log{"R:pair 1 2", "R:pair 1 2"}));
}

TEST_F(ScriptEvents, TypedRecordsCheckTheArgumentArrayBeforeCalling)
{
    // Uses the call records directly, without an event, to give them argument arrays that a typed
    // raise could not produce.
    Ref<Receiver> receiver = MakeLive<Receiver>("R");
    auto floatCall = MakeRef<QuarnEngine::ListenerCall<float>>(EventCallback<float>::Bind<&Receiver::OnFloat>(receiver.Get()));
    auto crateCall = MakeRef<QuarnEngine::ListenerCall<Ref<Crate>>>(EventCallback<Ref<Crate>>::Bind<&Receiver::OnCrate>(receiver.Get()));
    // Copies the values into a script array, the form in which a record receives its arguments. An
    // empty list gives an array of length 0, which is not the same case as a missing array.
    auto arguments = [](std::vector<scripting::Value> values) {
        Ref<EventArguments> array = EventArguments::New(static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = values[i];
        return array;
    };
    // A wrong number or type of arguments gives an argument error. A null where a value type is
    // needed, or no array at all, gives a null reference error.
    enum Outcome
    {
        Calls,
        Argument,
        NullReference,
    };
    struct Case
    {
        const char* what;
        // Borrowed from floatCall and crateCall above, which have to outlive the table.
        QuarnEngine::ListenerCallBase* call;
        Ref<EventArguments> array;
        Outcome outcome;
    };
    const Case cases[] = {
        {"one float", floatCall.Get(), arguments({0.5f}), Calls},
        {"two arguments for one parameter", floatCall.Get(), arguments({0.5f, 0.5f}), Argument},
        {"none at all", floatCall.Get(), arguments({}), Argument},
        {"an int for a float", floatCall.Get(), arguments({int32_t(1)}), Argument},
        {"a missing value-type argument", floatCall.Get(), arguments({nullptr}), NullReference},
        {"a missing array", floatCall.Get(), nullptr, NullReference},
        {"a missing reference-type argument passes", crateCall.Get(), arguments({nullptr}), Calls},
        {"an object of another class", crateCall.Get(), arguments({MakeLive<Unrelated>()}), Argument},
    };
    for (const Case& c : cases)
    {
        EventLog().clear();
        switch (c.outcome)
        {
            case Calls:
                c.call->Invoke(c.array);
                // Exactly one line means that the listener ran once. For the null crate this is
                // "crate null", since a reference parameter accepts null.
                EXPECT_EQ(EventLog().size(), 1u) << c.what;
                break;
            case Argument: EXPECT_THROW(c.call->Invoke(c.array), System::ArgumentException) << c.what; break;
            case NullReference: EXPECT_THROW(c.call->Invoke(c.array), System::NullReferenceException) << c.what; break;
        }
        // The check has to come before the call, so a refused array must leave no trace of the
        // listener.
        if (c.outcome != Calls)
        {
            EXPECT_TRUE(EventLog().empty()) << c.what;
        }
    }
    // The same check on single values: an equal type passes, an empty value passes for a reference
    // type, and a bool is refused for a string.
    EXPECT_NO_THROW(QuarnEngine::ListenerCallBase::CheckArgument<float>(scripting::Value(1.0f)));
    EXPECT_NO_THROW(QuarnEngine::ListenerCallBase::CheckArgument<Ref<Crate>>(scripting::Value()));
    EXPECT_THROW(QuarnEngine::ListenerCallBase::CheckArgument<std::string>(scripting::Value(true)), System::ArgumentException);
}

TEST_F(ScriptEvents, RecordsBuiltFromAMethodCheckTheirTargetMethodAndFit)
{
    Ref<Receiver> receiver = MakeLive<Receiver>("R");
    const scripting::ScriptClass* receiverClass = scripting::ClassOf<Receiver>();
    const scripting::ScriptMethod* onNone = receiverClass->FindMethod("OnNone");
    const scripting::ScriptMethod* onFloat = receiverClass->FindMethod("OnFloat");
    // Written as try and catch and not as EXPECT_THROW, because the name of the refused parameter
    // is checked too.
    try
    {
        // Both arguments are null here, and the error names the target, so the target is checked
        // before the method.
        MakeRef<QuarnEngine::ListenerCall<>>(nullptr, nullptr);
        ADD_FAILURE() << "a missing target is refused";
    }
    catch (const System::ArgumentNullException& error)
    {
        EXPECT_EQ(error.GetParamName(), "target");
    }
    try
    {
        MakeRef<QuarnEngine::ListenerCall<>>(receiver, nullptr);
        ADD_FAILURE() << "a missing method is refused";
    }
    catch (const System::ArgumentNullException& error)
    {
        EXPECT_EQ(error.GetParamName(), "method");
    }
    // The method's parameters must equal those of the record: a float method fits neither a record
    // without arguments nor one for an int, and a method without parameters cannot take a cached
    // float.
    EXPECT_THROW(MakeRef<QuarnEngine::ListenerCall<>>(receiver, onFloat), System::ArgumentException);
    EXPECT_THROW(MakeRef<QuarnEngine::ListenerCall<int32_t>>(receiver, onFloat), System::ArgumentException);
    EXPECT_THROW(MakeRef<QuarnEngine::CachedArgListenerCall>(receiver, onNone, scripting::ClassOf<float>(), scripting::Value(1.0f)),
                 System::ArgumentException);

    auto bound = MakeRef<QuarnEngine::ListenerCall<float>>(receiver, onFloat);
    // One record was built from a looked-up method and the key comes from a bound callback. They
    // must match, or a listener could not be removed by a callback made another way.
    EXPECT_TRUE(bound->Find(receiver.Get(), QuarnEngine::ListenerCallBase::MethodKeyOf(
                                                *EventCallback<float>::Bind<&Receiver::OnFloat>(receiver.Get()))));
    // The method is the same but the receiver is a new one, so the target has to take part in the
    // match.
    EXPECT_FALSE(bound->Find(MakeLive<Receiver>().Get(), QuarnEngine::ListenerCallBase::MethodKeyOf(*bound->GetCallback())));
}

TEST_F(ScriptEvents, AMissingCallbackIsAcceptedAndFailsWhenARaiseReachesIt)
{
    Ref<Receiver> receiver = MakeLive<Receiver>("R");
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    event->Subscribe(EventCallback<>::Bind<&Receiver::OnNone>(receiver.Get()));
    // Accepted without complaint and placed between two good callbacks. Each raise runs the first,
    // fails at this one and never reaches the third, so the log holds one line.
    event->Subscribe(nullptr);
    event->Subscribe(EventCallback<>::Bind<&Receiver::OnNone>(receiver.Get()));
    for (int raise = 0; raise < 2; ++raise)
    {
        EventLog().clear();
        EXPECT_THROW(event->Invoke(), System::NullReferenceException);
        EXPECT_EQ(EventLog(), (Log{"R:none"}));
    }
    EXPECT_THROW(event->Unsubscribe(nullptr), System::NullReferenceException);
    Ref<FloatEvent> typed = MakeRef<FloatEvent>();
    EXPECT_THROW(typed->Unsubscribe(nullptr), System::NullReferenceException);

    // The record of the missing callback matches no other callback.
    event->Unsubscribe(EventCallback<>::Bind<&Receiver::OnNone>(receiver.Get()));
    // Three records were added. The Unsubscribe removes both that name the receiver and its
    // method, and the one without a callback remains.
    EXPECT_EQ(event->GetCallList()->GetRuntimeCallCount(), 1);
}

TEST_F(ScriptEvents, AThrowingListenerEndsThatRaiseOnly)
{
    Ref<Receiver> a = MakeLive<Receiver>("A"), b = MakeLive<Receiver>("B"), c = MakeLive<Receiver>("C");
    // Makes B fail exactly once, so the second raise shows that the exception left the event
    // usable.
    b->failures = 1;
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    AddSaved(*event, a, "OnNone", SavedListenerMode::Void);
    AddSaved(*event, b, "Fail", SavedListenerMode::Void);
    event->Subscribe(EventCallback<>::Bind<&Receiver::OnNone>(c.Get()));

    EXPECT_THROW(event->Invoke(), System::InvalidOperationException);
    // C is missing because the exception ends the raise at B; in the second raise it is reached.
    EXPECT_EQ(EventLog(), (Log{"A:none", "B:fail"}));
    EventLog().clear();
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"A:none", "B:fail", "C:none"}));
}

TEST_F(ScriptEvents, AListenerThatCannotBeBoundFailsEveryRaiseWithoutPilingUpCalls)
{
    Ref<Receiver> a = MakeLive<Receiver>("A"), b = MakeLive<Receiver>("B");
    Ref<VoidEvent> event = MakeRef<VoidEvent>();
    AddSaved(*event, a, "OnNone", SavedListenerMode::Void);
    // Found by name and parameters, but a listener's method returns nothing.
    Ref<SavedListener> unbindable = AddSaved(*event, b, "Answer", SavedListenerMode::Void);

    for (int raise = 0; raise < 2; ++raise)
    {
        EXPECT_THROW(event->Invoke(), System::ArgumentException);
        // A could be bound and comes before B, yet no record is left. A failed build keeps none of
        // its calls, otherwise A would be added again with every raise.
        EXPECT_EQ(event->GetCallList()->GetSavedCallCount(), 0);
        // Still dirty, so the next raise tries the whole build again and fails in the same way.
        EXPECT_TRUE(event->AreCallsDirty());
    }
    // Building is finished before the first call is made, so even A, which is valid, has not run.
    EXPECT_TRUE(EventLog().empty());

    // Takes the listener out of the build. The event is still dirty from the failures, so this
    // raise builds with A alone and succeeds.
    unbindable->SetCallState(SavedListenerState::Never);
    event->Invoke();
    EXPECT_EQ(EventLog(), (Log{"A:none"}));
}

TEST_F(ScriptEvents, TheEventNamesItsOwnClass)
{
    Ref<FloatEvent> event = MakeRef<FloatEvent>();
    // The text is the class name followed by the full name with its assembly, so the class name
    // appears twice.
    EXPECT_EQ(event->ToString(), "EventTests.FloatEvent EventTests.FloatEvent, EventTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(event->GetTypeName(), scripting::ClassOf<FloatEvent>()->GetAssemblyQualifiedName());
    const scripting::ScriptClass* floatEvent = scripting::ClassOf<FloatEvent>();
    EXPECT_TRUE(floatEvent->IsSubclassOf(scripting::ClassOf<QuarnEngine::ScriptEventBase>()));
    // The derived class has a plain name, while its parent has the generic form: the number of
    // type parameters after the backtick, then the argument type in brackets.
    EXPECT_EQ(floatEvent->GetParent()->GetFullName(), "QuarnEngine.ScriptEvent`1[System.Single]");
    EXPECT_TRUE(floatEvent->IsSubclassOf(scripting::ClassOf<QuarnEngine::ISerializationCallbackReceiver>()));
}

// Runs the script field passes over one holder, the way a script component's transfer does.
struct EventHolderHost
{
    // Must be set before any transfer, since the passes work on the fields of this object.
    scripting::Ref<EventHolder> holder;
    static const char* GetTypeString() { return "EventHolderHost"; }
    TypeTreeRoot GetTypeTreeRoot() { return TypeTreeRoot{"EventHolderHost", nullptr, 0, holder.Get(), sizeof(EventHolder)}; }
    // Each pass below hands over the same object and class, so that writing, the ways of reading
    // and the type tree go through the same fields.
    void TransferWrite(SerializedWriter& transfer) { TransferScriptFields(transfer, holder.Get(), scripting::ClassOf<EventHolder>(), nullptr); }
    void TransferRead(SerializedReader& transfer) { TransferScriptFields(transfer, holder.Get(), scripting::ClassOf<EventHolder>(), nullptr); }
    void TransferReadSwapped(SerializedSwapReader& transfer)
    {
        TransferScriptFields(transfer, holder.Get(), scripting::ClassOf<EventHolder>(), nullptr);
    }
    void TransferReadByName(TypeTreeReader& transfer) { TransferScriptFields(transfer, holder.Get(), scripting::ClassOf<EventHolder>(), nullptr); }
    void TransferTypeTree(TypeTreeBuilder& transfer) { TransferScriptFields(transfer, holder.Get(), scripting::ClassOf<EventHolder>(), nullptr); }
    void TransferRemapReferences(PPtrRemapper& transfer) { TransferScriptFields(transfer, holder.Get(), scripting::ClassOf<EventHolder>(), nullptr); }
};

TEST_F(ScriptEvents, SavedListenersLoadWithTheFieldsThatHoldTheirEvent)
{
    EnsureScriptingEnvironment();
    LogCapture quiet; // engine classes this program does not have are reported when the manager starts
    auto* manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Includes the assembly under which the classes of this test are registered, and is set before
    // PostLoad starts the manager.
    manager->SetAssemblyNames({"QuarnEngine.dll", "EventTests.dll"});
    manager->PostLoad(kPostLoadFromFile);

    EventHolderHost source{MakeRef<EventHolder>()};
    source.holder->onValue = MakeRef<FloatEvent>();
    // Saved without a target, so only the method name, mode, state and arguments have to survive.
    // This is also why the loaded listener is not valid at the end.
    Ref<SavedListener> saved = AddSaved(*source.holder->onValue, nullptr, "OnCrate", SavedListenerMode::Object);
    saved->SetCallState(SavedListenerState::Always);
    saved->GetArguments()->SetObjectArgumentTypeName("EventTests.Crate, EventTests, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    saved->GetArguments()->SetFloatArgument(2.5f);
    saved->GetArguments()->SetStringArgument("kept");
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(source, data));

    // The receiving event is prepared with a runtime listener and raised once. It is then no
    // longer dirty, so a dirty event after reading can only come from the load.
    EventHolderHost loaded{MakeRef<EventHolder>()};
    loaded.holder->onValue = MakeRef<FloatEvent>();
    Ref<Receiver> receiver = MakeLive<Receiver>("R");
    loaded.holder->onValue->Subscribe(EventCallback<float>::Bind<&Receiver::OnFloat>(receiver.Get()));
    loaded.holder->onValue->Invoke(1.0f);
    EXPECT_FALSE(loaded.holder->onValue->AreCallsDirty());
    ASSERT_TRUE(ReadObjectFromVector(loaded, data));
    // Needed only while writing and reading; the checks below look at script objects alone.
    DestroyObjectNow(manager);

    const Ref<FloatEvent>& event = loaded.holder->onValue;
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->AreCallsDirty()) << "loading marks the saved calls for a rebuild";
    EXPECT_EQ(event->GetCallList()->GetRuntimeCallCount(), 1) << "and leaves the runtime ones";
    // The event also records the name of its own class, and after loading this must be FloatEvent
    // and not its generic base.
    EXPECT_EQ(event->m_TypeName, scripting::ClassOf<FloatEvent>()->GetAssemblyQualifiedName());
    const Ref<SavedListenerGroup::ListenerList>& listeners = event->GetSavedListeners()->GetListeners();
    ASSERT_EQ(listeners->Count(), 1);
    const SavedListener& listener = *listeners->Get(0);
    EXPECT_EQ(listener.GetMethodName(), "OnCrate");
    EXPECT_EQ(listener.GetMode(), SavedListenerMode::Object);
    EXPECT_EQ(listener.GetCallState(), SavedListenerState::Always);
    // The name was set with version, culture and key token above; only the type and its assembly
    // come back.
    EXPECT_EQ(listener.GetArguments()->GetObjectArgumentTypeName(), "EventTests.Crate, EventTests") << "tidied before saving";
    EXPECT_EQ(listener.GetArguments()->GetFloatArgument(), 2.5f);
    EXPECT_EQ(listener.GetArguments()->GetStringArgument(), "kept");
    EXPECT_FALSE(listener.IsValid()) << "no target was saved";
}
} // namespace EventTests
