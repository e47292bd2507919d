#pragma once
// A flood of connect requests to a transport host from datagram sockets of the test's own on
// 127.0.0.1, at a set rate, each request in a new session and from one of the sender ids 1 to 8. The
// sockets are real ones, so they hear the host's answers: they answer none of the host's pings, only
// the first ping of each handshake, or every ping, as a peer keeping its connections would.
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

class TransportFlooder
{
public:
    enum class Answers
    {
        None,
        Handshake,
        Every,
    };
    struct Plan
    {
        int sockets = 1;
        int perSecond = 10;
        int requests = 0; // in all; 0: no end
        Answers answers = Answers::Every;
    };

    // checksum: the host's channel-configuration checksum, so that its requests are not refused.
    TransportFlooder(int hostPort, uint32_t checksum, const Plan& plan, uint32_t seed);
    ~TransportFlooder();
    TransportFlooder(const TransportFlooder&) = delete;
    TransportFlooder& operator=(const TransportFlooder&) = delete;

    // Sends the requests due by nowMs (the rate counts from the first call) and answers what the
    // host has sent the sockets, as the plan says; never waits.
    void Pump(uint32_t nowMs);
    bool IsFloodPort(int port) const;

    int requestsSent = 0;
    int pingsAnswered = 0;
    int refusals = 0; // disconnects the host sent the sockets

private:
    void Answer(int socket, const uint8_t* ping, uint32_t nowMs);

    int m_HostPort;
    uint32_t m_Checksum;
    Plan m_Plan;
    std::vector<int> m_Sockets;
    std::vector<int> m_Ports;
    std::mt19937 m_Random;
    bool m_Started = false;
    uint32_t m_Start = 0;
    uint16_t m_PacketId = 0;
    // The handshakes answered: the host's connection id and session, for each socket.
    std::set<std::pair<int, uint32_t>> m_Answered;
};
