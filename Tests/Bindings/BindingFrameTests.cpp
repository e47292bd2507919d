// The frame every binding family shares: registration strings, the receiver unwrap, the handle read and
// the logged failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// Adds nothing to its base, so the handle tests exercise the shared handle read and no family's
// own behaviour.
class FrameTestHandle : public ScriptingHandleObject
{
};
class FrameTestWrapper : public EngineObjectWrapper
{
};

// Each name is looked up bare and with two different argument lists, and all three must give the
// same pointer. Lookup therefore ignores everything from the parenthesis on, and overloads cannot
// share a member name.
TEST(BindingFrame, NoRegistrationStringIsRegisteredTwiceAndEveryOneResolvesFromItsSignature)
{
    // More than one test calls this in the same process, so the count check at the end also relies
    // on repeated registration adding no entries.
    RegisterInternalCalls();
    std::vector<std::string> strings = CollectRegistrationStrings();
    ASSERT_FALSE(strings.empty());
    for (const std::string& name : strings)
    {
        // A registration string names Namespace.Class::member and carries no argument list.
        EXPECT_EQ(name.find('('), std::string::npos) << name;
        ASSERT_NE(name.find("::"), std::string::npos) << name;
        const void* bare = scripting::ResolveInternalCall(name);
        EXPECT_NE(bare, nullptr) << name;
        EXPECT_EQ(scripting::ResolveInternalCall(name + "()"), bare) << name;
        EXPECT_EQ(scripting::ResolveInternalCall(name + "(System.Int32,QuarnEngine.Vector3&)"), bare) << name;
    }
    // Sorting puts equal names side by side, which is what lets adjacent_find catch a repeat
    // wherever it was in the list.
    std::sort(strings.begin(), strings.end());
    const auto repeat = std::adjacent_find(strings.begin(), strings.end());
    // The streamed text is evaluated only when the expectation fails, so the end iterator is not
    // dereferenced when there is no repeat.
    EXPECT_EQ(repeat, strings.end()) << "registered twice: " << *repeat;
    // With no repeats and every name resolving, equal counts mean the table holds these names and
    // nothing else.
    EXPECT_EQ(scripting::GetInternalCallCount(), strings.size());
}

TEST(BindingFrame, EveryBuiltFamilyResolvesItsMembers)
{
    RegisterInternalCalls();
    const char* const signatures[] = {
        "QuarnEngine.Object::ToString()",
        "QuarnEngine.Component::get_transform()",
        "QuarnEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
        "QuarnEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)",
        "QuarnEngine.GameObject::Internal_CreateGameObject(QuarnEngine.GameObject,System.String)",
        "QuarnEngine.Time::set_timeScale(System.Single)",
        "QuarnEngine.Time::get_realtimeSinceStartup()",
        "QuarnEngine.Random::RandomRangeInt(System.Int32,System.Int32)",
    };
    // The signature is streamed so that a failure names the member that did not resolve.
    for (const char* signature : signatures)
        EXPECT_NE(scripting::ResolveInternalCall(signature), nullptr) << signature;
}

TEST(BindingFrame, UnwrapGivesTheCachedNativeObjectOrTheEmptyNullReference)
{
    // Only the address matters, so a static int stands in for a native object.
    static int s_Anchor = 0;
    auto live = scripting::MakeRef<FrameTestWrapper>();
    live->objectId = 7;
    live->nativePtr = reinterpret_cast<Object*>(&s_Anchor);
    EXPECT_EQ(&UnwrapNativeObject(live.Get()), reinterpret_cast<Object*>(&s_Anchor));

    auto gone = scripting::MakeRef<FrameTestWrapper>();
    // The id is set but the pointer stays null. Unwrapping must throw all the same, just as it
    // does for a null receiver.
    gone->objectId = 8;
    for (scripting::ScriptObject* receiver : {static_cast<scripting::ScriptObject*>(gone.Get()), static_cast<scripting::ScriptObject*>(nullptr)})
    {
        try
        {
            UnwrapNativeObject(receiver);
            ADD_FAILURE() << "no native object to reach";
        }
        catch (const System::NullReferenceException& e)
        {
            EXPECT_EQ(e.GetMessage(), "");
        }
    }
}

// A handle is valid only while its pointer is in the record set. The cases go from no pointer,
// through a foreign one, to a record that is added and then removed.
TEST(BindingFrame, HandleReadAcceptsOnlyLiveRecordsOfItsClass)
{
    HandleRecordSet records;
    int record = 0;
    int stranger = 0;
    auto handle = scripting::MakeRef<FrameTestHandle>();
    auto wrapper = scripting::MakeRef<FrameTestWrapper>();

    auto expectGetRef = [&](scripting::ScriptObject* self, const char* what) {
        try
        {
            ReadHandleRecord(self, records);
            ADD_FAILURE() << what;
        }
        catch (const System::NullReferenceException& e)
        {
            EXPECT_EQ(e.GetMessage(), "GetRef") << what;
        }
    };
    expectGetRef(nullptr, "null receiver");
    expectGetRef(handle.Get(), "Init never ran");
    expectGetRef(wrapper.Get(), "not a handle object");
    // A non-null pointer is not enough, because this address was never added to the set.
    handle->handlePtr = &stranger;
    expectGetRef(handle.Get(), "an address that is no record of the class");

    records.Add(&record);
    handle->handlePtr = &record;
    EXPECT_EQ(ReadHandleRecord(handle.Get(), records), &record);
    // The handle still holds the same address. Only the set has changed, so the read must consult
    // it on every call.
    records.Remove(&record);
    expectGetRef(handle.Get(), "a freed record");
}

// The listener is a plain function and cannot capture state, so it reaches the test's vector
// through this pointer.
std::vector<std::string>* g_FrameLog = nullptr;
void CaptureFrameLog(const std::string& message, const std::string&, int type)
{
    // Only errors are kept, so finding the message in the vector also proves its severity.
    if (g_FrameLog != nullptr && type == kLogTypeError)
        g_FrameLog->push_back(message);
}

TEST(BindingFrame, LoggedFailuresAreErrors)
{
    std::vector<std::string> logged;
    g_FrameLog = &logged;
    SetLogListener(&CaptureFrameLog);
    ReportBindingError("Texture has out of range width / height", __LINE__);
    // The listener is removed before the vector it writes to goes out of scope.
    SetLogListener(nullptr);
    g_FrameLog = nullptr;
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Texture has out of range width / height");
}
} // namespace
