#pragma once
// A relay of the soak tests' own on loopback, between one client and a server's port: it drops a
// seeded share of the datagrams it forwards and may send some twice, so that the links under test
// must resend and discard duplicates.
#include <netinet/in.h>

#include <cstdint>
#include <random>

class LossyLoopbackRelay
{
public:
    // One roll of 0-99 on the seed for each datagram: below dropBelow it is dropped, from
    // doubleFrom on it is sent twice (100: never).
    LossyLoopbackRelay(int serverPort, uint32_t seed, uint32_t dropBelow = 10, uint32_t doubleFrom = 100);
    ~LossyLoopbackRelay();
    LossyLoopbackRelay(const LossyLoopbackRelay&) = delete;
    LossyLoopbackRelay& operator=(const LossyLoopbackRelay&) = delete;

    // The port the client sends to.
    int Port() const { return m_Port; }
    // Forwards whatever has arrived, without waiting: from the server to the client (whoever sent to
    // the relay last), from anyone else to the server.
    void Pump();

private:
    int m_Socket = -1;
    int m_Port = -1;
    int m_ServerPort;
    uint32_t m_DropBelow;
    uint32_t m_DoubleFrom;
    sockaddr_in m_Client{};
    std::mt19937 m_Random;
};
