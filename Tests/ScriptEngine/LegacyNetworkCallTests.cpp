// Remote calls of the legacy multiplayer layer arriving at the scripts of a network view's game
// object: which script runs, with which arguments, and what is refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/PeerKit/BitStream.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/LegacyNetworkScriptBridge.h"
#include "Runtime/Networking/Legacy/LocalAddress.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Scripts/Engine/BitStream.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace LegacyNetworkCallTests
{
// Trace shared by the receiver scripts and the tests. It is one function-local static for the
// whole process, so entries outlive a test: SetUp empties it, and a test that makes several calls
// clears it in between, because expectations compare the complete list.
std::vector<std::string>& CallTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

// SetUp attaches this script ahead of SecondReceiver, so it is the one a call reaches first. Its
// methods leave a trace line or keep the arrays they were given, which lets a test look at them
// once the call has returned.
class FirstReceiver : public QuarnEngine::ScriptBehaviour
{
public:
    void Hit(int32_t value, QuarnEngine::NetworkMessageInfo info)
    {
        // The time stamp arrives in seconds and is turned back into milliseconds: Call passes
        // 2500, the script sees 2.5, and the trace reads "at 2500".
        CallTrace().push_back("first " + std::to_string(value) + " sender " + std::to_string(info.m_Sender.m_Index) + " at " +
                              std::to_string(static_cast<int>(info.m_TimeStamp * 1000)) + " view " + std::to_string(info.m_ViewID.m_ID));
        // Thrown after the trace entry is made, so a failed attempt still shows in the trace ahead
        // of the script that is tried next.
        if (throwOnHit)
            throw System::InvalidOperationException("first fails");
    }
    void Plain(int32_t) { CallTrace().push_back("first plain"); }
    void Values(scripting::Ref<scripting::Array<int32_t>> values)
    {
        std::string text = "values";
        for (int32_t value : *values)
            text += " " + std::to_string(value);
        CallTrace().push_back(text);
    }
    void Texts(std::string text, bool flag) { CallTrace().push_back("text " + text + (flag ? " on" : " off")); }
    // The message info sits between the arrays on purpose: it is filled in by the receiving side
    // and takes no bits from the stream, so the arrays after it must still be read from the right
    // place.
    void Collections(scripting::Ref<scripting::Array<QuarnEngine::NetworkPlayer>> a, scripting::Ref<scripting::Array<QuarnEngine::NetworkViewID>> b,
                     scripting::Ref<scripting::Array<QuarnEngine::Vector3>> c, QuarnEngine::NetworkMessageInfo,
                     scripting::Ref<scripting::Array<QuarnEngine::Quaternion>> d, scripting::Ref<scripting::Array<std::string>> e,
                     scripting::Ref<scripting::Array<bool>> f)
    {
        CallTrace().push_back("collections");
        // Keeping the references holds the arrays past the end of the call, which is when the test
        // compares them with what was sent.
        players = a;
        viewIDs = b;
        vectors = c;
        rotations = d;
        texts = e;
        flags = f;
    }
    // One array each, for the refused lengths.
    void Players(scripting::Ref<scripting::Array<QuarnEngine::NetworkPlayer>>) { CallTrace().push_back("players"); }
    void ViewIDs(scripting::Ref<scripting::Array<QuarnEngine::NetworkViewID>>) { CallTrace().push_back("view IDs"); }
    void Vectors(scripting::Ref<scripting::Array<QuarnEngine::Vector3>>) { CallTrace().push_back("vectors"); }
    void Rotations(scripting::Ref<scripting::Array<QuarnEngine::Quaternion>>) { CallTrace().push_back("rotations"); }
    void TextList(scripting::Ref<scripting::Array<std::string>>) { CallTrace().push_back("texts"); }
    void Identify(QuarnEngine::NetworkViewID) { CallTrace().push_back("identify"); }
    // Leaves no trace line, so a test has to check that flags was set to know that the call
    // arrived.
    void Flags(scripting::Ref<scripting::Array<bool>> values) { flags = values; }
    // Off by default; a test sets it through m_First to make Hit fail after it has recorded
    // itself.
    bool throwOnHit = false;
    scripting::Ref<scripting::Array<QuarnEngine::NetworkPlayer>> players;
    scripting::Ref<scripting::Array<QuarnEngine::NetworkViewID>> viewIDs;
    scripting::Ref<scripting::Array<QuarnEngine::Vector3>> vectors;
    scripting::Ref<scripting::Array<QuarnEngine::Quaternion>> rotations;
    scripting::Ref<scripting::Array<std::string>> texts;
    scripting::Ref<scripting::Array<bool>> flags;
};

// Has the same method names as FirstReceiver, so a "second" line in the trace shows that the walk
// over the scripts went on past the first one.
class SecondReceiver : public QuarnEngine::ScriptBehaviour
{
public:
    void Hit(int32_t value, QuarnEngine::NetworkMessageInfo) { CallTrace().push_back("second " + std::to_string(value)); }
    void Plain(int32_t) { CallTrace().push_back("second plain"); }
};
} // namespace LegacyNetworkCallTests

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::FirstReceiver, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "FirstReceiver")
{
    using LegacyNetworkCallTests::FirstReceiver;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&FirstReceiver::Hit>("Hit").Attr<QuarnEngine::RPC>();
    // Registered without the RPC attribute, unlike its neighbours and unlike SecondReceiver's
    // method of that name; the test of unmarked methods depends on this difference.
    c.Method<&FirstReceiver::Plain>("Plain");
    c.Method<&FirstReceiver::Values>("Values").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Texts>("Texts").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Collections>("Collections").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Players>("Players").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::ViewIDs>("ViewIDs").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Vectors>("Vectors").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Rotations>("Rotations").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::TextList>("TextList").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Identify>("Identify").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Flags>("Flags").Attr<QuarnEngine::RPC>();
}

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::SecondReceiver, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "SecondReceiver")
{
    using LegacyNetworkCallTests::SecondReceiver;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&SecondReceiver::Hit>("Hit").Attr<QuarnEngine::RPC>();
    // Marked here, so a walk that skipped FirstReceiver's unmarked method would end up running
    // this one and leave "second plain" in the trace.
    c.Method<&SecondReceiver::Plain>("Plain").Attr<QuarnEngine::RPC>();
}

