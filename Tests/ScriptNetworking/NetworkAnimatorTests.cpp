// Animator synchronisation with the real Animator on the headless player: the parameter bytes and
// send bits, the state messages of a server-driven object through the host's own client, what an
// owning client takes, and the server's owner check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Animator/AnimatorTestSupport.h"
#include "NetworkObjectScripts.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkAnimator.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Tests/Support/ControllerConstantBuilder.h"

namespace NetTestGame
{
// A NetworkAnimator whose sync interval is 0.
class NetZeroIntervalAnimator final : public QuarnEngine::Networking::NetworkAnimator
{
public:
    float SyncInterval() override { return 0.0f; }
};
} // namespace NetTestGame

SCRIPT_REGISTER_CLASS(NetTestGame::NetZeroIntervalAnimator, "NetTestGame.dll", "NetTestGame", "NetZeroIntervalAnimator")
{
    c.Base<QuarnEngine::Networking::NetworkAnimator>();
}

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// The animator fixture's builders, used on the network scene's player.
struct NetAnimatorTools : animatortest::AnimatorSceneTest
{
    using AnimatorSceneTest::AddAnimator;
    using AnimatorSceneTest::DenseClip;
    using AnimatorSceneTest::MakeController;
    using AnimatorSceneTest::NewObject;
    using AnimatorSceneTest::WrapperOf;
};

struct AnimatorMessage
{
    int16_t kind;
    int32_t hash;
    float time;
    int32_t parameterBytes;
};

