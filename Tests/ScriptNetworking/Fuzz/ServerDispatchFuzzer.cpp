// libFuzzer target over the server's dispatch of one received block: the input is the block, read by
// a ready server-side connection with the hub's default handlers (ready, command, client transform,
// the animator messages, remove player), on the headless player, with a player object in slot 0 of
// the connection, one spawned object of two behaviours, and players in slots 1 to 5 with ids
// 1000001 to 1000005 carrying a NetworkTransform of each sync kind (Off, Transform, 2D body, 3D body,
// character controller), the first of them also a NetworkAnimator over an animator with a float, an
// int, a bool and a trigger parameter; then the hub's object update and a frame. Malformed frames must end the block without
// an exception leaving the dispatch. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/NetworkTransportConfig.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Networking/NetworkAnimator.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Scripts/Networking/NetworkTransform.h"
#include "Tests/Animator/AnimatorTestSupport.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/ScriptNetworking/Fuzz/NetworkFuzzSupport.h"
#include "Tests/ScriptNetworking/NetworkObjectScripts.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

Ref<QuarnEngine::GameObject> ServerFuzzObject(const char* name, int counters)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    object->AddComponent<qnet::NetworkIdentity>();
    for (int i = 0; i < counters; ++i)
        object->AddComponent<NetTestGame::NetCounter>();
    return object;
}

// The animator fixture's builders.
struct ServerFuzzAnimatorTools : animatortest::AnimatorSceneTest
{
    using AnimatorSceneTest::AddAnimator;
    using AnimatorSceneTest::DenseClip;
    using AnimatorSceneTest::MakeController;
    using AnimatorSceneTest::NewObject;
    using AnimatorSceneTest::WrapperOf;
};

constexpr uint32_t kServerFuzzFirstSyncedId = 1000001;

// A player of the kind's NetworkTransform under a fixed object id, in the connection's slot.
void AttachSyncedFuzzPlayer(const Ref<qnet::NetworkPeerConnection>& connection, qnet::TransformSyncKind kind, int16_t slot)
{
    Ref<QuarnEngine::GameObject> object;
    if (kind == qnet::TransformSyncKind::Off)
    {
        using animatortest::PositionX;
        using animatortest::Ramp;
        AnimationClip& idle = ServerFuzzAnimatorTools::DenseClip("Idle", {PositionX("Body", Ramp(0.0f, 1.0f, 5))}, 10.0f, true);
        skeletaltest::ControllerSpec spec;
        spec.parameters = {{"Speed", kValueTypeFloat}, {"Count", kValueTypeInt}, {"Jump", kValueTypeBool}, {"Go", kValueTypeTrigger}};
        skeletaltest::StateSpec idleState{"Idle", 0};
        idleState.loop = true;
        skeletaltest::TransitionSpec go{0, {skeletaltest::ConditionSpec{1, "Go", 0.0f}}, 0.1f};
        go.name = "Again";
        idleState.transitions = {go};
        spec.stateMachines = {{"Base Layer", {idleState}}};
        AnimatorController& controller = ServerFuzzAnimatorTools::MakeController(spec, {&idle});
        ::GameObject& native = ServerFuzzAnimatorTools::NewObject("Animated");
        ServerFuzzAnimatorTools::NewObject("Body", &native);
        ::Animator& animator = ServerFuzzAnimatorTools::AddAnimator(native, &controller);
        object = ServerFuzzAnimatorTools::WrapperOf(native);
        object->AddComponent<qnet::NetworkIdentity>();
        const Ref<qnet::NetworkAnimator> synced = object->AddComponent<qnet::NetworkAnimator>();
        synced->m_Animator = ServerFuzzAnimatorTools::WrapperOf(animator);
        synced->SetParameterAutoSend(0, true);
        synced->SetParameterAutoSend(2, true);
    }
    else
    {
        object = ServerFuzzObject("Synced", 0);
    }
    if (kind == qnet::TransformSyncKind::Rigidbody3D)
        object->AddComponent<QuarnEngine::Rigidbody>();
    if (kind == qnet::TransformSyncKind::Rigidbody2D)
        object->AddComponent<QuarnEngine::Rigidbody2D>();
    if (kind == qnet::TransformSyncKind::CharacterController)
        object->AddComponent<QuarnEngine::CharacterController>();
    const Ref<qnet::NetworkTransform> transform = object->AddComponent<qnet::NetworkTransform>();
    transform->m_SyncKind = kind;
    transform->m_SyncSpin = kind == qnet::TransformSyncKind::Rigidbody3D || kind == qnet::TransformSyncKind::Rigidbody2D;
    transform->m_AngleCompression = kind == qnet::TransformSyncKind::Rigidbody2D ? qnet::AngleCompression::Compressed : qnet::AngleCompression::Uncompressed;
    const Ref<qnet::NetworkIdentity> identity = object->GetComponent<qnet::NetworkIdentity>();
    identity->SetLocalPlayerAuthority(true);
    const qnet::NetworkObjectId id(kServerFuzzFirstSyncedId + static_cast<uint32_t>(kind));
    identity->SetObjectId(id);
    qnet::NetworkServerHub::RecordServerObject(id, object);
    qnet::NetworkServerHub::AttachPlayer(connection, object, slot);
}

std::vector<uint8_t> ServerFuzzPayload(const std::function<void(const Ref<qnet::NetworkDataWriter>&)>& write)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    write(writer);
    const Ref<qnet::NetworkBytes> bytes = writer->ToArray();
    return std::vector<uint8_t>(bytes->Data(), bytes->Data() + bytes->Length());
}

