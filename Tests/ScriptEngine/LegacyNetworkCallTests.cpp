// Remote calls of the legacy multiplayer layer arriving at the scripts of a network view's game
// object: which script runs, with which arguments, and what is refused.
#include <gtest/gtest.h>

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
std::vector<std::string>& CallTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

class FirstReceiver : public QuarnEngine::ScriptBehaviour
{
public:
    void Hit(int32_t value, QuarnEngine::NetworkMessageInfo info)
    {
        CallTrace().push_back("first " + std::to_string(value) + " sender " + std::to_string(info.m_Sender.m_Index) + " at " +
                              std::to_string(static_cast<int>(info.m_TimeStamp * 1000)) + " view " + std::to_string(info.m_ViewID.m_ID));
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
    bool throwOnHit = false;
};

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
    c.Method<&FirstReceiver::Plain>("Plain");
    c.Method<&FirstReceiver::Values>("Values").Attr<QuarnEngine::RPC>();
    c.Method<&FirstReceiver::Texts>("Texts").Attr<QuarnEngine::RPC>();
}

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::SecondReceiver, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "SecondReceiver")
{
    using LegacyNetworkCallTests::SecondReceiver;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&SecondReceiver::Hit>("Hit").Attr<QuarnEngine::RPC>();
    c.Method<&SecondReceiver::Plain>("Plain").Attr<QuarnEngine::RPC>();
}

namespace
{
using LegacyNetworkCallTests::CallTrace;
using LegacyNetworkCallTests::FirstReceiver;
using LegacyNetworkCallTests::SecondReceiver;

class LegacyNetworkCalls : public EngineSceneTest
{
protected:
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        CallTrace().clear();
        scripting::Ref<QuarnEngine::GameObject> made = Make("Receivers");
        m_GameObject = static_cast<::GameObject*>(GetWrapperCachedPtr(made.Get()));
        m_View = static_cast<NetworkView*>(AddComponentByName(*m_GameObject, "NetworkView", nullptr));
        m_First = static_cast<FirstReceiver*>(Attach(scripting::ClassOf<FirstReceiver>()));
        Attach(scripting::ClassOf<SecondReceiver>());
        ClearLog();
    }

    scripting::ScriptObject* Attach(const scripting::ScriptClass* scriptClass)
    {
        auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetClassIdentifier(scriptClass);
        m_GameObject->AttachComponent(behaviour);
        behaviour->PostLoad(kPostLoadCreated);
        return behaviour->GetInstance();
    }

    void Call(const char* name, PeerKit::BitStream& arguments)
    {
        NetworkView::RemoteCallInvoker invoker = NetworkView::GetRemoteCallInvoker();
        ASSERT_NE(invoker, nullptr) << "the bindings install the script side of remote calls";
        invoker(*m_GameObject, name, arguments, PeerKit::SystemAddress(0, 0), NetworkViewID::AllocatedID(9), 2500, *m_View);
    }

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
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"first 5 sender -1 at 2500 view 9"}));

    CallTrace().clear();
    m_First->throwOnHit = true;
    PeerKit::BitStream again = CallWithInt(6);
    Call("Hit", again);
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"first 6 sender -1 at 2500 view 9", "second 6"}));
    EXPECT_TRUE(Logged("first fails"));
}

TEST_F(LegacyNetworkCalls, OnlyMethodsMarkedAsRemoteProceduresRun)
{
    PeerKit::BitStream call = CallWithInt(1);
    Call("Plain", call);
    EXPECT_TRUE(CallTrace().empty()) << "an unmarked method stops the walk, even with a marked one after it";
    EXPECT_TRUE(Logged("RPC call failed because the function 'Plain' in 'FirstReceiver' does not have the RPC attribute."));

    PeerKit::BitStream none = CallWithInt(1);
    Call("Missing", none);
    EXPECT_TRUE(Logged("RPC call failed because the function 'Missing' does not exist in any script attached to'Receivers'"));
}

TEST_F(LegacyNetworkCalls, ArraysAndTextsTravelInTheirWireForms)
{
    // A 32-bit count, then from the next byte the elements as they lie in memory.
    PeerKit::BitStream values;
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
    text.Write(static_cast<uint16_t>(2));
    text.WriteBytes("hi", 2);
    text.Write1();
    Call("Texts", text);
    EXPECT_EQ(CallTrace(), (std::vector<std::string>{"text hi on"}));
}

