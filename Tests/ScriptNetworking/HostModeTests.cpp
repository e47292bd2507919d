// Host mode on the headless player: the server and its own client in one process, joined by the
// loopback connections instead of the transport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetworkObjectScripts.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// The log texts expected below spell out 50 and 51, so a new value means editing them too. It must
// also stay within 0 to 255, because the short frame in the command test holds it in one uint8_t
// of a braced list, where a larger constant would not compile.
constexpr int16_t kHostProbeKind = 50;

// Starts each test with a listening server and no client; a test starts its own loopback client
// when it needs one. gtest builds a new fixture object for each test, so the two record vectors
// start empty.
class HostModeTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        NetworkSceneTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on against a
        // server that is not listening.
        ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    }

    // Every message kind (and its int32 payload for the probe kind) the client's handlers see.
    void RecordOn(qnet::LoopbackClient& client, int16_t kind)
    {
        // The handler captures the fixture itself, so the client must not process messages once
        // the fixture is gone. It reads the payload for the probe kind alone; for other kinds just
        // the kind is recorded.
        client.RegisterHandler(kind, qnet::MessageHandler::FromFunction([this](Ref<qnet::NetworkMessage> message) {
            seen.push_back(message->kind);
            if (message->kind == kHostProbeKind)
                values.push_back(static_cast<int32_t>(message->reader->ReadCompactUInt32()));
        }));
    }

    // Looks the connection up afresh on each call, so it gives the current session's connection
    // even after a shutdown and a new start. Loopback clients have negative ids, -1 for the first
    // of a session.
    static Ref<qnet::NetworkPeerConnection> ServerSide(int32_t id) { return qnet::NetworkServerHub::Instance().Connections().Get(id); }

    std::vector<int16_t> seen;
    std::vector<int32_t> values;
};

TEST_F(HostModeTest, LoopbackClientsGetNegativeIdsOnBothSidesAndSeeTheirConnectOnTheFirstUpdate)
{
    const Ref<qnet::LoopbackClient> first = qnet::ClientWorld::StartLoopbackClient();
    const Ref<qnet::LoopbackClient> second = qnet::ClientWorld::StartLoopbackClient();
    EXPECT_EQ(first->Connection()->connectionId, -1);
    EXPECT_EQ(second->Connection()->connectionId, -2);
    ASSERT_NE(ServerSide(-1), nullptr);
    ASSERT_NE(ServerSide(-2), nullptr);
    EXPECT_EQ(ServerSide(-1)->connectionId, -1);
    EXPECT_EQ(ServerSide(-2)->connectionId, -2);
    // The cast to a reference throws std::bad_cast if the server stored another kind of
    // connection. Comparing the client with the first one shows that the two ends are paired and
    // not merely numbered alike.
    EXPECT_EQ(dynamic_cast<qnet::LoopbackConnectionToClient&>(*ServerSide(-1)).Client(), first);
    EXPECT_EQ(qnet::NetworkServerHub::LoopbackConnections().size(), 2u);
    EXPECT_TRUE(first->IsConnected());
    // The connect notification is already waiting and holds one message of the pool. The first
    // Update hands it back, which is why the count is the full kPooledMessages at the end.
    EXPECT_EQ(first->FreeMessages(), qnet::LoopbackClient::kPooledMessages - 1);

    // Registering after the client has started is early enough, since the connect notification is
    // queued at the start and delivered by Update.
    RecordOn(*first, qnet::NetworkMessageKind::PeerConnected);
    EXPECT_TRUE(seen.empty());
    first->Update();
    EXPECT_EQ(seen, std::vector<int16_t>{qnet::NetworkMessageKind::PeerConnected});
    EXPECT_EQ(first->QueuedMessages(), 0);
    EXPECT_EQ(first->FreeMessages(), qnet::LoopbackClient::kPooledMessages);
}