namespace
{
using LegacyNetworkCallTests::CallTrace;
using LegacyNetworkCallTests::FirstReceiver;
using LegacyNetworkCallTests::SecondReceiver;

// One game object carrying a network view and both receivers, with remote calls handed straight to
// the installed invoker, so no connection or second peer is involved.
class LegacyNetworkCalls : public EngineSceneTest
{
protected:
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        CallTrace().clear();
        scripting::Ref<QuarnEngine::GameObject> made = Make("Receivers");
        // Make returns the script-side wrapper; the component calls below need the native object
        // behind it. The leading :: picks the native class over QuarnEngine::GameObject.
        m_GameObject = static_cast<::GameObject*>(GetWrapperCachedPtr(made.Get()));
        m_View = static_cast<NetworkView*>(AddComponentByName(*m_GameObject, "NetworkView", nullptr));
        m_First = static_cast<FirstReceiver*>(Attach(scripting::ClassOf<FirstReceiver>()));
        // Must come after FirstReceiver: the expected traces rest on the order in which the
        // scripts were attached.
        Attach(scripting::ClassOf<SecondReceiver>());
        // Done last, so that messages logged while the objects were being built cannot satisfy a
        // later Logged check.
        ClearLog();
    }

    // Builds a script component by hand and returns its script instance. The class is set and the
    // component attached before PostLoad runs, and the instance is fetched after it. The new
    // component ends up last on the game object, where tests find it at GetComponentCount() - 1.
    // Callers cast the result unchecked, so they must name the class they passed.
    scripting::ScriptObject* Attach(const scripting::ScriptClass* scriptClass)
    {
        auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetClassIdentifier(scriptClass);
        m_GameObject->AttachComponent(behaviour);
        behaviour->PostLoad(kPostLoadCreated);
        return behaviour->GetInstance();
    }

    // Delivers a call as if it had come from the network. The stream is read by the invoker, so a
    // test builds a fresh one for the next call.
    void Call(const char* name, PeerKit::BitStream& arguments)
    {
        NetworkView::RemoteCallInvoker invoker = NetworkView::GetRemoteCallInvoker();
        // A fatal assertion in a helper leaves the helper and not the test, so after a failure
        // here the test carries on with an empty trace.
        ASSERT_NE(invoker, nullptr) << "the bindings install the script side of remote calls";
        // These fixed values reappear in FirstReceiver's trace: the address is no known player and
        // becomes sender -1, the allocated ID becomes view 9, and 2500 milliseconds become a time
        // stamp of 2.5.
        invoker(*m_GameObject, name, arguments, PeerKit::SystemAddress(0, 0), NetworkViewID::AllocatedID(9), 2500, *m_View);
    }

