#include "NetworkObjectScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace NetTestGame
{
namespace qnet = QuarnEngine::Networking;

void NetCounter::RegisterHandlers()
{
    const scripting::ScriptClass* type = scripting::ClassOf<NetCounter>();
    qnet::NetworkBehaviour::RegisterCommandHandler(
        type, kAddCommand,
        qnet::NetworkInvokeHandler::FromFunction([](scripting::Ref<qnet::NetworkBehaviour> target, scripting::Ref<qnet::NetworkDataReader> reader) {
            auto* counter = static_cast<NetCounter*>(target.Get());
            counter->Change(counter->value + reader->ReadInt32());
        }),
        "CmdAdd");
    qnet::NetworkBehaviour::RegisterRemoteCallHandler(
        type, kSetCall,
        qnet::NetworkInvokeHandler::FromFunction([](scripting::Ref<qnet::NetworkBehaviour> target, scripting::Ref<qnet::NetworkDataReader> reader) {
            static_cast<NetCounter*>(target.Get())->lastCall = reader->ReadInt32();
        }),
        "RpcSet");
    qnet::NetworkBehaviour::RegisterListHandler(
        type, kTouchList,
        qnet::NetworkInvokeHandler::FromFunction(
            [](scripting::Ref<qnet::NetworkBehaviour> target, scripting::Ref<qnet::NetworkDataReader>) { ++static_cast<NetCounter*>(target.Get())->listUpdates; }),
        "ListTouch");
    qnet::NetworkBehaviour::RegisterEventHandler(
        type, kPingEvent,
        qnet::NetworkInvokeHandler::FromFunction(
            [](scripting::Ref<qnet::NetworkBehaviour> target, scripting::Ref<qnet::NetworkDataReader>) { ++static_cast<NetCounter*>(target.Get())->events; }),
        "EventPing");
}

bool NetCounter::WriteState(const scripting::Ref<qnet::NetworkDataWriter>& writer, bool initial)
{
    if (initial)
    {
        writer->WriteInt32(value);
        return true;
    }
    ++writes;
    const uint32_t dirty = DirtyBits();
    writer->WriteCompactUInt32(dirty);
    if (dirty != 0)
        writer->WriteInt32(value);
    return dirty != 0;
}

void NetCounter::ReadState(const scripting::Ref<qnet::NetworkDataReader>& reader, bool initial)
{
    if (initial)
    {
        value = reader->ReadInt32();
        return;
    }
    if (reader->ReadCompactUInt32() != 0)
        value = reader->ReadInt32();
}

void NetCounter::Change(int32_t newValue)
{
    value = newValue;
    SetDirtyBits(1);
}

bool NetLabel::EqualsObject(const scripting::Value& other) const
{
    const auto* label = dynamic_cast<const NetLabel*>(other.GetObject());
    return label != nullptr && label->text == text;
}

void WriteNetworkScene(DataFolderWriter& data)
{
    SceneWriter& scene = data.AddScene("Assets/Network.scene");
    GameObject& prefab = scene.AddGameObject("CounterPrefab", nullptr, false);
    Component* identity = scene.AddScript(prefab, qnet::kNetworkingAssembly, "QuarnEngine.Networking", "NetworkIdentity");
    scene.SetScriptField(*identity, "m_AssetId", scripting::Value(std::string(kCounterAssetId)));
    scene.AddScript(prefab, "NetTestGame.dll", "NetTestGame", "NetCounter");
    GameObject& object = scene.AddGameObject("SceneCounter", nullptr, false);
    Component* sceneIdentity = scene.AddScript(object, qnet::kNetworkingAssembly, "QuarnEngine.Networking", "NetworkIdentity");
    scene.SetScriptField(*sceneIdentity, "m_SceneId", scripting::Value(static_cast<uint32_t>(7)));
    scene.AddScript(object, "NetTestGame.dll", "NetTestGame", "NetCounter");
}
} // namespace NetTestGame

SCRIPT_REGISTER_CLASS(NetTestGame::NetCounter, "NetTestGame.dll", "NetTestGame", "NetCounter")
{
    c.Base<QuarnEngine::Networking::NetworkBehaviour>();
    c.Field("value", &NetTestGame::NetCounter::value).Field("channel", &NetTestGame::NetCounter::channel);
}

SCRIPT_REGISTER_CLASS(NetTestGame::NetCounterChild, "NetTestGame.dll", "NetTestGame", "NetCounterChild")
{
    c.Base<NetTestGame::NetCounter>();
}

SCRIPT_REGISTER_CLASS(NetTestGame::NetPlain, "NetTestGame.dll", "NetTestGame", "NetPlain")
{
    c.Base<QuarnEngine::Networking::NetworkBehaviour>();
}

SCRIPT_REGISTER_CLASS(NetTestGame::NetLabel, "NetTestGame.dll", "NetTestGame", "NetLabel")
{
    c.Method<&NetTestGame::NetLabel::ToString>("ToString");
}

#include "Scripts/Engine/Resources.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/MatchmakerIdentity.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkObjectTable.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace NetTestGame
{
void NetworkSceneTest::SetUp()
{
    NetCounter::RegisterHandlers();
    qnet::NetworkLogLevel::SetLevel(2);
    qnet::ClientWorld::Reset();
    harness = std::make_unique<SceneHarness>();
    ASSERT_TRUE(harness->Start(&WriteNetworkScene)) << harness->GetError();
}

void NetworkSceneTest::TearDown()
{
    qnet::NetworkServerHub::Shutdown();
    const std::vector<scripting::Ref<qnet::NetworkClientLink>> links = qnet::NetworkClientLink::AllLinks();
    for (const scripting::Ref<qnet::NetworkClientLink>& link : links)
    {
        link->Disconnect();
        link->Shutdown();
    }
    qnet::ClientWorld::Reset();
    qnet::NetworkServerHub::Objects().clear();
    qnet::NetworkObjectTable::ClearPrefabs();
    qnet::MatchmakerIdentity::ResetClassState();
    qnet::SetNetworkClockSource(nullptr);
    qnet::NetworkLogLevel::SetLevel(2);
    if (harness != nullptr)
        harness->Stop();
    harness.reset();
}

scripting::Ref<qnet::NetworkIdentity> NetworkSceneTest::SceneIdentity(const std::string& name)
{
    const auto identities = QuarnEngine::Resources::FindObjectsOfTypeAll<qnet::NetworkIdentity>();
    for (int32_t i = 0; identities != nullptr && i < identities->Length(); ++i)
        if ((*identities)[i] != nullptr && (*identities)[i]->get_gameObject()->get_name() == name)
            return (*identities)[i];
    return nullptr;
}

scripting::Ref<qnet::NetworkIdentity> NetworkSceneTest::MakeNetworked(const std::string& name, int counters)
{
    const scripting::Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    scripting::Ref<qnet::NetworkIdentity> identity = object->AddComponent<qnet::NetworkIdentity>();
    for (int i = 0; i < counters; ++i)
        object->AddComponent<NetCounter>();
    return identity;
}

NetCounter& NetworkSceneTest::CounterOf(qnet::NetworkIdentity& identity, size_t index)
{
    identity.CacheBehaviours();
    return static_cast<NetCounter&>(*identity.Behaviours().at(index));
}
} // namespace NetTestGame
