#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Threads/Mutex.h"

// One echo ("ping") request, measured once on a thread of its own and shared by reference count
// between its creator, the network manager's queue and that thread. m_Time, m_IsDone and m_IP are
// read and written only under m_Mutex.
class PingTime
{
public:
    // A new request with one reference, for its creator.
    static PingTime* Create(const std::string& ip);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The holder that drops the last reference frees the request.
    void Release();

    std::string GetIP();
    // Milliseconds from the request to the reply; -1 while running and after a failure.
    int GetTime();
    bool IsDone();
    void SetTime(int time);
    void SetIsDone(bool done);

private:
    explicit PingTime(const std::string& ip) : m_IP(ip) {}
    ~PingTime() = default;

    int32_t m_Time = -1;
    bool m_IsDone = false;
    std::string m_IP;
    std::atomic<int32_t> m_RefCount{1};
    Mutex m_Mutex;
};

// The body of a ping thread (a Thread entry): userData is a PingTime whose reference the thread owns
// and releases at its end. Sends one 64-byte echo request to m_IP and waits up to a second for any
// answer. Every end, failures included, leaves m_IsDone true; m_Time stays -1 unless an answer came.
void* PingThread(void* userData);

// The socket the ping uses and the port it connects to: by default an ICMP datagram socket and port 0.
// Tests put a UDP socket of their own behind this (one that echoes, one that stays silent).
struct PingSocketSeam
{
    int (*open)();
    uint16_t connectPort;
};
// Null puts the ICMP socket back.
void SetPingSocketSeam(const PingSocketSeam* seam);
// The echo request as it goes out: type 8, code 0, the Internet checksum, identifier and sequence
// 0, bytes 8 to 62 'X' and byte 63 zero.
void BuildEchoRequest(uint8_t (&packet)[64]);