class NetworkAnimatorTest : public NetTestGame::NetworkSceneTest
{
protected:
    // Parameters Speed (float), Count (int), Jump (bool), Go (trigger); Idle goes to Walk on Go in a
    // 0.2 s transition.
    void SetUp() override
    {
        NetworkSceneTest::SetUp();
        using animatortest::PositionX;
        using animatortest::Ramp;
        AnimationClip& idle = NetAnimatorTools::DenseClip("Idle", {PositionX("Body", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
        AnimationClip& walk = NetAnimatorTools::DenseClip("Walk", {PositionX("Body", Ramp(2.0f, 3.0f, 11))}, 10.0f, true);
        skeletaltest::ControllerSpec spec;
        spec.parameters = {{"Speed", kValueTypeFloat}, {"Count", kValueTypeInt}, {"Jump", kValueTypeBool},
                           {"Go", kValueTypeTrigger}};
        skeletaltest::StateSpec idleState{"Idle", 0};
        idleState.loop = true;
        skeletaltest::TransitionSpec go{1, {skeletaltest::ConditionSpec{1, "Go", 0.0f}}, 0.2f};
        go.fixedDuration = true;
        go.name = "IdleToWalk";
        idleState.transitions = {go};
        skeletaltest::StateSpec walkState{"Walk", 1};
        walkState.loop = true;
        spec.stateMachines = {{"Base Layer", {idleState, walkState}}};
        controller = &NetAnimatorTools::MakeController(spec, {&idle, &walk});
    }

    template<class T = qnet::NetworkAnimator>
    Ref<T> MakeAnimated(const std::string& name)
    {
        ::GameObject& native = NetAnimatorTools::NewObject(name);
        NetAnimatorTools::NewObject("Body", &native);
        ::Animator& animator = NetAnimatorTools::AddAnimator(native, controller);
        const Ref<QuarnEngine::GameObject> object = NetAnimatorTools::WrapperOf(native);
        object->AddComponent<qnet::NetworkIdentity>();
        const Ref<T> component = object->AddComponent<T>();
        component->m_Animator = NetAnimatorTools::WrapperOf(animator);
        // The animator binds its controller on its first frame.
        harness->StepFrame();
        return component;
    }

    // Host mode with a ready local client whose kinds 40 and 41 are recorded.
    Ref<qnet::LoopbackClient> ReadyHost()
    {
        EXPECT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
        Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
        for (int16_t kind : {qnet::NetworkMessageKind::AnimState, qnet::NetworkMessageKind::AnimParams})
            client->RegisterHandler(kind, qnet::MessageHandler::FromFunction([this](Ref<qnet::NetworkMessage> message) {
                if (message->kind == qnet::NetworkMessageKind::AnimState)
                {
                    Ref<qnet::AnimStatePayload> payload = MakeRef<qnet::AnimStatePayload>();
                    message->ReadPayload(payload);
                    received.push_back({message->kind, payload->stateHash, payload->stateTime, payload->parameters->Length()});
                }
                else
                {
                    Ref<qnet::AnimParamsPayload> payload = MakeRef<qnet::AnimParamsPayload>();
                    message->ReadPayload(payload);
                    received.push_back({message->kind, 0, 0.0f, payload->parameters->Length()});
                }
            }));
        EXPECT_TRUE(qnet::ClientWorld::DeclareReady(client->Connection()));
        return client;
    }

    size_t Count(int16_t kind) const
    {
        size_t count = 0;
        for (const AnimatorMessage& message : received)
            count += message.kind == kind ? 1 : 0;
        return count;
    }

    static Ref<qnet::NetworkMessage> MessageOf(const Ref<qnet::NetworkPayload>& payload, qnet::NetworkPeerConnection* connection)
    {
        Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
        payload->Serialize(writer);
        Ref<qnet::NetworkMessage> message = MakeRef<qnet::NetworkMessage>();
        message->reader = MakeRef<qnet::NetworkDataReader>(writer->ToArray());
        message->connection = connection;
        return message;
    }

    AnimatorController* controller = nullptr;
    std::vector<AnimatorMessage> received;
};

TEST_F(NetworkAnimatorTest, ParameterBytesCarryTheValueTypesAndOnlyTheSentBitsInAutoSendMode)
{
    const Ref<qnet::NetworkAnimator> source = MakeAnimated("Source");
    const Ref<QuarnEngine::Animator>& animator = source->m_Animator;
    animator->SetFloat(QuarnEngine::Animator::StringToHash("Speed"), 2.5f);
    animator->SetInteger(QuarnEngine::Animator::StringToHash("Count"), 7);
    animator->SetBool(QuarnEngine::Animator::StringToHash("Jump"), true);

    // All parameters: float, compact int, bool; the trigger adds nothing.
    Ref<qnet::NetworkDataWriter> all = MakeRef<qnet::NetworkDataWriter>();
    source->WriteParameters(all, false);
    EXPECT_EQ(all->FullPosition(), 4u + 1u + 1u);

    source->SetParameterAutoSend(0, true);
    source->SetParameterAutoSend(34, true);
    EXPECT_TRUE(source->GetParameterAutoSend(2));
    EXPECT_FALSE(source->GetParameterAutoSend(1));
    Ref<qnet::NetworkDataWriter> sent = MakeRef<qnet::NetworkDataWriter>();
    source->WriteParameters(sent, true);
    ASSERT_EQ(sent->FullPosition(), 4u + 1u);

    const Ref<qnet::NetworkAnimator> copy = MakeAnimated("Copy");
    copy->SetParameterAutoSend(0, true);
    copy->SetParameterAutoSend(2, true);
    copy->ReadParameters(MakeRef<qnet::NetworkDataReader>(sent->ToArray()), true);
    EXPECT_EQ(copy->m_Animator->GetFloat(QuarnEngine::Animator::StringToHash("Speed")), 2.5f);
    EXPECT_TRUE(copy->m_Animator->GetBool(QuarnEngine::Animator::StringToHash("Jump")));
    EXPECT_EQ(copy->m_Animator->GetInteger(QuarnEngine::Animator::StringToHash("Count")), 0);

    // Setting the animator clears the send bits.
    copy->set_animator(copy->m_Animator);
    EXPECT_EQ(copy->ParameterSendBits(), 0u);

    // The initial state: hash, time and every parameter; only an initial write carries it.
    Ref<qnet::NetworkDataWriter> initial = MakeRef<qnet::NetworkDataWriter>();
    EXPECT_FALSE(source->WriteState(initial, false));
    EXPECT_EQ(initial->FullPosition(), 0u);
    EXPECT_TRUE(source->WriteState(initial, true));
    EXPECT_EQ(initial->FullPosition(), 4u + 4u + 6u);
    copy->ReadState(MakeRef<qnet::NetworkDataReader>(initial->ToArray()), true);
    EXPECT_EQ(copy->m_Animator->GetInteger(QuarnEngine::Animator::StringToHash("Count")), 7);
}

TEST_F(NetworkAnimatorTest, AServerDrivenObjectReportsStatesAndTransitionsToItsObservers)
{
    const Ref<qnet::LoopbackClient> client = ReadyHost();
    const Ref<qnet::NetworkAnimator> driven = MakeAnimated("Driven");
    qnet::NetworkServerHub::Spawn(driven->get_gameObject());
    ASSERT_TRUE(driven->IsDrivingSide());
    const auto states = [this] {
        std::vector<AnimatorMessage> found;
        for (const AnimatorMessage& message : received)
            if (message.kind == qnet::NetworkMessageKind::AnimState)
                found.push_back(message);
        return found;
    };
    harness->StepFrames(3);
    // The first state seen goes with hash 0 and every parameter; parameters follow at the send
    // interval (with no send bits, empty).
    ASSERT_EQ(states().size(), 1u);
    EXPECT_EQ(states()[0].hash, 0);
    EXPECT_EQ(states()[0].parameterBytes, 6);
    harness->StepFrames(10);
    EXPECT_GE(Count(qnet::NetworkMessageKind::AnimParams), 2u);
    EXPECT_EQ(states().size(), 1u);

    received.clear();
    driven->m_Animator->SetTrigger(QuarnEngine::Animator::StringToHash("Go"));
    harness->StepFrames(30);
    const std::vector<AnimatorMessage> changes = states();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].hash, 0);
    EXPECT_EQ(changes[1].hash, driven->m_Animator->GetCurrentAnimatorStateInfo(0).get_fullPathHash());
    EXPECT_NE(changes[1].hash, 0);
    EXPECT_GT(changes[1].time, 0.0f);
}

TEST_F(NetworkAnimatorTest, WithASyncIntervalOfZeroOnlyStateMessagesAreSent)
{
    const Ref<qnet::LoopbackClient> client = ReadyHost();
    const Ref<NetTestGame::NetZeroIntervalAnimator> driven = MakeAnimated<NetTestGame::NetZeroIntervalAnimator>("Still");
    qnet::NetworkServerHub::Spawn(driven->get_gameObject());
    harness->StepFrames(10);
    EXPECT_EQ(Count(qnet::NetworkMessageKind::AnimState), 1u);
    EXPECT_EQ(Count(qnet::NetworkMessageKind::AnimParams), 0u);
}

TEST_F(NetworkAnimatorTest, AnOwningClientTakesTriggersButNotStatesOrParameters)
{
    const Ref<qnet::NetworkAnimator> owned = MakeAnimated("Owned");
    const Ref<qnet::NetworkIdentity> identity = owned->get_gameObject()->GetComponent<qnet::NetworkIdentity>();
    identity->SetLocalPlayerAuthority(true);
    identity->SetObjectId(qnet::NetworkObjectId(501));
    qnet::ClientWorld::RecordClientObject(identity->ObjectId(), owned->get_gameObject());
    identity->MarkLocalPlayer(0);
    ASSERT_TRUE(owned->HasAuthority());

    Ref<qnet::NetworkDataWriter> parameters = MakeRef<qnet::NetworkDataWriter>();
    parameters->WriteSingle(9.0f);
    parameters->WriteCompactUInt32(3);
    parameters->WriteByte(1);
    Ref<qnet::AnimStatePayload> state = MakeRef<qnet::AnimStatePayload>();
    state->objectId = identity->ObjectId();
    state->parameters = parameters->ToArray();
    qnet::NetworkAnimator::HandleClientState(MessageOf(state, nullptr));
    Ref<qnet::AnimParamsPayload> params = MakeRef<qnet::AnimParamsPayload>();
    params->objectId = identity->ObjectId();
    params->parameters = parameters->ToArray();
    owned->SetParameterAutoSend(0, true);
    qnet::NetworkAnimator::HandleClientParams(MessageOf(params, nullptr));
    EXPECT_EQ(owned->m_Animator->GetFloat(QuarnEngine::Animator::StringToHash("Speed")), 0.0f);
    EXPECT_EQ(owned->m_Animator->GetInteger(QuarnEngine::Animator::StringToHash("Count")), 0);

    Ref<qnet::AnimTriggerPayload> trigger = MakeRef<qnet::AnimTriggerPayload>();
    trigger->objectId = identity->ObjectId();
    trigger->triggerHash = QuarnEngine::Animator::StringToHash("Go");
    qnet::NetworkAnimator::HandleClientTrigger(MessageOf(trigger, nullptr));
    harness->StepFrames(2);
    EXPECT_TRUE(owned->m_Animator->IsInTransition(0));

    // Without authority the same state message is applied.
    const Ref<qnet::NetworkAnimator> plain = MakeAnimated("Plain");
    const Ref<qnet::NetworkIdentity> plainIdentity = plain->get_gameObject()->GetComponent<qnet::NetworkIdentity>();
    plainIdentity->SetObjectId(qnet::NetworkObjectId(502));
    qnet::ClientWorld::RecordClientObject(plainIdentity->ObjectId(), plain->get_gameObject());
    state->objectId = plainIdentity->ObjectId();
    qnet::NetworkAnimator::HandleClientState(MessageOf(state, nullptr));
    EXPECT_EQ(plain->m_Animator->GetFloat(QuarnEngine::Animator::StringToHash("Speed")), 9.0f);
    EXPECT_EQ(plain->m_Animator->GetInteger(QuarnEngine::Animator::StringToHash("Count")), 3);
}

TEST_F(NetworkAnimatorTest, TheServerTakesAnimatorMessagesOnlyFromTheOwningConnection)
{
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    const Ref<qnet::NetworkAnimator> player = MakeAnimated("Player");
    player->get_gameObject()->GetComponent<qnet::NetworkIdentity>()->SetLocalPlayerAuthority(true);
    qnet::NetworkServerHub::Spawn(player->get_gameObject());
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    config->AddChannel(qnet::QosType::Reliable);
    const Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 4);
    Ref<qnet::NetworkPeerConnection> owner = MakeRef<qnet::NetworkPeerConnection>();
    owner->Initialize("10.0.0.4", -1, 1, topology);
    Ref<qnet::NetworkPeerConnection> stranger = MakeRef<qnet::NetworkPeerConnection>();
    stranger->Initialize("10.0.0.5", -1, 2, topology);
    owner->SetPlayerSlot(MakeRef<qnet::LocalPlayerSlot>(player->get_gameObject(), 0));