TEST_F(HostModeTest, ACommandThroughTheLoopbackConnectionHasRunOnTheServerWhenSendReturns)
{
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    const Ref<qnet::NetworkIdentity> player = MakeNetworked("HostPlayer", 1);
    ASSERT_TRUE(qnet::NetworkServerHub::AttachPlayer(ServerSide(-1), player->get_gameObject(), 0));
    // The server's own object is the host's local player, with the client's connection to the server.
    EXPECT_TRUE(player->IsLocalPlayer());
    EXPECT_TRUE(player->IsClient());
    EXPECT_EQ(player->ConnectionToServer(), client->Connection());
    ASSERT_EQ(qnet::ClientWorld::LocalPlayers().size(), 1u);
    EXPECT_EQ(qnet::ClientWorld::LocalPlayers()[0]->identity, player);
    Ref<qnet::NetworkIdentity> recorded;
    EXPECT_TRUE(qnet::ClientWorld::Table().TryGetIdentity(player->ObjectId(), recorded));

    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->BeginMessage(qnet::NetworkMessageKind::ServerCommand);
    writer->WriteCompactUInt32(static_cast<uint32_t>(NetTestGame::NetCounter::kAddCommand));
    writer->WriteCompactUInt32(0);
    writer->WriteInt32(5);
    // The writer is handed over without EndMessage, unlike in the reused-writer test, where each
    // message is ended before it is sent. No Update stands between this call and the check, so the
    // 5 can only have been added inside SendCommand.
    CounterOf(*player).SendCommand(writer, 0, "CmdAdd");
    EXPECT_EQ(CounterOf(*player).value, 5);

    // The payload path: no handler for the kind, or a truncated payload, is refused.
    qnet::NetworkServerHub::RegisterHandler(kHostProbeKind, qnet::MessageHandler::FromFunction([this](Ref<qnet::NetworkMessage> message) {
        values.push_back(static_cast<int32_t>(message->reader->ReadCompactUInt32()));
    }));
    Ref<qnet::NumberPayload> number = MakeRef<qnet::NumberPayload>();
    number->value = 77;
    EXPECT_TRUE(client->Connection()->Send(kHostProbeKind, number));
    EXPECT_EQ(values, std::vector<int32_t>{77});
    HarnessLog& log = harness->Log();
    // Each expected error is announced before the send that logs it. Kind 51 has no handler on the
    // server, so the send itself reports the refusal by returning false.
    log.ExpectError("No server handler for message kind 51");
    EXPECT_FALSE(client->Connection()->Send(kHostProbeKind + 1, number));
    log.ExpectError("Malformed message 50 from the local client");
    // The handler for kind 50 reads a number and a blank payload holds none. It does not get as
    // far as its push_back, which the final count of one value confirms.
    EXPECT_FALSE(client->Connection()->Send(kHostProbeKind, MakeRef<qnet::BlankPayload>()));
    // Four bytes in all: two zeros, then the probe kind as 50, 0 with the low byte first, and
    // nothing after it for the handler to read.
    const uint8_t shortFrame[] = {0, 0, kHostProbeKind, 0};
    EXPECT_FALSE(client->Connection()->SendBytes(shortFrame, sizeof shortFrame, 0));
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(HostModeTest, MessagesPostedWhileProcessingWaitForTheNextUpdateAfterThoseQueued)
{
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    // Takes the connect notification off the queue, so that the updates below deal with probe
    // messages alone.
    client->Update();
    bool posted = false;
    // The lambda holds the test's locals by reference, so the client must not be updated after the
    // test body has ended.
    client->RegisterHandler(kHostProbeKind, qnet::MessageHandler::FromFunction([&](Ref<qnet::NetworkMessage> message) {
        values.push_back(static_cast<int32_t>(message->reader->ReadCompactUInt32()));
        // Without this guard each handled message would post another one, and the queue would
        // never run dry.
        if (!posted)
        {
            posted = true;
            Ref<qnet::NumberPayload> later = MakeRef<qnet::NumberPayload>();
            later->value = 3;
            client->DeliverPayload(kHostProbeKind, later, 0);
        }
    }));
    for (int32_t value : {1, 2})
    {
        Ref<qnet::NumberPayload> number = MakeRef<qnet::NumberPayload>();
        number->value = value;
        EXPECT_TRUE(ServerSide(-1)->Send(kHostProbeKind, number));
    }
    client->Update();
    // The 3 was posted while the 1 was being handled, yet the 2 queued before it still came next,
    // and the 3 was held back although the same Update was running.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2}));
    Ref<qnet::NumberPayload> number = MakeRef<qnet::NumberPayload>();
    number->value = 4;
    ServerSide(-1)->Send(kHostProbeKind, number);
    client->Update();
    // The 3 had been waiting since the previous Update, so it comes ahead of the 4 that the server
    // sent afterwards.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(HostModeTest, MessagesOfAReusedWriterArriveAsTheyWereWritten)
{
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    RecordOn(*client, kHostProbeKind);
    const Ref<qnet::NetworkPeerConnection> server = ServerSide(-1);
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    for (int32_t value : {10, 20})
    {
        // Writes over the buffer of the previous round while that message is still waiting in the
        // client's queue. The 10 can arrive intact only if sending took a copy of the bytes.
        writer->BeginMessage(kHostProbeKind);
        writer->WriteCompactUInt32(static_cast<uint32_t>(value));
        writer->EndMessage();
        EXPECT_TRUE(server->SendWriter(writer, 0));
    }
    writer->BeginMessage(kHostProbeKind);
    writer->WriteCompactUInt32(30);
    writer->EndMessage();
    // The same check for the raw byte path: the finished frame is passed as a pointer and a
    // length, and the writer is used again before the client reads it.
    EXPECT_TRUE(server->SendBytes(writer->Data(), static_cast<int32_t>(writer->FullPosition()), 1));
    // This message is begun but neither ended nor sent. It overwrites the 30 in the writer's
    // buffer, and neither a damaged 30 nor a 40 may show up at the client.
    writer->BeginMessage(kHostProbeKind);
    writer->WriteCompactUInt32(40);
    client->Update();
    EXPECT_EQ(values, (std::vector<int32_t>{10, 20, 30}));
}

TEST_F(HostModeTest, DisconnectDeliversOneDisconnectNotificationOnTheNextUpdate)
{
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    RecordOn(*client, qnet::NetworkMessageKind::PeerConnected);
    RecordOn(*client, qnet::NetworkMessageKind::PeerDisconnected);
    // Makes the client ready first, so that the check after Disconnect sees the ready state being
    // cleared and not one that was false all along.
    ASSERT_TRUE(qnet::ClientWorld::DeclareReady(client->Connection()));
    // Empties the queue of the connect notification; the one message counted after Disconnect is
    // then the disconnect notification.
    client->Update();
    client->Disconnect();
    EXPECT_FALSE(qnet::ClientWorld::Ready());
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(client->QueuedMessages(), 1);
    // A second Disconnect must not queue a second notification, and the last Update of the test
    // must find nothing more to deliver.
    client->Disconnect();
    EXPECT_EQ(client->QueuedMessages(), 1);
    client->Update();
    EXPECT_EQ(seen, (std::vector<int16_t>{qnet::NetworkMessageKind::PeerConnected, qnet::NetworkMessageKind::PeerDisconnected}));
    client->Update();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(HostModeTest, ExistingObjectsAreShownToTheLocalClientOncePerServerSession)
{
    const Ref<qnet::NetworkIdentity> early = MakeNetworked("Early", 1);
    qnet::NetworkServerHub::Spawn(early->get_gameObject());
    // With no local client yet, a spawned object is on the server only. Starting the client below
    // is what shows it, without an Update.
    EXPECT_FALSE(early->IsClient());
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    EXPECT_TRUE(qnet::NetworkServerHub::LoopbackViewActive());
    EXPECT_TRUE(early->IsClient());
    EXPECT_EQ(CounterOf(*early).clientStarts, 1);
    // Asking again within the session changes nothing: the start count stays 1 because the local
    // view is already active.
    qnet::NetworkServerHub::Instance().ShowExistingObjectsToLocalClient();
    EXPECT_EQ(CounterOf(*early).clientStarts, 1);
    Ref<qnet::NetworkIdentity> known;
    EXPECT_TRUE(qnet::ClientWorld::Table().TryGetIdentity(early->ObjectId(), known));

    // An object spawned later starts on the host's client at once.
    const Ref<qnet::NetworkIdentity> late = MakeNetworked("Late", 1);
    qnet::NetworkServerHub::Spawn(late->get_gameObject());
    EXPECT_EQ(CounterOf(*late).clientStarts, 1);

    // Despawning tells the client side and only forgets the object there.
    const qnet::NetworkObjectId lateId = late->ObjectId();
    qnet::NetworkServerHub::Destroy(late->get_gameObject());
    EXPECT_EQ(CounterOf(*late).destroys, 1);
    EXPECT_FALSE(qnet::ClientWorld::Table().TryGetIdentity(lateId, known));

    qnet::NetworkServerHub::Shutdown();
    EXPECT_FALSE(qnet::NetworkServerHub::LoopbackViewActive());
    EXPECT_EQ(client->Connection()->connectionId, -1);
    // The client object outlives the server session and keeps its id, but a send has no active
    // server to run on and returns false.
    EXPECT_FALSE(client->Connection()->Send(kHostProbeKind, MakeRef<qnet::BlankPayload>()));
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    const Ref<qnet::NetworkIdentity> restarted = MakeNetworked("Restarted", 1);
    qnet::NetworkServerHub::Spawn(restarted->get_gameObject());
    // The new session has no local client yet, so the spawn does not start the object there. The
    // count rises to 1 when the next client starts, and that client gets id -1 because numbering
    // begins again with the session.
    EXPECT_EQ(CounterOf(*restarted).clientStarts, 0);
    const Ref<qnet::LoopbackClient> again = qnet::ClientWorld::StartLoopbackClient();
    EXPECT_EQ(again->Connection()->connectionId, -1);
    EXPECT_TRUE(qnet::NetworkServerHub::LoopbackViewActive());
    EXPECT_EQ(CounterOf(*restarted).clientStarts, 1);
    // The object from the first session is not started a second time by the second session's
    // showing.
    EXPECT_EQ(CounterOf(*early).clientStarts, 1);
}

TEST_F(HostModeTest, TheReadyLocalClientObservesTheServerObjectsAndTogglesTheirVisibility)
{
    const Ref<qnet::NetworkIdentity> shared = MakeNetworked("Shared", 1);
    qnet::NetworkServerHub::Spawn(shared->get_gameObject());
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    ASSERT_TRUE(qnet::ClientWorld::DeclareReady(client->Connection()));
    // Readiness reaches the server's side of the connection within DeclareReady, with no Update in
    // between, and the object already spawned gains that connection as its one observer.
    EXPECT_TRUE(ServerSide(-1)->isReady);
    ASSERT_NE(shared->Observers(), nullptr);
    ASSERT_EQ(shared->Observers()->size(), 1u);
    EXPECT_EQ((*shared->Observers())[0], ServerSide(-1));
    client->Update();

    // A hide message for a known object goes through the client's handler.
    Ref<qnet::DestroyPayload> hide = MakeRef<qnet::DestroyPayload>();
    hide->objectId = shared->ObjectId();
    ServerSide(-1)->Send(qnet::NetworkMessageKind::HideObject, hide);
    client->Update();
    ServerSide(-1)->Send(qnet::NetworkMessageKind::DestroyObject, hide);
    client->Update();
    Ref<qnet::NetworkIdentity> known;
    EXPECT_FALSE(qnet::ClientWorld::Table().TryGetIdentity(shared->ObjectId(), known));
    // The client's table loses the entry while the game object lives on: in host mode both sides
    // share this one object, so a destroy message to the client must not destroy the server's
    // copy.
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(shared->get_gameObject())));
}
} // namespace
