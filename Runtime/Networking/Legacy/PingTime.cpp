/*
 * Measures the round trip of one ICMP echo on a thread of its own and publishes the result through
 * a reference-counted, mutex-guarded object. PingThread resets the result, opens and connects a
 * socket, sends the packet from BuildEchoRequest and waits for one reply. Each way out goes
 * through FinishPing, which gives up the thread's reference, so the starter must hand PingThread a
 * reference it may consume.
 */
#include "Runtime/Networking/Legacy/PingTime.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Platform/PeerKit/Peer.h"
#include "Runtime/Core/Log.h"

namespace
{
// A datagram ICMP socket lets Linux send echoes without raw-socket privileges, and the kernel
// matches replies to the socket.
int OpenIcmpSocket() { return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP); }

const PingSocketSeam kIcmpSocket{&OpenIcmpSocket, 0};
std::atomic<const PingSocketSeam*> g_PingSocket{&kIcmpSocket};
} // namespace

// Only the pointer is stored, so the seam must outlive its use by running pings; null restores the
// ICMP socket.
void SetPingSocketSeam(const PingSocketSeam* seam) { g_PingSocket.store(seam != nullptr ? seam : &kIcmpSocket); }

PingTime* PingTime::Create(const std::string& ip) { return new PingTime(ip); }

void PingTime::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

std::string PingTime::GetIP()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IP;
}

int PingTime::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IsDone;
}

void PingTime::SetTime(int time)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = time;
}

void PingTime::SetIsDone(bool done)
{
    Mutex::AutoLock lock(m_Mutex);
    m_IsDone = done;
}

void BuildEchoRequest(uint8_t (&packet)[64])
{
    std::memset(packet, 0, sizeof(packet));
    // Type 8, code 0 is an echo request; identifier and sequence stay zero.
    packet[0] = 8;
    packet[1] = 0;
    std::memset(packet + 8, 'X', 55);
    // One's complement of the one's-complement sum of the 16-bit words, checksum field 0.
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < sizeof(packet); i += 2)
        sum += static_cast<uint32_t>(packet[i] << 8 | packet[i + 1]);
    // Folds the carries back in: this packet sums to 0x9B148, which folds to 0xB151, and its
    // complement 0x4EAE is stored high byte first.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    const uint16_t checksum = static_cast<uint16_t>(~sum);
    packet[2] = static_cast<uint8_t>(checksum >> 8);
    packet[3] = static_cast<uint8_t>(checksum);
}

namespace
{
// Every end of the measurement, failures included, marks it done: a request that never finishes
// would leave whoever waits for it waiting.
void FinishPing(PingTime& ping, int time)
{
    // The time goes in before the done flag, so a poller that sees done reads the final time.
    // Release comes last because it may delete the object.
    ping.SetTime(time);
    ping.SetIsDone(true);
    ping.Release();
}
} // namespace

void* PingThread(void* userData)
{
    PingTime& ping = *static_cast<PingTime*>(userData);
    ping.SetTime(-1);
    ping.SetIsDone(false);
    const std::string ip = ping.GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        FinishPing(ping, -1);
        return nullptr;
    }
    const PingSocketSeam* seam = g_PingSocket.load();
    const int fd = seam->open();
    if (fd < 0)
    {
        perror("Ping: Error creating socket");
        FinishPing(ping, -1);
        return nullptr;
    }
    timeval timeout{};
    // Bounds the blocking recv to one second, so a lost reply ends as time -1.
    timeout.tv_sec = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        perror("Ping: Error setting socket options");
        close(fd);
        FinishPing(ping, -1);
        return nullptr;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(seam->connectPort);
    // Only a dotted IPv4 address parses; a host name fails here. Connecting fixes the peer, so
    // send and recv need no address.
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        perror("Ping: Error during connect");
        close(fd);
        FinishPing(ping, -1);
        return nullptr;
    }
    uint8_t request[64];
    BuildEchoRequest(request);
    const uint64_t sentAt = PeerKit::GetTime();
    if (send(fd, request, sizeof(request), 0) != static_cast<ssize_t>(sizeof(request)))
    {
        perror("Ping: Error sending ICMP packet");
        close(fd);
        FinishPing(ping, -1);
        return nullptr;
    }
    uint8_t reply[64];
    const ssize_t received = recv(fd, reply, sizeof(reply), 0);
    int time = -1;
    if (received < 0)
        perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
        LogPrintf("Ping: Nothing to receive\n");
    else
        time = static_cast<int>(PeerKit::GetTime() - sentAt);
    if (close(fd) != 0)
        perror("Ping: Error closing socket");
    FinishPing(ping, time);
    return nullptr;
}