namespace LegacyNetworkCallTests
{
// A script whose state a network view keeps in step: its health, through the stream it is given.
class SyncedHealth : public QuarnEngine::ScriptBehaviour
{
public:
    void OnSerializeNetworkView(scripting::Ref<QuarnEngine::BitStream> stream, QuarnEngine::NetworkMessageInfo)
    {
        stream->Serializei(health);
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
    c.Method<&SyncedHealth::OnSerializeNetworkView>("OnSerializeNetworkView");
}

TEST_F(LegacyNetworkCalls, AnObservedScriptSerialisesItselfAndItsStreamEndsWithTheCall)
{
    auto* sender = static_cast<LegacyNetworkCallTests::SyncedHealth*>(Attach(scripting::ClassOf<LegacyNetworkCallTests::SyncedHealth>()));
    m_View->SetObserved(m_GameObject->GetComponentAt(m_GameObject->GetComponentCount() - 1));
    m_View->SetStateSynchronization(NetworkView::kSyncUnreliable);
    sender->health = 42;
    PeerKit::BitStream state;
    EXPECT_TRUE(m_View->PackState(state, nullptr, nullptr, 0, 127));

    scripting::Ref<QuarnEngine::GameObject> other = Make("Receiver");
    auto* receiverObject = static_cast<::GameObject*>(GetWrapperCachedPtr(other.Get()));
    auto* receiverView = static_cast<NetworkView*>(AddComponentByName(*receiverObject, "NetworkView", nullptr));
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetClassIdentifier(scripting::ClassOf<LegacyNetworkCallTests::SyncedHealth>());
    receiverObject->AttachComponent(behaviour);
    behaviour->PostLoad(kPostLoadCreated);
    auto* receiver = static_cast<LegacyNetworkCallTests::SyncedHealth*>(behaviour->GetInstance());
    receiverView->SetObserved(behaviour);
    receiverView->SetStateSynchronization(NetworkView::kSyncUnreliable);

    PeerKit::BitStream values(state.GetData(), state.GetNumberOfBytesUsed(), true);
    values.IgnoreBits(10 * 8);
    NetworkViewID skipped;
    skipped.Read(values);
    receiverView->ReceiveState(values, NetworkMessageInfo{}, 127);
    EXPECT_EQ(receiver->health, 42);

    int32_t late = 0;
    try
    {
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
    const QuarnEngine::NetworkViewID a{2, 7, 1}, b{2, 7, 1}, c{2, 8, 1};
    EXPECT_TRUE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkViewID>(), &b)));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkViewID>(), &c)));
    const QuarnEngine::NetworkPlayer player{7};
    EXPECT_FALSE(a.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkPlayer>(), &player)));
    EXPECT_EQ(a.ToString(), "SceneID: 7 Level Prefix: 2");
    const QuarnEngine::NetworkViewID none;
    EXPECT_TRUE(QuarnEngine::NetworkViewID::get_unassigned().EqualsObject(
        scripting::Value::FromStruct(scripting::ClassOf<QuarnEngine::NetworkViewID>(), &none)));

    // Without a manager this peer is player -1: that player's address is the local one.
    EXPECT_EQ(QuarnEngine::Network::get_peerType(), QuarnEngine::NetworkPeerType::Disconnected);
    EXPECT_EQ(QuarnEngine::NetworkPlayer{-1}.get_ipAddress(), GetLocalIP());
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

std::vector<std::string>& RegisteredNames()
{
    static std::vector<std::string> names;
    return names;
}
void RecordRegisteredName(const char* name) { RegisteredNames().push_back(name); }
} // namespace LegacyNetworkCallTests

SCRIPT_REGISTER_CLASS(LegacyNetworkCallTests::RegisteredProcedures, "QuarnEngineTests.dll", "LegacyNetworkCallTests", "RegisteredProcedures")
{
    using LegacyNetworkCallTests::RegisteredProcedures;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&RegisteredProcedures::Marked>("Marked").Attr<QuarnEngine::RPC>();
    c.Method<&RegisteredProcedures::Unmarked>("Unmarked");
}

TEST_F(LegacyNetworkCalls, BuildingAClassCachePassesItsMarkedMethodsToTheRegistrationHook)
{
    const RPCRegistrationHook installed = GetRPCRegistrationHook();
    ASSERT_NE(installed, nullptr) << "the network view class installs the hook";
    SetRPCRegistrationHook(&LegacyNetworkCallTests::RecordRegisteredName);
    LegacyNetworkCallTests::RegisteredNames().clear();
    Attach(scripting::ClassOf<LegacyNetworkCallTests::RegisteredProcedures>());
    SetRPCRegistrationHook(installed);
    EXPECT_EQ(LegacyNetworkCallTests::RegisteredNames(), (std::vector<std::string>{"Marked"}));
}