    // Looks for a substring in the messages gathered since the last ClearLog, so a caller can give
    // just the distinctive part of a message.
    bool Logged(const std::string& text) const
    {
        for (const std::string& message : log.messages)
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }

    ::GameObject* m_GameObject = nullptr;
    NetworkView* m_View = nullptr;
    FirstReceiver* m_First = nullptr;
};

// A stream holding one 32-bit integer. That is the complete argument list for Hit as well, since
// its message info does not travel.
PeerKit::BitStream CallWithInt(int32_t value)
{
    PeerKit::BitStream stream;
    stream.Write(value);
    return stream;
}
} // namespace

TEST_F(LegacyNetworkCalls, TheFirstScriptWithTheMethodRunsAndTheNextOnlyWhenItThrows)
{
    PeerKit::BitStream call = CallWithInt(5);
    Call("Hit", call);
    // One entry means that the walk ended at FirstReceiver, although SecondReceiver has a marked
    // Hit too.
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"first 5 sender -1 at 2500 view 9"}));

    CallTrace().clear();
    m_First->throwOnHit = true;
    PeerKit::BitStream again = CallWithInt(6);
    Call("Hit", again);
    // Both scripts read the value 6, so the arguments are still complete for the second script
    // after the first has consumed them and thrown.
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"first 6 sender -1 at 2500 view 9", "second 6"}));
    // The exception ends up in the log and does not reach the caller of the invoker; otherwise the
    // test would have stopped at Call.
    EXPECT_TRUE(Logged("first fails"));
}

TEST_F(LegacyNetworkCalls, OnlyMethodsMarkedAsRemoteProceduresRun)
{
    PeerKit::BitStream call = CallWithInt(1);
    Call("Plain", call);
    EXPECT_TRUE(CallTrace().empty()) << "an unmarked method stops the walk, even with a marked one after it";
    EXPECT_TRUE(Logged("RPC call failed because the function 'Plain' in 'FirstReceiver' does not have the RPC attribute."));

    // A name that no script has gives a different message: it names the game object, because there
    // is no script to blame.
    PeerKit::BitStream none = CallWithInt(1);
    Call("Missing", none);
    EXPECT_TRUE(Logged("RPC call failed because the function 'Missing' does not exist in any script attached to'Receivers'"));
}

TEST_F(LegacyNetworkCalls, ArraysAndTextsTravelInTheirWireForms)
{
    // A 32-bit count, then from the next byte the elements as they lie in memory.
    PeerKit::BitStream values;
    // The count of 3 fills four whole bytes, so no padding is needed before the 12 bytes of
    // elements.
    values.Write(static_cast<int32_t>(3));
    for (int32_t value : {1, 2, 300})
        values.WriteBytes(&value, sizeof(value));
    Call("Values", values);
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"values 1 2 300"}));

    // A count beyond the bytes there, or a negative one, invokes nothing.
    for (int32_t count : {4, -1})
    {
        CallTrace().clear();
        ClearLog();
        PeerKit::BitStream lying;
        // With a count of 4 the array would need 16 bytes but 4 follow; a count of -1 cannot be a
        // length at all. In both cases the method must not run, not even with a shortened array.
        lying.Write(count);
        int32_t one = 1;
        lying.WriteBytes(&one, sizeof(one));
        Call("Values", lying);
        EXPECT_TRUE(CallTrace().empty()) << count;
        EXPECT_TRUE(Logged("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Values' of "
                           "'FirstReceiver'."))
            << count;
    }

    CallTrace().clear();
    PeerKit::BitStream text;
    // A text is a 16-bit byte count followed by its bytes, and a bool is a single bit: "hi" and
    // true take 16 + 16 + 1 = 33 bits.
    text.Write(static_cast<uint16_t>(2));
    text.WriteBytes("hi", 2);
    text.Write1();
    Call("Texts", text);
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"text hi on"}));
}