    Ref<qnet::NetworkDataWriter> parameters = MakeRef<qnet::NetworkDataWriter>();
    parameters->WriteSingle(4.0f);
    parameters->WriteCompactUInt32(2);
    parameters->WriteByte(0);
    Ref<qnet::AnimStatePayload> state = MakeRef<qnet::AnimStatePayload>();
    state->objectId = player->ObjectId();
    state->parameters = parameters->ToArray();
    HarnessLog& log = harness->Log();
    const size_t refusedBefore = log.CountContaining("is not a player of connection 2");
    qnet::NetworkAnimator::HandleServerState(MessageOf(state, stranger.Get()));
    Ref<qnet::AnimTriggerPayload> trigger = MakeRef<qnet::AnimTriggerPayload>();
    trigger->objectId = player->ObjectId();
    trigger->triggerHash = QuarnEngine::Animator::StringToHash("Go");
    qnet::NetworkAnimator::HandleServerTrigger(MessageOf(trigger, stranger.Get()));
    harness->StepFrames(2);
    EXPECT_FALSE(player->m_Animator->IsInTransition(0));
    EXPECT_EQ(player->m_Animator->GetFloat(QuarnEngine::Animator::StringToHash("Speed")), 0.0f);
    EXPECT_EQ(log.CountContaining("is not a player of connection 2") - refusedBefore, 2u);

