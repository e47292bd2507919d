// The behaviour-tree conditions over the multiplayer library's state: a server counts from the moment
// it listens, a client from its connection until the last client link shuts down.
#include <gtest/gtest.h>

#include "NetworkObjectScripts.h"
#include "Scripts/BehaviourTree/Tasks/Networking/NetworkStatusTasks.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
namespace status = Quarn::BehaviourTree::Tasks::NetworkStatusTasks;
using Quarn::BehaviourTree::TaskStatus;
using scripting::MakeRef;
using scripting::Ref;

using NetworkStatusTasks = NetTestGame::NetworkSceneTest;

// The tasks are stepped directly, without a tree. Each Step reads the library's current state, so
// the same two task objects follow every change below.
TEST_F(NetworkStatusTasks, TheConditionsFollowTheServersListeningAndTheClientLinks)
{
    const Ref<status::IsServerActive> serverActive = MakeRef<status::IsServerActive>();
    const Ref<status::IsClientActive> clientActive = MakeRef<status::IsClientActive>();
    EXPECT_EQ(serverActive->Step(), TaskStatus::Failure) << "no server has listened";
    EXPECT_EQ(clientActive->Step(), TaskStatus::Failure);

    // Listening alone makes the server active; no client has to connect, and the client condition
    // does not change.
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    EXPECT_EQ(serverActive->Step(), TaskStatus::Success);
    EXPECT_EQ(clientActive->Step(), TaskStatus::Failure) << "a server is no client";

    const Ref<qnet::NetworkClientLink> first = MakeRef<qnet::NetworkClientLink>();
    const Ref<qnet::NetworkClientLink> second = MakeRef<qnet::NetworkClientLink>();
    // The condition succeeds straight after ConnectTo, with no frame in between, so it does not
    // wait for a peer to answer.
    first->ConnectTo("127.0.0.1", 9);
    second->ConnectTo("127.0.0.1", 9);
    EXPECT_EQ(clientActive->Step(), TaskStatus::Success);
    // Two links show that the client state is not cleared by the first shutdown: it lasts until no
    // link is left.
    first->Shutdown();
    EXPECT_EQ(clientActive->Step(), TaskStatus::Success) << "one client link is left";
    second->Shutdown();
    EXPECT_EQ(clientActive->Step(), TaskStatus::Failure) << "the last client shut down";

    // Shutting down the server turns the condition back to failure, the result it gave before
    // listening.
    qnet::NetworkServerHub::Shutdown();
    EXPECT_EQ(serverActive->Step(), TaskStatus::Failure);
}
} // namespace