namespace
{
// Copies element by element through the index operator, which also works for std::vector<bool>,
// whose packed elements cannot be copied as a block.
template<class T>
scripting::Ref<scripting::Array<T>> CallTestArray(std::vector<T> items)
{
    auto array = scripting::MakeRef<scripting::Array<T>>(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

// A null reference gives an empty vector, just as an empty array does. A test that must tell the
// two apart has to look at the reference itself.
template<class T>
std::vector<T> CallTestItems(const scripting::Ref<scripting::Array<T>>& array)
{
    return array ? std::vector<T>(array->begin(), array->end()) : std::vector<T>();
}

// Compares flat structs by their bytes. It does not suit texts, whose bytes include pointers, or
// std::vector<bool>, which has no data(); those are compared with ==. The empty check keeps a null
// data() away from memcmp.
template<class T>
bool CallTestSameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Encodes arguments with the sending side's own writer, against the signature FirstReceiver
// registered for the method. A failure is reported together with the writer's error, but the
// stream is still returned, so the test goes on with whatever was written.
PeerKit::BitStream CallTestArguments(const char* method, const std::vector<scripting::Value>& arguments)
{
    PeerKit::BitStream stream;
    std::string error;
    const scripting::ScriptMethod* found = scripting::ClassOf<FirstReceiver>()->FindMethod(method);
    EXPECT_TRUE(found != nullptr && WriteRemoteCallArguments(*found, arguments, stream, &error)) << method << ": " << error;
    return stream;
}
} // namespace

TEST_F(LegacyNetworkCalls, ArraysOfPlayersViewIDsVectorsRotationsAndTextsArriveAsSent)
{
    // Negative indexes are included because the elements travel as whole integers with their sign.
    const std::vector<QuarnEngine::NetworkPlayer> players = {{3}, {-1}, {-2}};
    // 536870911 is 2^29 - 1, the largest number that a lone view ID could also carry.
    const std::vector<QuarnEngine::NetworkViewID> viewIDs = {{0, 7, 1}, {2, 536870911, 0}};
    const std::vector<QuarnEngine::Vector3> vectors = {QuarnEngine::Vector3(1, 2, 3), QuarnEngine::Vector3(-0.5f, 0, 1e6f)};
    const std::vector<QuarnEngine::Quaternion> rotations = {QuarnEngine::Quaternion(0, 0, 0.6f, 0.8f)};
    // The edge lengths of a text: nothing, a two-byte UTF-8 character that makes three bytes out
    // of two letters, and 4095 bytes, the longest that may be sent.
    const std::vector<std::string> texts = {"", "h\xC3\xA9", std::string(4095, 'x')};
    // The empty fourth value fills the slot of the message info: the writer wants one argument per
    // parameter, even for the one it does not send.
    PeerKit::BitStream call =
        CallTestArguments("Collections", {scripting::Value(CallTestArray(players)), scripting::Value(CallTestArray(viewIDs)),
                                          scripting::Value(CallTestArray(vectors)), scripting::Value(), scripting::Value(CallTestArray(rotations)),
                                          scripting::Value(CallTestArray(texts)), scripting::Value(CallTestArray<bool>({true, false, true}))});
    Call("Collections", call);
    // Fatal, because the comparisons below mean nothing if the method was not invoked.
    ASSERT_EQ(CallTrace(), (std::vector<std::string>{"collections"}));
    EXPECT_TRUE(CallTestSameBytes(CallTestItems(m_First->players), players));
    EXPECT_TRUE(CallTestSameBytes(CallTestItems(m_First->viewIDs), viewIDs));
    EXPECT_TRUE(CallTestSameBytes(CallTestItems(m_First->vectors), vectors));
    EXPECT_TRUE(CallTestSameBytes(CallTestItems(m_First->rotations), rotations));
    EXPECT_EQ(CallTestItems(m_First->texts), texts);
    EXPECT_EQ(CallTestItems(m_First->flags), (std::vector<bool>{true, false, true}));

    // Empty arrays are a count of 0 and nothing else.
    CallTrace().clear();
    PeerKit::BitStream empty = CallTestArguments(
        "Collections", {scripting::Value(CallTestArray<QuarnEngine::NetworkPlayer>({})), scripting::Value(CallTestArray<QuarnEngine::NetworkViewID>({})),
                        scripting::Value(CallTestArray<QuarnEngine::Vector3>({})), scripting::Value(), scripting::Value(CallTestArray<QuarnEngine::Quaternion>({})),
                        scripting::Value(CallTestArray<std::string>({})), scripting::Value(CallTestArray<bool>({}))});
    // Six arrays with a 32-bit count each make 192 bits, so the message info's slot adds nothing
    // to the stream.
    EXPECT_EQ(empty.GetNumberOfBitsUsed(), 6u * 32u);
    Call("Collections", empty);
    ASSERT_EQ(CallTrace(), (std::vector<std::string>{"collections"}));
    // Asks the array itself for its length, since CallTestItems would show a missing array as
    // empty too.
    EXPECT_EQ(m_First->viewIDs->Length(), 0);
    EXPECT_EQ(m_First->texts->Length(), 0);
}

TEST_F(LegacyNetworkCalls, ArrayElementsFollowTheCountFromTheNextByteAsTheyLieInMemory)
{
    // A view ID array after one bool: the bool's bit, the 32-bit count, padding, then the three fields
    // of each element little-endian (prefix, number, kind). Texts follow their count without padding.
    PeerKit::BitStream expected;
    // Here the count starts the stream and ends on a byte boundary, so the 12 element bytes follow
    // directly and the stream is 16 bytes long.
    expected.Write(static_cast<int32_t>(1));
    const uint8_t element[12] = {2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0};
    expected.WriteBytes(element, sizeof(element));
    PeerKit::BitStream sent = CallTestArguments("ViewIDs", {scripting::Value(CallTestArray<QuarnEngine::NetworkViewID>({{2, 7, 1}}))});
    // Comparing the bytes in use, and not a decoded result, pins the format itself: a writer and a
    // reader that changed together would still pass the round trip above.
    EXPECT_EQ(std::vector<uint8_t>(sent.GetData(), sent.GetData() + sent.GetNumberOfBytesUsed()),
              std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()));

    PeerKit::BitStream texts = CallTestArguments("TextList", {scripting::Value(CallTestArray<std::string>({"ab"}))});
    // The count takes 32 bits, the text's length 16, and the two letters of "ab" another 16.
    EXPECT_EQ(texts.GetNumberOfBitsUsed(), 32u + 16u + 16u);

    // A peer's bool bytes other than 0 and 1 arrive as true.
    PeerKit::BitStream flags;
    flags.Write(static_cast<int32_t>(3));
    const uint8_t bytes[3] = {7, 0, 255};
    flags.WriteBytes(bytes, sizeof(bytes));
    Call("Flags", flags);
    // Flags leaves no trace, so this is the check that the call arrived; it also guards the
    // accesses below.
    ASSERT_TRUE(m_First->flags);
    EXPECT_EQ(CallTestItems(m_First->flags), (std::vector<bool>{true, false, true}));
    // Looks at the stored bytes, because a C++ bool may hold just 0 or 1: 7 and 255 must have been
    // turned into 1, which a comparison of values alone might not reveal.
    EXPECT_EQ(std::memcmp(m_First->flags->Data(), "\x01\x00\x01", 3), 0);
}

TEST_F(LegacyNetworkCalls, ArrayCountsBeyondTheBitsThereAndUnreadableTextsInvokeNothing)
{
    struct Case
    {
        const char* method;
        int32_t count;
        size_t bytesThere; // zero bytes after the count (for texts: that many 'a' in one text)
        bool oneText;      // after the count, one text of bytesThere bytes
    };
    // The byte counts sit just below what is needed: two view IDs take 24 bytes and 23 are there,
    // one vector takes 12 and 11 are there, two rotations take 32 and 31 are there. INT32_MAX view
    // IDs would need 25769803764 bytes, which does not fit in 32 bits, so the size must not be
    // computed in that width.
    const Case cases[] = {
        {"Players", 3, 8, false},   {"Players", -1, 4, false},  {"ViewIDs", 2, 23, false},        {"ViewIDs", INT32_MAX, 64, false},
        {"Vectors", 1, 11, false},  {"Rotations", 2, 31, false}, {"Rotations", INT32_MIN, 16, false},
        {"TextList", 2, 3, true},   {"TextList", -5, 3, true},   {"TextList", 100000, 0, false},
        {"TextList", 1, 4096, true}, // longer than a received text may be
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.count));
        CallTrace().clear();
        ClearLog();
        PeerKit::BitStream call;
        call.Write(c.count);
        // A text brings its own 16-bit length, so with a count of 2 the first text is readable and
        // the second is missing. In the other branch the vector is one byte longer than what is
        // written, so that it is not empty when bytesThere is 0.
        if (c.oneText)
        {
            call.Write(static_cast<uint16_t>(c.bytesThere));
            call.WriteBytes(std::string(c.bytesThere, 'a').data(), c.bytesThere);
        }
        else
            call.WriteBytes(std::vector<uint8_t>(c.bytesThere + 1, 0).data(), c.bytesThere);
        Call(c.method, call);
        EXPECT_TRUE(CallTrace().empty());
        // The message names the method and the script, so a refusal of some other call would not
        // match.
        EXPECT_TRUE(Logged(std::string("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '") +
                           c.method + "' of 'FirstReceiver'."));
    }
}