void WriteServerDispatchSeeds()
{
    // The counter's command (0x51001, compact form 250 01 10 05) for slot 0 adding 5; the same for
    // slot 3 and under a remote call's hash; ready; remove player 0; an unknown kind.
    const std::vector<uint8_t> command = {250, 0x01, 0x10, 0x05, 0x00, 5, 0, 0, 0};
    std::vector<std::vector<uint8_t>> blocks;
    blocks.push_back(NetworkFuzzFrame(5, command));
    blocks.push_back(NetworkFuzzFrame(5, {250, 0x01, 0x10, 0x05, 0x03, 5, 0, 0, 0}));
    blocks.push_back(NetworkFuzzFrame(5, {250, 0x02, 0x10, 0x05, 0x00, 5, 0, 0, 0}));
    blocks.push_back(NetworkFuzzFrame(35, {}));
    std::vector<uint8_t> mixed = NetworkFuzzFrame(5, command);
    const std::vector<uint8_t> remove = NetworkFuzzFrame(38, {0x00, 0x00});
    mixed.insert(mixed.end(), remove.begin(), remove.end());
    mixed.insert(mixed.end(), command.begin(), command.end());
    blocks.push_back(mixed);
    blocks.push_back(NetworkFuzzFrame(3, {1, 2, 3}));
    // Kind 6 for each synced player: Transform (position, three float angles), 2D body (two vectors,
    // two 16-bit angles), 3D body (position, velocity, angles, spin), character controller.
    for (uint32_t kind = 1; kind <= 4; ++kind)
        blocks.push_back(NetworkFuzzFrame(6, ServerFuzzPayload([kind](const Ref<qnet::NetworkDataWriter>& writer) {
            writer->WriteCompactUInt32(kServerFuzzFirstSyncedId + kind);
            const int floats = kind == 1 ? 6 : kind == 2 ? 4 : kind == 3 ? 12 : 6;
            for (int i = 0; i < floats; ++i)
                writer->WriteSingle(static_cast<float>(i));
            if (kind == 2)
            {
                writer->WriteInt16(30);
                writer->WriteInt16(5);
            }
        })));
    // The animator's state (hash, time, all parameters), parameters (float and bool) and trigger.
    const std::vector<uint8_t> all = ServerFuzzPayload([](const Ref<qnet::NetworkDataWriter>& writer) {
        writer->WriteSingle(1.5f);
        writer->WriteCompactUInt32(4);
        writer->WriteByte(1);
    });
    blocks.push_back(NetworkFuzzFrame(40, ServerFuzzPayload([&all](const Ref<qnet::NetworkDataWriter>& writer) {
        writer->WriteCompactUInt32(kServerFuzzFirstSyncedId);
        writer->WriteCompactUInt32(0);
        writer->WriteSingle(0.25f);
        Ref<qnet::NetworkBytes> bytes = qnet::NetworkBytes::New(static_cast<int32_t>(all.size()));
        std::memcpy(bytes->Data(), all.data(), all.size());
        writer->WriteSizedArray(bytes);
    })));
    blocks.push_back(NetworkFuzzFrame(41, ServerFuzzPayload([](const Ref<qnet::NetworkDataWriter>& writer) {
        writer->WriteCompactUInt32(kServerFuzzFirstSyncedId);
        Ref<qnet::NetworkBytes> bytes = qnet::NetworkBytes::New(5);
        const uint8_t values[] = {0, 0, 0x80, 0x3f, 1};
        std::memcpy(bytes->Data(), values, sizeof values);
        writer->WriteSizedArray(bytes);
    })));
    blocks.push_back(NetworkFuzzFrame(42, ServerFuzzPayload([](const Ref<qnet::NetworkDataWriter>& writer) {
        writer->WriteCompactUInt32(kServerFuzzFirstSyncedId);
        writer->WriteCompactUInt32(static_cast<uint32_t>(QuarnEngine::Animator::StringToHash("Go")));
    })));
    WriteNetworkFuzzSeeds(blocks);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartNetworkFuzzProcess(argc, argv);
    WriteServerDispatchSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunNetworkFuzzInput([data, size](SceneHarness& harness) {
        Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
        config->AddChannel(qnet::QosType::Reliable);
        config->AddChannel(qnet::QosType::Unreliable);
        const Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 4);
        qnet::NetworkServerHub::Configure(topology);
        // Listening installs the default handlers; the host is on loopback and nothing connects to it.
        qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1");
        Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
        connection->Initialize("10.0.0.3", 9, 1, topology);
        connection->SetChannelMaxDelay(-1.0f);
        qnet::NetworkServerHub::AttachPlayer(connection, ServerFuzzObject("Player", 1), 0);
        qnet::NetworkServerHub::Spawn(ServerFuzzObject("Spawned", 2));
        for (int32_t kind = 0; kind <= 4; ++kind)
            AttachSyncedFuzzPlayer(connection, static_cast<qnet::TransformSyncKind>(kind), static_cast<int16_t>(kind + 1));
        harness.StepFrame();
        Ref<qnet::NetworkBytes> block = qnet::NetworkBytes::New(static_cast<int32_t>(size));
        if (size > 0)
            std::memcpy(block->Data(), data, size);
        // Any exception leaving the dispatch ends the run as a crash.
        connection->DispatchMessages(qnet::NetworkServerHub::Instance().Handlers().AllHandlers(), MakeRef<qnet::NetworkDataReader>(block),
                                     static_cast<int32_t>(size), 0);
        qnet::NetworkServerHub::Instance().UpdateObjects();
        connection->FlushAllChannels();
        harness.StepFrame();
        connection->Dispose();
    });
    return 0;
}
