/*
 * Runs one reachability test as a small state machine that is polled through Update. Start brings
 * up the private peer and begins to connect; when the tester accepts, SendRequest goes out, and
 * the answer, a failure or the timeout ends the run through Finish. A value of m_TestMode above 0
 * means a run is in progress. m_Result keeps the last outcome, so Update just returns it when
 * nothing runs.
 */
#include "Runtime/Networking/Legacy/ConnectionTester.h"

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"

namespace
{
constexpr double kConnectionTestTimeout = 60.0;
}

// A mode of 0 or below becomes 2, because m_TestMode uses values above 0 to mean "running". A null
// clock falls back to LegacyNetworkRealTime.
ConnectionTester::ConnectionTester(NetworkManager& manager, const PeerKit::SystemAddress& tester, int mode, uint16_t listenPort, Clock clock)
    : m_Manager(manager), m_Peer(std::make_unique<PeerKit::Peer>()), m_Tester(tester), m_RequestedMode(mode > 0 ? mode : 2),
      m_ListenPort(listenPort), m_Clock(clock != nullptr ? clock : &LegacyNetworkRealTime)
{
}

ConnectionTester::~ConnectionTester() { m_Peer->Shutdown(0); }

bool ConnectionTester::Start()
{
    m_Result = -1;
    // Taken before the connect, so the timeout covers connecting as well as waiting for the
    // answer.
    m_StartTime = m_Clock();
    if (m_Tester.binaryAddress == 0 || !m_Peer->Startup(1, 30, 0) ||
        !m_Peer->Connect(m_Tester.ToString(false).c_str(), m_Tester.port, nullptr, 0, 12, 500))
    {
        m_Result = -2;
        return false;
    }
    // Set after connecting has begun: on a fresh tester a failed Start leaves the mode at 0, and
    // Update then just returns -2.
    m_TestMode = m_RequestedMode;
    return true;
}

void ConnectionTester::Finish(int result)
{
    m_Result = result;
    // Makes IsRunning false, which ends the receive loop in Update after the packet being handled.
    m_TestMode = 0;
    m_Peer->Shutdown(200, 0, PeerKit::kPriorityLow);
}

void ConnectionTester::IncomingFromTester() { Finish(2); }

// The NAT-type variant asks the tester the same way: this system's peer library has no NAT-type
// detection to start, and the tester's answer names the class all the same.
void ConnectionTester::SendRequest()
{
    if (m_TestMode == 1)
        m_Manager.NetworkInfo("Starting NAT connection test.");
    // The request is one ID byte and the listen port widened to 32 bits. The mode is not part of
    // it; here it selects just the logged line.
    PeerKit::BitStream request;
    request.Write(static_cast<uint8_t>(ID_CONNECTION_TEST_REQUEST));
    request.Write(static_cast<int32_t>(m_ListenPort));
    m_Peer->Send(request, PeerKit::kPriorityHigh, PeerKit::kReliable, 0, m_Tester, false);
    if (m_TestMode != 1)
        m_Manager.NetworkInfo("Connection Tester requesting test on external IP and port %d", static_cast<int>(m_ListenPort));
}

int ConnectionTester::Update()
{
    // Tested before packets are read, so a late answer is not looked at. With a start at 100.0, an
    // Update at 160.0 still reads packets, while one at 160.5 ends the test with -2.
    if (IsRunning() && m_Clock() - m_StartTime > kConnectionTestTimeout)
    {
        LogString("Timeout during connection test");
        Finish(-2);
    }
    if (!m_Peer->IsActive() || !IsRunning())
        return m_Result;
    while (IsRunning())
    {
        PeerKit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        const uint8_t id = packet->data[0];
        const bool fromTester = packet->systemAddress == m_Tester;
        const std::string sender = packet->systemAddress.ToString();
        // A packet from another address is reported and dropped without ending the test.
        if (!fromTester)
            m_Manager.NetworkInfo("Received invalid message type %d from connection tester at %s", static_cast<int>(id), sender.c_str());
        else
            switch (id)
            {
            case PeerKit::kMsgConnectionRequestAccepted:
                SendRequest();
                break;
            case PeerKit::kMsgAlreadyConnected:
                m_Manager.NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
                SendRequest();
                break;
            case PeerKit::kMsgConnectionAttemptFailed:
                m_Manager.NetworkInfo("Failed to connect to connection tester at %s", sender.c_str());
                Finish(-2);
                break;
            case PeerKit::kMsgNoFreeIncomingConnections:
                m_Manager.NetworkError("The connection tester is not accepting new connections, test finished.");
                Finish(-2);
                break;
            case PeerKit::kMsgDisconnectionNotification:
                m_Manager.NetworkInfo("Disconnected from connection tester.");
                Finish(-2);
                break;
            case PeerKit::kMsgConnectionLost:
                m_Manager.NetworkError("Lost connection to connection tester.");
                Finish(-2);
                break;
            case PeerKit::kMsgConnectionBanned:
                m_Manager.NetworkInfo("The connection tester has banned this connection.");
                Finish(-2);
                break;
            case ID_CONNECTION_TEST_DONE:
                Finish(3);
                break;
            case ID_CONNECTION_TEST_RESULT:
            {
                // Indexed by the byte after the message ID: 0 gives result 2 and 1 gives result 7.
                // A reply shorter than 2 bytes counts as class -1 and fails the test, as does a
                // byte of 5 or more.
                static const int kResultByNatClass[5] = {2, 7, 8, 5, 6};
                const int natClass = packet->length >= 2 ? packet->data[1] : -1;
                if (natClass >= 0 && natClass < 5)
                    Finish(kResultByNatClass[natClass]);
                else
                {
                    m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
                    Finish(-2);
                }
                break;
            }
            default:
                m_Manager.NetworkInfo("Received invalid message type %d from connection tester at %s", static_cast<int>(id), sender.c_str());
                break;
            }
        // Also reached for the packet that ended the test: Finish has shut the peer down by then,
        // but the object still exists and takes its packet back.
        m_Peer->DeallocatePacket(packet);
    }
    return m_Result;
}