TEST_F(LegacyNetworkCalls, ArgumentsWithoutAWireFormAreNotSent)
{
    struct Case
    {
        const char* method;
        std::vector<scripting::Value> arguments;
        const char* reason;
    };
    // A lone view ID travels compressed, which numbers past 29 bits cannot be (in an array it travels whole).
    const QuarnEngine::NetworkViewID unencodable{0, 536870912, 0};
    // Sending refuses at 4096 bytes, one above the longest text. A null array and an array of
    // another element type share one reason. The Hit case shows that the message info counts as an
    // argument although it does not travel: 2 are wanted and 1 is given.
    const Case cases[] = {
        {"TextList", {scripting::Value(CallTestArray<std::string>({std::string(4096, 'x')}))}, "longer than the 4095"},
        {"Texts", {scripting::Value(std::string(5000, 'x')), scripting::Value(true)}, "longer than the 4095"},
        {"Players", {scripting::Value()}, "is not such an array"},
        {"Players", {scripting::Value(CallTestArray<QuarnEngine::NetworkViewID>({}))}, "is not such an array"},
        {"Texts", {scripting::Value(int32_t(1)), scripting::Value(true)}, "of another type"},
        {"Identify", {scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkViewID>(), &unencodable)}, "AllocatedID: 536870912"},
        {"Hit", {scripting::Value(int32_t(1))}, "takes 2 arguments, not 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        PeerKit::BitStream stream;
        std::string error;
        // Fatal, so the first case that is accepted ends the test; the trace above names its
        // method.
        ASSERT_FALSE(WriteRemoteCallArguments(*scripting::ClassOf<FirstReceiver>()->FindMethod(c.method), c.arguments, stream, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

namespace LegacyNetworkCallTests
{
// A script whose state a network view keeps in step: its health, through the stream it is given.
class SyncedHealth : public QuarnEngine::ScriptBehaviour
{
public:
    void OnSerializeNetworkView(scripting::Ref<QuarnEngine::BitStream> stream, QuarnEngine::NetworkMessageInfo)
    {
        // The same call serves both directions: it writes health into a sending stream and
        // overwrites health from a receiving one.
        stream->Serializei(health);
        // Keeps the script-side stream object alive past the call, so that the test can show it no
        // longer works by then.
        kept = stream;
    }
    int32_t health = 0;
    scripting::Ref<QuarnEngine::BitStream> kept;
};
} // namespace LegacyNetworkCallTests

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::SyncedHealth, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "SyncedHealth")
{
    using LegacyNetworkCallTests::SyncedHealth;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Needs no RPC attribute: the network view calls this method by its name.
    c.Method<&SyncedHealth::OnSerializeNetworkView>("OnSerializeNetworkView");
}

TEST_F(LegacyNetworkCalls, AnObservedScriptSerialisesItselfAndItsStreamEndsWithTheCall)
{
    auto* sender = static_cast<LegacyNetworkCallTests::SyncedHealth*>(Attach(scripting::ClassOf<LegacyNetworkCallTests::SyncedHealth>()));
    // Attach returns the script instance, but the view observes the native component, which is the
    // one just added at the end.
    m_View->SetObserved(m_GameObject->GetComponentAt(m_GameObject->GetComponentCount() - 1));
    m_View->SetStateSynchronization(NetworkView::kSyncUnreliable);
    sender->health = 42;
    PeerKit::BitStream state;
    EXPECT_TRUE(m_View->PackState(state, nullptr, nullptr, 0, 127));

    scripting::Ref<QuarnEngine::GameObject> other = Make("Receiver");
    auto* receiverObject = static_cast<::GameObject*>(GetWrapperCachedPtr(other.Get()));
    auto* receiverView = static_cast<NetworkView*>(AddComponentByName(*receiverObject, "NetworkView", nullptr));
    // The same steps as Attach, written out because Attach adds to the fixture's own game object
    // and this script belongs on another one.
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetClassIdentifier(scripting::ClassOf<LegacyNetworkCallTests::SyncedHealth>());
    receiverObject->AttachComponent(behaviour);
    behaviour->PostLoad(kPostLoadCreated);
    auto* receiver = static_cast<LegacyNetworkCallTests::SyncedHealth*>(behaviour->GetInstance());
    receiverView->SetObserved(behaviour);
    receiverView->SetStateSynchronization(NetworkView::kSyncUnreliable);

    PeerKit::BitStream values(state.GetData(), state.GetNumberOfBytesUsed(), true);
    // The packed state starts with ten bytes and a view ID ahead of the script's values.
    // ReceiveState expects the stream to stand at the values, so both are stepped over first.
    values.IgnoreBits(10 * 8);
    NetworkViewID skipped;
    skipped.Read(values);
    receiverView->ReceiveState(values, NetworkMessageInfo{}, 127);
    // The receiver started at 0, so 42 can have come through the stream alone.
    EXPECT_EQ(receiver->health, 42);

    int32_t late = 0;
    try
    {
        // The reference still holds the script-side object, yet using it after the call must throw
        // and not touch a stream that has ended.
        receiver->kept->Serializei(late);
        ADD_FAILURE() << "a stream kept past OnSerializeNetworkView still worked";
    }
    catch (const System::NullReferenceException& e)
    {
        EXPECT_EQ(e.GetMessage(), "CHECK_PTR");
    }
}

TEST_F(LegacyNetworkCalls, ViewIDsAndPlayersCompareByValueAndTheLocalPlayerAnswersForItself)
{
    // The fields are level prefix, number and kind; c differs from a in the number alone.
    const QuarnEngine::NetworkViewID a{2, 7, 1}, b{2, 7, 1}, c{2, 8, 1};
    EXPECT_TRUE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkViewID>(), &b)));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkViewID>(), &c)));
    const QuarnEngine::NetworkPlayer player{7};
    // Both hold a 7, but a value of another struct type is unequal whatever its fields are.
    EXPECT_FALSE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkPlayer>(), &player)));
    EXPECT_EQ(a.ToString(), "SceneID: 7 Level Prefix: 2");
    const QuarnEngine::NetworkViewID none;
    EXPECT_TRUE(QuarnEngine::NetworkViewID::get_unassigned().EqualsObject(
        scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkViewID>(), &none)));

    // Without a manager this peer is player -1: that player's address is the local one.
    EXPECT_EQ(QuarnEngine::Network::get_peerType(), QuarnEngine::NetworkPeerType::Disconnected);
    EXPECT_EQ(QuarnEngine::NetworkPlayer{-1}.get_ipAddress(), GetLocalIP());
    // An index that belongs to no known player gives an empty address and the text "0" as its
    // identifier; neither call throws.
    EXPECT_EQ(QuarnEngine::NetworkPlayer{3}.get_ipAddress(), "");
    EXPECT_EQ(QuarnEngine::NetworkPlayer{3}.get_guid(), "0");
}

