#pragma once
#include <cstdint>
#include <memory>

#include "Platform/PeerKit/SystemAddress.h"

namespace PeerKit
{
class Peer;
}
class NetworkManager;

// A test of how reachable this machine is, against a connection-tester service: its own peer connects
// to the tester, asks for a test on the listen port and turns the tester's answer into a result code
// (-1 while nothing is known, -2 on failure, 2 public address, 3 done, 5 to 8 by NAT class). Only the
// tester's own address is listened to. Nothing in the engine starts one; its owner runs Update once a
// frame.
class ConnectionTester
{
public:
    using Clock = double (*)();

    // mode 1 asks for the NAT-type variant of the test.
    ConnectionTester(NetworkManager& manager, const PeerKit::SystemAddress& tester, int mode, uint16_t listenPort,
                     Clock clock = nullptr);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Starts the tester's peer and connects it; false (result -2) when that fails.
    bool Start();
    int Update();
    // The tester reached the network manager's own peer: this machine is reachable.
    void IncomingFromTester();
    int GetResult() const { return m_Result; }
    bool IsRunning() const { return m_TestMode > 0; }
    PeerKit::Peer& GetPeer() { return *m_Peer; }

private:
    void Finish(int result);
    void SendRequest();

    NetworkManager& m_Manager;
    std::unique_ptr<PeerKit::Peer> m_Peer;
    PeerKit::SystemAddress m_Tester;
    int m_Result = -1;
    int m_TestMode = 0;
    int m_RequestedMode = 0;
    uint16_t m_ListenPort = 0;
    double m_StartTime = 0.0;
    Clock m_Clock = nullptr;
};