    qnet::NetworkAnimator::HandleServerState(MessageOf(state, owner.Get()));
    EXPECT_EQ(player->m_Animator->GetFloat(QuarnEngine::Animator::StringToHash("Speed")), 4.0f);
    owner->Dispose();
    stranger->Dispose();
}
} // namespace

namespace
{
TEST_F(NetworkAnimatorTest, TheHubAndTheClientLinksInstallTheTransformAndAnimatorHandlers)
{
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    qnet::MessageHandlerTable& server = qnet::NetworkServerHub::Instance().Handlers();
    for (int16_t kind : {qnet::NetworkMessageKind::PlayerTransform, qnet::NetworkMessageKind::AnimState, qnet::NetworkMessageKind::AnimParams,
                         qnet::NetworkMessageKind::AnimTrigger})
        EXPECT_NE(server.Find(kind), nullptr) << kind;

    // A remote link takes all three animator kinds, the host's own client only the trigger.
    Ref<qnet::NetworkClientLink> remote = MakeRef<qnet::NetworkClientLink>();
    remote->RegisterSystemHandlers(false);
    const Ref<qnet::LoopbackClient> local = qnet::ClientWorld::StartLoopbackClient();
    for (int16_t kind : {qnet::NetworkMessageKind::AnimState, qnet::NetworkMessageKind::AnimParams, qnet::NetworkMessageKind::AnimTrigger})
    {
        EXPECT_NE(remote->Handlers().Find(kind), nullptr) << kind;
        EXPECT_EQ(local->Handlers().Find(kind) != nullptr, kind == qnet::NetworkMessageKind::AnimTrigger) << kind;
    }
    remote->Shutdown();
}
} // namespace