namespace LegacyNetworkCallTests
{
class InstantiatedScript : public QuarnEngine::ScriptBehaviour
{
public:
    void OnNetworkInstantiate(QuarnEngine::NetworkMessageInfo info)
    {
        // Whole seconds here, unlike the milliseconds in FirstReceiver::Hit: a time stamp of 7.0
        // is traced as "at 7".
        CallTrace().push_back("instantiated by " + std::to_string(info.m_Sender.m_Index) + " at " +
                              std::to_string(static_cast<int>(info.m_TimeStamp)));
    }
};
} // namespace LegacyNetworkCallTests

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::InstantiatedScript, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "InstantiatedScript")
{
    using LegacyNetworkCallTests::InstantiatedScript;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&InstantiatedScript::OnNetworkInstantiate>("OnNetworkInstantiate");
}

TEST_F(LegacyNetworkCalls, AnInstantiatedClonesScriptHearsWhoMadeItAndWhen)
{
    NetworkManager::InstantiateNotifier notify = NetworkManager::GetInstantiateNotifier();
    ASSERT_NE(notify, nullptr) << "the bindings install the script side of network instantiation";
    Attach(scripting::ClassOf<LegacyNetworkCallTests::InstantiatedScript>());
    NetworkMessageInfo info;
    info.m_Sender = 2;
    info.m_TimeStamp = 7.0;
    // The notifier takes a single component and not the game object, so the test hands it the
    // script that was attached last.
    notify(*m_GameObject->GetComponentAt(m_GameObject->GetComponentCount() - 1), info);
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"instantiated by 2 at 7"}));
}

namespace LegacyNetworkCallTests
{
// A class no other test builds a cache for: its marked methods reach the registration hook once.
class RegisteredProcedures : public QuarnEngine::ScriptBehaviour
{
public:
    void Marked(int32_t) {}
    void Unmarked(int32_t) {}
};

// Its own "Marked" hides the base's marked one unmarked, and of its two "Overloaded" methods the
// second is marked: both names are still remote procedures.
class HidingProcedures : public RegisteredProcedures
{
public:
    void Marked(int32_t) {}
    void OverloadedPlain() {}
    void OverloadedMarked(int32_t) {}
};

// Kept apart from CallTrace. The hook is a plain function pointer with no place for a context, so
// the names need static storage.
std::vector<std::string>& RegisteredNames()
{
    static std::vector<std::string> names;
    return names;
}
// Copies the name into a string, so the caller's pointer need not outlive the call.
void RecordRegisteredName(const char* name) { RegisteredNames().push_back(name); }
} // namespace LegacyNetworkCallTests

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::RegisteredProcedures, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "RegisteredProcedures")
{
    using LegacyNetworkCallTests::RegisteredProcedures;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&RegisteredProcedures::Marked>("Marked").Attr<QuarnEngine::RPC>();
    c.Method<&RegisteredProcedures::Unmarked>("Unmarked");
}

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::HidingProcedures, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "HidingProcedures")
{
    using LegacyNetworkCallTests::HidingProcedures;
    c.Base<LegacyNetworkCallTests::RegisteredProcedures>();
    c.Method<&HidingProcedures::Marked>("Marked");
    // Two C++ methods share one script name, which is how an overload is registered; the unmarked
    // one comes first, so a search that stops at the first match would miss the mark.
    c.Method<&HidingProcedures::OverloadedPlain>("Overloaded");
    c.Method<&HidingProcedures::OverloadedMarked>("Overloaded").Attr<QuarnEngine::RPC>();
}

TEST_F(LegacyNetworkCalls, BuildingAClassCachePassesItsMarkedMethodsToTheRegistrationHook)
{
    // The hook is global to the process, so the installed one is saved here and put back below.
    const RPCRegistrationHook installed = GetRPCRegistrationHook();
    ASSERT_NE(installed, nullptr) << "the network view class installs the hook";
    SetRPCRegistrationHook(&LegacyNetworkCallTests::RecordRegisteredName);
    LegacyNetworkCallTests::RegisteredNames().clear();
    Attach(scripting::ClassOf<LegacyNetworkCallTests::RegisteredProcedures>());
    // A copy, because the list behind the returned reference is cleared on the next line.
    const std::vector<std::string> plain = LegacyNetworkCallTests::RegisteredNames();
    LegacyNetworkCallTests::RegisteredNames().clear();
    Attach(scripting::ClassOf<LegacyNetworkCallTests::HidingProcedures>());
    const std::vector<std::string> hiding = LegacyNetworkCallTests::RegisteredNames();
    // Restored ahead of the comparisons, so that later tests get the real hook back whatever these
    // find.
    SetRPCRegistrationHook(installed);
    EXPECT_EQ(plain, (std::vector<std::string>{"Marked"}));
    // The derived class's own marked name comes first and the base's follows. "Marked" is passed
    // on again although the base class already reported it, and "Unmarked" does not appear.
    EXPECT_EQ(hiding, (std::vector<std::string>{"Overloaded", "Marked"}))
        << "a marked overload, and a marked base method hidden by an unmarked one, are remote procedures too";
}
