/*
 * Runs a connection layer on top of ENet: a service thread pumps the host, takes new UDP
 * connections through a handshake, and turns what arrives into packets that the application polls
 * with Receive. ENet channel 0 carries handshake and plugin messages, the higher channels user
 * data. Public calls and service rounds share PeerState under its mutex, and an ENet slot's data
 * pointer leads back to its connection. Startup must come before connecting or sending; Shutdown
 * stops the thread before it destroys the host.
 */
#include "Platform/PeerKit/Peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <enet/enet.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <time.h>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/Internal/PeerMessages.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/PeerPlugin.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace PeerKit
{
// The time marker (27), the remote call (11) and the database IDs (75 to 80) fall to the default,
// so partners may send them. An ID added to this list is dropped by IsDeliverable when it comes
// from a partner.
bool IsLayerMessageID(uint8_t id)
{
    switch (id)
    {
    case kMsgPing:
    case kMsgConnectionRequestAccepted:
    case kMsgConnectionAttemptFailed:
    case kMsgAlreadyConnected:
    case kMsgNewIncomingConnection:
    case kMsgNoFreeIncomingConnections:
    case kMsgDisconnectionNotification:
    case kMsgConnectionLost:
    case kMsgSecurityMismatch:
    case kMsgConnectionBanned:
    case kMsgInvalidPassword:
    case kMsgModifiedPacket:
    case kMsgPong:
    case kMsgNatTargetNotConnected:
    case kMsgNatConnectionToTargetLost:
    case kMsgNatPunchthroughFailed:
    case kMsgNatPunchthroughSucceeded:
        return true;
    default:
        return false;
    }
}

namespace
{
std::atomic<bool> g_LoopbackOnly{false};

bool MayReach(uint32_t networkOrderAddress)
{
    return !g_LoopbackOnly.load(std::memory_order_relaxed) || (ntohl(networkOrderAddress) >> 24) == 127;
}
} // namespace

void SetLoopbackOnly(bool on) { g_LoopbackOnly.store(on); }
bool IsLoopbackOnly() { return g_LoopbackOnly.load(); }

// Milliseconds of a monotonic clock, unaffected by wall-clock changes: 12 s and 345678901 ns give
// 12345. Its zero point differs between machines, which is why a connection keeps a clock offset.
uint64_t GetTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

namespace
{
// ENet channel 0 carries the layer's control messages; ordering channel c travels on ENet channel c + 1.
constexpr size_t kEnetChannels = 1 + kNumberOfOrderingChannels;
// The disconnect data that tells a notified close from a lost connection.
constexpr enet_uint32 kNotifiedClose = 0x51;
// A partner that connects but never introduces itself is dropped after this long.
constexpr uint64_t kHelloWaitMs = 10000;
// Bound on what one partner may leave waiting in the host's queues.
constexpr size_t kMaximumWaitingData = 4 * 1024 * 1024;
// Events handled in one round before the lock is let go.
constexpr int kEventsPerRound = 512;
} // namespace

// One partner of the peer. Not file-local like the helpers around it: the peer's state, which the
// header names, holds a list of them.
struct PeerConnection
{
    // An outgoing connection goes from kConnecting through kAwaitingAcceptance to kAccepted, an
    // incoming one from kAwaitingHello to kAccepted. Refuse, CloseConnection and Shutdown can move
    // one to kClosing, where it stays until ENet reports the disconnect or Shutdown clears the
    // list.
    enum Stage
    {
        kConnecting,        // ours, the UDP connection is not up yet
        kAwaitingAcceptance, // ours, the hello went out
        kAwaitingHello,     // theirs, the UDP connection is up
        kAccepted,
        kClosing,           // closed by this side; nothing more is delivered
    };

    // A slot owned by the ENet host, not by this object; its data field points back here until
    // Remove clears it.
    ENetPeer* enet = nullptr;
    SystemAddress address;
    PeerGUID guid;
    Stage stage = kConnecting;
    bool outgoing = false;
    std::string password;
    // This peer's own address as the partner saw it, taken from the acceptance and so only set on
    // outgoing connections.
    SystemAddress external;
    // Partner's clock minus ours, as far as the handshake tells it.
    int64_t clockOffset = 0;
    // Set at creation and again when the hello goes out, so the wait for the acceptance gets a
    // full window of its own.
    uint64_t stageStart = 0;
    // Attempts times interval from Connect: 12 attempts at 500 ms give 6000. ENet's timeout
    // applies it to the UDP connection, CheckStages to the acceptance.
    uint64_t connectWindowMs = 6000;
    // What came from an outgoing partner between its UDP connection and its acceptance.
    std::vector<std::vector<uint8_t>> held;
};

namespace
{
SystemAddress AddressOf(const ENetAddress& address) { return SystemAddress(address.host, address.port); }

// Most significant byte first: 00 00 00 00 00 00 01 02 reads as 258. With its counterpart below it
// lets Deliver rewrite a time marker in place.
uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void WriteBigEndian64(uint8_t* bytes, uint64_t value)
{
    for (int i = 7; i >= 0; --i)
    {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

std::string FormatCallError(const char* format, const char* name, unsigned first, unsigned second)
{
    // Text beyond 511 characters is cut off. A format must take a string and then up to two
    // unsigned numbers, in that order.
    char text[512];
    std::snprintf(text, sizeof(text), format, name, first, second);
    return text;
}

void InitializeEnetOnce()
{
    // Peers may start on different threads at the same time; call_once keeps ENet's global set-up
    // to one run per process.
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}
} // namespace

// The methods expect the caller to hold the mutex, except ServiceRound, which takes it itself, and
// ServiceThread, which goes through ServiceRound. Connections are held by unique_ptr so that their
// addresses, stored in ENet's data pointers, survive growth of the vector.
struct PeerState
{
    Peer* self = nullptr;
    mutable Mutex mutex;
    ENetHost* host = nullptr;
    Thread thread;
    int sleepMs = 1;
    uint16_t maxConnections = 0;
    // Starts at zero, at which even a matching hello is refused with
    // kMsgNoFreeIncomingConnections.
    uint16_t incomingLimit = 0;
    std::string incomingPassword;
    bool security = false;
    bool shuttingDown = false;
    std::vector<uint32_t> bans;
    std::vector<std::unique_ptr<PeerConnection>> connections;
    std::deque<Packet*> queue;
    std::map<std::string, RemoteProcedure> procedures;
    std::vector<PeerPlugin*> plugins;
    PeerGUID guid;
    uint32_t defaultTimeoutMs = 10000;
    bool occasionalPing = true;
    double dropRate = 0.0;
    std::mt19937 dropGenerator;
    SystemAddress bound = kUnassignedSystemAddress;

    // A closing connection and a new one to the same address can exist side by side; acceptedOnly
    // skips the closing one.
    PeerConnection* Find(const SystemAddress& address, bool acceptedOnly) const
    {
        for (const auto& connection : connections)
            if (connection->address == address && (!acceptedOnly || connection->stage == PeerConnection::kAccepted))
                return connection.get();
        return nullptr;
    }

    void Remove(PeerConnection* connection)
    {
        // The ENet slot outlives the connection and can be reused for another partner; a stale
        // pointer would make HandleEvent touch freed memory.
        if (connection->enet != nullptr)
            connection->enet->data = nullptr;
        // This destroys the connection, so callers must not use their pointer or reference
        // afterwards.
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [connection](const std::unique_ptr<PeerConnection>& c) { return c.get() == connection; }),
                          connections.end());
        UpdateDuplicateLimit();
    }

    // ENet counts every partner of one IP address, ours included; the limit leaves room for the
    // incoming ones allowed, our own, and one more that is told there is no room.
    void UpdateDuplicateLimit()
    {
        if (host == nullptr)
            return;
        size_t outgoing = 0;
        for (const auto& connection : connections)
            outgoing += connection->outgoing ? 1 : 0;
        // With 32 incoming allowed and 2 outgoing connections this gives 35. It has to be
        // recomputed whenever the limit or the list changes.
        host->duplicatePeers = static_cast<size_t>(incomingLimit) + outgoing + 1;
    }

    void Queue(const SystemAddress& from, const PeerGUID& fromGuid, const uint8_t* data, size_t length)
    {
        // While Shutdown drains the host, new packets are dropped here; they would be deleted
        // unread anyway.
        if (shuttingDown)
            return;
        auto* packet = new Packet();
        packet->storage.assign(data, data + length);
        packet->data = packet->storage.data();
        packet->length = static_cast<uint32_t>(length);
        packet->bitSize = static_cast<uint32_t>(length * 8);
        packet->systemAddress = from;
        packet->guid = fromGuid;
        queue.push_back(packet);
    }

    void Notice(const PeerConnection& connection, uint8_t id)
    {
        Queue(connection.address, connection.guid, &id, 1);
    }

    bool SendOn(PeerConnection& connection, uint8_t enetChannel, const uint8_t* data, size_t length, enet_uint32 flags)
    {
        ENetPacket* packet = enet_packet_create(data, length, flags);
        if (packet == nullptr)
            return false;
        // ENet takes ownership of the packet only when the send succeeds, so a failed one has to
        // be destroyed here or it leaks.
        if (enet_peer_send(connection.enet, enetChannel, packet) != 0)
        {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void SendControlTo(PeerConnection& connection, const BitStream& message)
    {
        SendOn(connection, 0, message.GetData(), message.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    }

    void Refuse(PeerConnection& connection, uint8_t id)
    {
        BitStream message;
        message.Write(static_cast<uint8_t>(kControlReject));
        message.Write(id);
        SendControlTo(connection, message);
        // The rejection is only queued at this point, so the disconnect must be the kind that
        // waits until queued packets are out. The entry then stays as kClosing until ENet's
        // disconnect event removes it.
        enet_peer_disconnect_later(connection.enet, 0);
        connection.stage = PeerConnection::kClosing;
    }

    void SendHello(PeerConnection& connection)
    {
        HelloMessage hello;
        hello.guid = guid.g;
        hello.security = security;
        hello.password = connection.password;
        hello.time = GetTime();
        BitStream message;
        WriteHello(hello, message);
        SendControlTo(connection, message);
        connection.stage = PeerConnection::kAwaitingAcceptance;
        connection.stageStart = GetTime();
    }

    size_t AcceptedIncoming() const
    {
        size_t count = 0;
        for (const auto& connection : connections)
            count += (!connection->outgoing && connection->stage == PeerConnection::kAccepted) ? 1 : 0;
        return count;
    }

    // The first failed check decides the reason sent, in the order GUID already accepted, security
    // differs, wrong password, no room. A partner with a wrong password on a full peer is
    // therefore told kMsgInvalidPassword.
    void HandleHello(PeerConnection& connection, BitStream& message)
    {
        HelloMessage hello;
        if (!ReadHello(message, hello) || hello.version != kHandshakeVersion)
        {
            // An unreadable hello or one of another version gets no answer: the slot is reset and
            // the connection destroyed, so nothing may touch it after Remove.
            enet_peer_reset(connection.enet);
            Remove(&connection);
            return;
        }
        connection.guid.g = hello.guid;
        for (const auto& other : connections)
            if (other.get() != &connection && other->stage == PeerConnection::kAccepted && other->guid.g == hello.guid)
                return Refuse(connection, kMsgAlreadyConnected);
        if (hello.security != security)
            return Refuse(connection, kMsgSecurityMismatch);
        if (hello.password != incomingPassword)
            return Refuse(connection, kMsgInvalidPassword);
        // This connection is not accepted yet and so not counted: with a limit of 8, the eighth
        // partner sees 7 and passes, the ninth sees 8 and is refused.
        if (AcceptedIncoming() >= incomingLimit)
            return Refuse(connection, kMsgNoFreeIncomingConnections);

        const uint64_t now = GetTime();
        // The unsigned subtraction may wrap, but the cast restores the sign: partner at 1000 and
        // here 5000 gives -4000. The time the hello spent travelling is part of the result.
        connection.clockOffset = static_cast<int64_t>(hello.time - now);
        connection.stage = PeerConnection::kAccepted;
        // A limit of 0 keeps ENet's own default; equal minimum and maximum make the given time the
        // deadline for an unacknowledged reliable packet.
        enet_peer_timeout(connection.enet, 0, defaultTimeoutMs, defaultTimeoutMs);
        AcceptMessage accept;
        accept.guid = guid.g;
        accept.externalAddress = connection.address.binaryAddress;
        accept.externalPort = connection.address.port;
        accept.time = now;
        BitStream reply;
        WriteAccept(accept, reply);
        SendControlTo(connection, reply);
        Notice(connection, kMsgNewIncomingConnection);
    }

    void HandleAccept(PeerConnection& connection, BitStream& message)
    {
        AcceptMessage accept;
        if (!ReadAccept(message, accept))
            return;
        connection.guid.g = accept.guid;
        connection.external = SystemAddress(accept.externalAddress, accept.externalPort);
        connection.clockOffset = static_cast<int64_t>(accept.time - GetTime());
        connection.stage = PeerConnection::kAccepted;
        // Until now the connect window was the timeout; from here the peer's default applies.
        enet_peer_timeout(connection.enet, 0, defaultTimeoutMs, defaultTimeoutMs);
        Notice(connection, kMsgConnectionRequestAccepted);
        // ENet keeps order only within a channel, so user messages can overtake the acceptance on
        // channel 0. Those were held back and are delivered now, behind the notice and with the
        // clock offset set that Deliver needs.
        std::vector<std::vector<uint8_t>> held;
        held.swap(connection.held);
        for (std::vector<uint8_t>& bytes : held)
            Deliver(connection, bytes.data(), bytes.size());
    }

    // Handshake kinds are handled only on the right side and at the right stage. Other messages,
    // such as a repeated hello, fall through to the plugins, which are served only once the
    // connection is accepted.
    void HandleControl(PeerConnection& connection, const uint8_t* data, size_t length)
    {
        if (length == 0)
            return;
        BitStream message(data, length, false);
        uint8_t kind = 0;
        message.Read(kind);
        if (kind == kControlHello && !connection.outgoing && connection.stage == PeerConnection::kAwaitingHello)
            return HandleHello(connection, message);
        if (kind == kControlAccept && connection.outgoing && connection.stage == PeerConnection::kAwaitingAcceptance)
            return HandleAccept(connection, message);
        if (kind == kControlReject && connection.outgoing && connection.stage == PeerConnection::kAwaitingAcceptance)
        {
            uint8_t id = 0;
            message.Read(id);
            // An ID outside the refusals is reported as a failed attempt, so a partner cannot make
            // this peer announce, say, kMsgConnectionLost for a connection that never stood.
            Notice(connection, IsRefusalID(id) ? id : static_cast<uint8_t>(kMsgConnectionAttemptFailed));
            // The immediate disconnect raises no event on this side, so the connection is removed
            // by hand.
            enet_peer_disconnect_now(connection.enet, 0);
            Remove(&connection);
            return;
        }
        if (connection.stage != PeerConnection::kAccepted)
            return;
        // The first plugin with a matching kind takes the message and runs with the mutex held.
        // Its result goes straight to Queue, past IsDeliverable, because it may carry layer IDs.
        // It may also replace the sender address, as the NAT client does for
        // kMsgNatPunchthroughSucceeded.
        for (PeerPlugin* plugin : plugins)
        {
            if (plugin->ControlKind() != kind || kind == 0)
                continue;
            std::vector<uint8_t> deliver;
            SystemAddress from = connection.address;
            plugin->OnControlMessage(data + 1, length - 1, connection.address, deliver, from);
            if (!deliver.empty())
                Queue(from, connection.guid, deliver.data(), deliver.size());
            return;
        }
    }

    // A partner's message: a time marker is turned into this peer's clock, and nothing that claims to
    // be one of the layer's own notices passes.
    void Deliver(PeerConnection& connection, uint8_t* data, size_t length)
    {
        // The partner's time minus the offset is local time: with an offset of 3000, a marker of
        // 5400 becomes 2400. A result below this clock's zero is clamped to 0, as the field is
        // unsigned.
        if (length >= 10 && data[0] == kMsgTimestamp)
        {
            const int64_t local = static_cast<int64_t>(ReadBigEndian64(data + 1)) - connection.clockOffset;
            WriteBigEndian64(data + 1, local > 0 ? static_cast<uint64_t>(local) : 0);
        }
        Queue(connection.address, connection.guid, data, length);
    }

    void HandleUser(PeerConnection& connection, uint8_t* data, size_t length)
    {
        if (!IsDeliverable(data, length))
            return;
        // Before acceptance only an outgoing connection holds messages, at most 1024, and further
        // ones are dropped. Messages from an incoming partner not yet accepted, or on a closing
        // connection, are dropped as well.
        if (connection.stage == PeerConnection::kAccepted)
            Deliver(connection, data, length);
        else if (connection.outgoing && connection.stage == PeerConnection::kAwaitingAcceptance && connection.held.size() < 1024)
            connection.held.emplace_back(data, data + length);
    }

    void HandleEvent(ENetEvent& event)
    {
        auto* connection = static_cast<PeerConnection*>(event.peer != nullptr ? event.peer->data : nullptr);
        switch (event.type)
        {
        // ENet raises this event for both directions. Connect stores its connection in the slot
        // beforehand, so an empty data pointer means a partner that came in.
        case ENET_EVENT_TYPE_CONNECT:
            if (connection != nullptr && connection->outgoing)
            {
                SendHello(*connection);
                return;
            }
            {
                auto incoming = std::make_unique<PeerConnection>();
                incoming->enet = event.peer;
                incoming->address = AddressOf(event.peer->address);
                incoming->stage = PeerConnection::kAwaitingHello;
                incoming->stageStart = GetTime();
                event.peer->data = incoming.get();
                // The reference survives the move below, since only the unique_ptr moves into the
                // list, not the object.
                PeerConnection& added = *incoming;
                connections.push_back(std::move(incoming));
                UpdateDuplicateLimit();
                // Bans compare the IP address without the port and are checked only here, so a new
                // ban does not close an existing connection.
                if (std::find(bans.begin(), bans.end(), added.address.binaryAddress) != bans.end())
                    Refuse(added, kMsgConnectionBanned);
            }
            return;
        case ENET_EVENT_TYPE_RECEIVE:
            if (connection != nullptr)
            {
                if (event.channelID == 0)
                    HandleControl(*connection, event.packet->data, event.packet->dataLength);
                else
                    HandleUser(*connection, event.packet->data, event.packet->dataLength);
            }
            // A received packet belongs to this code and is destroyed whether or not a connection
            // took it; Queue and the held list keep copies of the bytes.
            enet_packet_destroy(event.packet);
            return;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (connection == nullptr)
                return;
            // Closed and lost notices are for accepted connections, failed ones for outgoing
            // attempts. An incoming partner that was never accepted leaves without a notice, since
            // the application never heard of it, and so does a connection this side closed.
            if (connection->stage == PeerConnection::kAccepted)
                Notice(*connection, event.data == kNotifiedClose ? kMsgDisconnectionNotification : kMsgConnectionLost);
            else if (connection->outgoing && connection->stage != PeerConnection::kClosing)
                Notice(*connection, kMsgConnectionAttemptFailed);
            Remove(connection);
            return;
        default:
            return;
        }
    }

    // Ends waits that ENet's own timeout does not see: the UDP connection is alive, but the hello
    // or its answer never comes. kConnecting needs no check, because there ENet's timeout raises
    // the disconnect event.
    void CheckStages()
    {
        const uint64_t now = GetTime();
        // Counts down because Remove erases the current entry: those that move up have been
        // visited already.
        for (size_t i = connections.size(); i-- > 0;)
        {
            PeerConnection& connection = *connections[i];
            if (connection.stage == PeerConnection::kAwaitingHello && now - connection.stageStart > kHelloWaitMs)
            {
                enet_peer_reset(connection.enet);
                Remove(&connection);
            }
            else if (connection.stage == PeerConnection::kAwaitingAcceptance && now - connection.stageStart > connection.connectWindowMs)
            {
                Notice(connection, kMsgConnectionAttemptFailed);
                enet_peer_disconnect_now(connection.enet, 0);
                Remove(&connection);
            }
        }
    }

    void ServiceRound();
    static void* ServiceThread(void* userData);
};

namespace
{
// ENet's intercept callback gets no user pointer, so the peer reaches it through this variable,
// set only during a service round.
thread_local PeerState* t_ServicingPeer = nullptr;

int ENET_CALLBACK DropInjector(ENetHost*, ENetEvent*)
{
    PeerState* state = t_ServicingPeer;
    if (state == nullptr || state->dropRate <= 0.0)
        return 0;
    // Returning 1 tells ENet the datagram is handled, which discards it. A rate of 0.25 drops
    // about one in four.
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    return pick(state->dropGenerator) < state->dropRate ? 1 : 0;
}
} // namespace

void PeerState::ServiceRound()
{
    Mutex::AutoLock lock(mutex);
    if (host == nullptr)
        return;
    t_ServicingPeer = this;
    ENetEvent event;
    // The zero timeout keeps the call from waiting while the mutex is held. Events beyond the
    // bound stay for the next round, so other threads get in under heavy traffic.
    for (int handled = 0; handled < kEventsPerRound && enet_host_service(host, &event, 0) > 0; ++handled)
        HandleEvent(event);
    // Runs after the events, so that an acceptance handled in this round counts before its window
    // is judged. The flush then sends the handlers' replies at once.
    CheckStages();
    enet_host_flush(host);
    t_ServicingPeer = nullptr;
}

void* PeerState::ServiceThread(void* userData)
{
    auto* state = static_cast<PeerState*>(userData);
    // Read without the lock: Startup sets the host before it starts the thread, and Shutdown joins
    // the thread before it destroys the host.
    const ENetSocket socket = state->host->socket;
    while (!state->thread.IsQuitSignaled())
    {
        state->ServiceRound();
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        // Waits outside the lock and ends on incoming data, an interrupt or after sleepMs, which
        // also bounds how long packets queued by other threads wait for the next round.
        enet_socket_wait(socket, &condition, static_cast<enet_uint32>(state->sleepMs));
    }
    return nullptr;
}

Peer::Peer() : m_State(std::make_unique<PeerState>())
{
    m_State->self = this;
    std::random_device device;
    m_State->guid.g = (static_cast<uint64_t>(device()) << 32) ^ device() ^ (GetTime() << 16);
    // The reserved unassigned value is moved to 1, since GetGuidFromSystemAddress uses it to say
    // that there is no such partner.
    if (m_State->guid.g == kUnassignedGUID.g)
        m_State->guid.g = 1;
}

Peer::~Peer()
{
    // The service thread stops first, so it cannot call a plugin that is being detached.
    Shutdown(0);
    Mutex::AutoLock lock(m_State->mutex);
    for (PeerPlugin* plugin : m_State->plugins)
        plugin->OnDetach(*this);
    m_State->plugins.clear();
}

bool Peer::Startup(uint16_t maxConnections, int threadSleepMs, uint16_t localPort, const char* bindAddress)
{
    InitializeEnetOnce();
    PeerState& s = *m_State;
    {
        Mutex::AutoLock lock(s.mutex);
        if (s.host != nullptr)
            return false;
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = localPort;
        if (bindAddress != nullptr && bindAddress[0] != '\0' && enet_address_set_host_ip(&address, bindAddress) != 0)
            return false;
        // ENet is asked for at least one slot, while the stored maximum keeps the value passed in,
        // even 0.
        ENetHost* host = enet_host_create(&address, maxConnections == 0 ? 1 : maxConnections, kEnetChannels, 0, 0);
        if (host == nullptr)
            return false;
        // The library opens its socket without close-on-exec: a program the process starts would
        // hold the port otherwise.
        const int descriptorFlags = ::fcntl(host->socket, F_GETFD);
        if (descriptorFlags != -1)
            ::fcntl(host->socket, F_SETFD, descriptorFlags | FD_CLOEXEC);
        host->maximumPacketSize = kMaximumPacketSize;
        host->maximumWaitingData = kMaximumWaitingData;
        host->intercept = &DropInjector;
        s.host = host;
        s.maxConnections = maxConnections;
        s.sleepMs = threadSleepMs < 1 ? 1 : threadSleepMs;
        s.shuttingDown = false;
        s.bound = SystemAddress(host->address.host == ENET_HOST_ANY ? htonl(INADDR_LOOPBACK) : host->address.host, host->address.port);
        s.UpdateDuplicateLimit();
    }
    s.thread.SetName("PeerKit");
    // Started once the host is in place and the lock released, because the thread reads the host's
    // socket straight away.
    if (s.thread.TryStartThread(&PeerState::ServiceThread, &s))
        return true;
    // Nothing would serve the host without its thread: the start-up fails as one that could not bind.
    Mutex::AutoLock lock(s.mutex);
    enet_host_destroy(s.host);
    s.host = nullptr;
    return false;
}

// Closes the accepted connections, waits up to blockDurationMs for that to finish, joins the
// thread and then frees the rest. Packets still queued are deleted unread, while those already
// fetched stay with the caller. On a stopped peer it returns at once.
void Peer::Shutdown(uint32_t blockDurationMs, uint8_t orderingChannel, PacketPriority priority)
{
    PeerState& s = *m_State;
    {
        Mutex::AutoLock lock(s.mutex);
        if (s.host == nullptr)
            return;
        s.shuttingDown = true;
        for (size_t i = s.connections.size(); i-- > 0;)
        {
            PeerConnection& connection = *s.connections[i];
            // With time to wait, ENet first sends what is queued; with 0 the partner gets one
            // immediate notice and queued data is lost. Both carry kNotifiedClose, which the
            // partner reports as a disconnection, not a lost connection.
            if (connection.stage == PeerConnection::kAccepted && blockDurationMs > 0)
            {
                enet_peer_disconnect_later(connection.enet, kNotifiedClose);
                connection.stage = PeerConnection::kClosing;
            }
            else if (connection.stage == PeerConnection::kAccepted)
            {
                enet_peer_disconnect_now(connection.enet, kNotifiedClose);
                s.Remove(&connection);
            }
        }
        enet_host_flush(s.host);
    }
    const uint64_t deadline = GetTime() + blockDurationMs;
    // The mutex is let go between checks because the service thread needs it to carry out the
    // closes. With a duration of 0 the loop does not run.
    while (GetTime() < deadline)
    {
        {
            Mutex::AutoLock lock(s.mutex);
            const bool closing = std::any_of(s.connections.begin(), s.connections.end(), [](const std::unique_ptr<PeerConnection>& c) {
                return c->stage == PeerConnection::kClosing && c->enet != nullptr && c->enet->state != ENET_PEER_STATE_DISCONNECTED;
            });
            if (!closing)
                break;
        }
        ThreadSleep(0.001);
    }
    // Joined without holding the mutex: a service round waiting for it could never finish
    // otherwise.
    s.thread.Join(true);
    Mutex::AutoLock lock(s.mutex);
    for (const auto& connection : s.connections)
        if (connection->enet != nullptr)
        {
            connection->enet->data = nullptr;
            enet_peer_reset(connection->enet);
        }
    s.connections.clear();
    enet_host_destroy(s.host);
    s.host = nullptr;
    s.bound = kUnassignedSystemAddress;
    for (Packet* packet : s.queue)
        delete packet;
    s.queue.clear();
    s.shuttingDown = false;
}

bool Peer::IsActive() const
{
    Mutex::AutoLock lock(m_State->mutex);
    return m_State->host != nullptr;
}

// True only means that an attempt began. The outcome arrives as a packet:
// kMsgConnectionRequestAccepted, a refusal ID or kMsgConnectionAttemptFailed.
bool Peer::Connect(const char* host, uint16_t remotePort, const char* password, int passwordLength, unsigned attempts,
                   unsigned intervalMs)
{
    if (host == nullptr || host[0] == '\0' || !IsActive())
        return false;
    ENetAddress address{};
    // A numeric address is tried first. The fallback resolves a name and can block, so it runs
    // before the mutex is taken, and the host is checked again afterwards in case Shutdown ran
    // meanwhile.
    if (enet_address_set_host_ip(&address, host) != 0 && enet_address_set_host(&address, host) != 0)
        return false;
    address.port = remotePort;
    if (!MayReach(address.host))
        return false;
    PeerState& s = *m_State;
    Mutex::AutoLock lock(s.mutex);
    if (s.host == nullptr)
        return false;
    const SystemAddress target = AddressOf(address);
    for (const auto& connection : s.connections)
        if (connection->address == target && connection->stage != PeerConnection::kClosing)
            return false;
    ENetPeer* enetPeer = enet_host_connect(s.host, &address, kEnetChannels, 0);
    if (enetPeer == nullptr)
        return false;
    auto connection = std::make_unique<PeerConnection>();
    connection->enet = enetPeer;
    connection->address = target;
    connection->outgoing = true;
    connection->stage = PeerConnection::kConnecting;
    connection->stageStart = GetTime();
    // Zero attempts or a zero interval count as 1, because ENet reads a timeout of 0 as its own
    // default.
    connection->connectWindowMs = static_cast<uint64_t>(attempts == 0 ? 1 : attempts) * (intervalMs == 0 ? 1 : intervalMs);
    if (password != nullptr && passwordLength > 0)
        connection->password.assign(password, static_cast<size_t>(passwordLength));
    // Must be set before the mutex is released, or the connect event would be taken for an
    // incoming partner.
    enetPeer->data = connection.get();
    const auto window = static_cast<enet_uint32>(connection->connectWindowMs);
    enet_peer_timeout(enetPeer, 0, window, window);
    s.connections.push_back(std::move(connection));
    s.UpdateDuplicateLimit();
    enet_host_flush(s.host);
    return true;
}

void Peer::CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t, PacketPriority)
{
    PeerState& s = *m_State;
    Mutex::AutoLock lock(s.mutex);
    if (s.host == nullptr)
        return;
    PeerConnection* connection = s.Find(target, false);
    if (connection == nullptr || connection->stage == PeerConnection::kClosing)
        return;
    // Only an accepted partner is told. Otherwise the slot is reset silently and the partner has
    // to find out by its own timeout. Neither way queues a notice on this side.
    if (sendNotification && connection->stage == PeerConnection::kAccepted)
    {
        enet_peer_disconnect_later(connection->enet, kNotifiedClose);
        connection->stage = PeerConnection::kClosing;
        return;
    }
    enet_peer_reset(connection->enet);
    s.Remove(connection);
}

bool Peer::IsConnected(const SystemAddress& target, bool includeInProgress, bool includeDisconnecting) const
{
    PeerState& s = *m_State;
    Mutex::AutoLock lock(s.mutex);
    for (const auto& connection : s.connections)
    {
        if (connection->address != target)
            continue;
        if (connection->stage == PeerConnection::kAccepted)
            return true;
        if (connection->stage == PeerConnection::kClosing)
            return includeDisconnecting;
        return includeInProgress;
    }
    return false;
}

uint16_t Peer::NumberOfConnections() const
{
    Mutex::AutoLock lock(m_State->mutex);
    uint16_t count = 0;
    for (const auto& connection : m_State->connections)
        count += connection->stage == PeerConnection::kAccepted ? 1 : 0;
    return count;
}

uint16_t Peer::GetMaximumNumberOfPeers() const
{
    Mutex::AutoLock lock(m_State->mutex);
    return m_State->maxConnections;
}

void Peer::SetTimeoutTime(uint32_t timeMs, const SystemAddress& target)
{
    PeerState& s = *m_State;
    Mutex::AutoLock lock(s.mutex);
    // The unassigned address stands for everyone: the time also becomes the default for
    // connections accepted later. A time set for one target ends with that connection.
    if (target == kUnassignedSystemAddress)
    {
        s.defaultTimeoutMs = timeMs;
        for (const auto& connection : s.connections)
            if (connection->stage == PeerConnection::kAccepted)
                enet_peer_timeout(connection->enet, 0, timeMs, timeMs);
        return;
    }
    if (PeerConnection* connection = s.Find(target, true))
        enet_peer_timeout(connection->enet, 0, timeMs, timeMs);
}

void Peer::SetMaximumIncomingConnections(uint16_t count)
{
    Mutex::AutoLock lock(m_State->mutex);
    // Lowering the limit closes nobody; it is checked when the next hello arrives.
    m_State->incomingLimit = count;
    m_State->UpdateDuplicateLimit();
}

uint16_t Peer::GetMaximumIncomingConnections() const
{
    Mutex::AutoLock lock(m_State->mutex);
    return m_State->incomingLimit;
}

void Peer::SetIncomingPassword(const char* password, int length)
{
    Mutex::AutoLock lock(m_State->mutex);
    if (password == nullptr || length <= 0)
        m_State->incomingPassword.clear();
    else
        m_State->incomingPassword.assign(password, static_cast<size_t>(length));
}

std::string Peer::GetIncomingPassword() const
{
    Mutex::AutoLock lock(m_State->mutex);
    return m_State->incomingPassword;
}

// HandleHello refuses a mismatch in either direction, so both sides need the same setting.
// Connections already accepted are not checked again.
void Peer::InitializeSecurity()
{
    Mutex::AutoLock lock(m_State->mutex);
    m_State->security = true;
}

void Peer::DisableSecurity()
{
    Mutex::AutoLock lock(m_State->mutex);
    m_State->security = false;
}

bool Peer::IsSecurityOn() const
{
    Mutex::AutoLock lock(m_State->mutex);
    return m_State->security;
}

void Peer::AddToBanList(const char* dottedAddress)
{
    SystemAddress address;
    if (!address.SetBinaryAddress(dottedAddress))
        return;
    Mutex::AutoLock lock(m_State->mutex);
    m_State->bans.push_back(address.binaryAddress);
}

void Peer::ClearBanList()
{
    Mutex::AutoLock lock(m_State->mutex);
    m_State->bans.clear();
}

bool Peer::Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
                const SystemAddress& target, bool broadcast)
{
    if (data == nullptr || length == 0 || length > kMaximumPacketSize)
        return false;
    // Unflagged ENet packets are unreliable but sequenced, which fits kUnreliableSequenced;
    // kUnreliable gives up the order too. The three reliable kinds share one flag, which ENet
    // delivers in order within a channel.
    enet_uint32 flags = 0;
    if (reliability == kReliable || reliability == kReliableOrdered || reliability == kReliableSequenced)
        flags = ENET_PACKET_FLAG_RELIABLE;
    else if (reliability == kUnreliable)
        flags = ENET_PACKET_FLAG_UNSEQUENCED;
    // Channel numbers past the supported count wrap round; adding 1 keeps user data off control
    // channel 0.
    const uint8_t channel = static_cast<uint8_t>(1 + orderingChannel % kNumberOfOrderingChannels);
    PeerState& s = *m_State;
    Mutex::AutoLock lock(s.mutex);
    if (s.host == nullptr)
        return false;
    bool sent = false;
    if (broadcast)
    {
        // Partners share one packet through ENet's reference count, and target is the one left
        // out. If nobody took it, the count is 0 and it must be freed here; the call still answers
        // true.
        ENetPacket* packet = enet_packet_create(data, length, flags);
        if (packet == nullptr)
            return false;
        for (const auto& connection : s.connections)
            if (connection->stage == PeerConnection::kAccepted && connection->address != target)
                enet_peer_send(connection->enet, channel, packet);
        if (packet->referenceCount == 0)
            enet_packet_destroy(packet);
        sent = true;
    }
    else if (PeerConnection* connection = s.Find(target, true))
        sent = s.SendOn(*connection, channel, data, length, flags);
    // The other priorities are treated alike and wait for a later flush, normally that of the next
    // service round.
    if (sent && priority == kPriorityImmediate)
        enet_host_flush(s.host);
    return sent;
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
                const SystemAddress& target, bool broadcast)
{
    // Whole bytes are sent: 12 used bits travel as 2 bytes, and the receiving Packet reports a
    // bitSize of 16.
    return Send(stream.GetData(), static_cast<uint32_t>(stream.GetNumberOfBytesUsed()), priority, reliability, orderingChannel,
                target, broadcast);
}

// The caller owns the returned packet and must give it back through DeallocatePacket. Null means
// nothing is waiting.
Packet* Peer::Receive()
{
    Mutex::AutoLock lock(m_State->mutex);
    if (m_State->queue.empty())
        return nullptr;
    Packet* packet = m_State->queue.front();
    m_State->queue.pop_front();
    return packet;
}

void Peer::DeallocatePacket(Packet* packet) { delete packet; }

void Peer::RegisterAsRemoteProcedureCall(const char* name, RemoteProcedure procedure)
{
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > kMaxProcedureNameLength || procedure == nullptr)
        return;
    Mutex::AutoLock lock(m_State->mutex);
    m_State->procedures[name] = procedure;
}

void Peer::UnregisterAsRemoteProcedureCall(const char* name)
{
    if (name == nullptr)
        return;
    Mutex::AutoLock lock(m_State->mutex);
    m_State->procedures.erase(name);
}

// The record is an optional relay prefix and address, an optional marker with its time, the call
// ID, name length, name, parameter bit count and parameters. HandleRemoteCall starts at the marker
// or call ID, so a prefix has to come off before that.
bool Peer::RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
               uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp, uint8_t relayPrefix,
               const SystemAddress* relayAddress)
{
    const size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    if (nameLength == 0 || nameLength > kMaxProcedureNameLength)
        return false;
    BitStream message;
    if (relayPrefix != 0)
    {
        message.Write(relayPrefix);
        if (relayAddress != nullptr)
            WriteSystemAddress(message, *relayAddress);
    }
    if (timestamp != nullptr)
    {
        message.Write(static_cast<uint8_t>(kMsgTimestamp));
        message.Write(*timestamp);
    }
    message.Write(static_cast<uint8_t>(kMsgRemoteCall));
    message.Write(static_cast<uint8_t>(nameLength));
    message.WriteBytes(name, nameLength);
    const uint32_t bits = parameters != nullptr ? static_cast<uint32_t>(parameters->GetNumberOfBitsUsed()) : 0;
    message.Write(bits);
    if (parameters != nullptr)
        message.WriteBytes(parameters->GetData(), parameters->GetNumberOfBytesUsed());
    return Send(message, priority, reliability, orderingChannel, target, broadcast);
}

std::string Peer::HandleRemoteCall(const Packet& packet)
{
    return HandleRemoteCall(packet.data, packet.length, packet.systemAddress, packet.guid);
}

// Returns an empty string when the procedure was called, otherwise the reason it was not.
std::string Peer::HandleRemoteCall(const uint8_t* data, size_t length, const SystemAddress& sender, const PeerGUID& guid)
{
    if (data == nullptr || length == 0)
        return "Remote call record is empty";
    BitStream record(data, length, false);
    uint8_t id = 0;
    uint64_t timestamp = 0;
    record.Read(id);
    if (id == kMsgTimestamp && (!record.Read(timestamp) || !record.Read(id)))
        return "Remote call record ends inside its time marker";
    if (id != kMsgRemoteCall)
        return "Remote call record does not start with a call";
    uint8_t nameLength = 0;
    char name[kMaxProcedureNameLength + 1] = {};
    if (!record.Read(nameLength) || nameLength == 0 || !record.ReadBytes(name, nameLength))
        return "Remote call record ends inside its procedure name";
    uint32_t bits = 0;
    if (!record.Read(bits))
        return "Remote call record ends before its parameter count";
    // Only too few bits are an error. Padding of the last byte leaves spare ones: 12 announced
    // bits come with 16 unread.
    if (bits > record.GetNumberOfUnreadBits())
        return FormatCallError("Remote call '%s' announces %u parameter bits but holds %u", name, bits,
                               static_cast<unsigned>(record.GetNumberOfUnreadBits()));
    RemoteProcedure procedure = nullptr;
    {
        // The procedure is looked up under the lock but called after its release, so it does not
        // hold up the service thread and can call into this peer.
        Mutex::AutoLock lock(m_State->mutex);
        auto found = m_State->procedures.find(std::string(name, nameLength));
        if (found != m_State->procedures.end())
            procedure = found->second;
    }
    // The lengths differ when the sent name contains a zero byte, in which case functionName would
    // show the procedure a shortened name.
    if (procedure == nullptr || std::strlen(name) != nameLength)
        return FormatCallError("Remote call to '%s', which is not a registered procedure", name, 0, 0);
    RemoteCallParameters parameters;
    // The fields before the parameters are whole bytes, so the division is exact: without a
    // marker, a 5-letter name gives 1 + 1 + 5 + 4 = 11. The pointer leads into the caller's bytes
    // and is valid only as long as they are.
    parameters.input = data + record.GetReadOffset() / 8;
    parameters.numberOfBitsOfData = bits;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = name;
    parameters.sender = sender;
    parameters.senderGuid = guid;
    parameters.recipient = this;
    procedure(&parameters);
    return std::string();
}

// The three ping getters answer -1 unless the target is accepted, otherwise a figure ENet keeps in
// milliseconds: here the last round trip, below it the smoothed and the lowest one.
int Peer::GetLastPing(const SystemAddress& target) const
{
    Mutex::AutoLock lock(m_State->mutex);
    const PeerConnection* connection = m_State->Find(target, true);
    return connection != nullptr ? static_cast<int>(connection->enet->lastRoundTripTime) : -1;
}

int Peer::GetAveragePing(const SystemAddress& target) const
{
    Mutex::AutoLock lock(m_State->mutex);
    const PeerConnection* connection = m_State->Find(target, true);
    return connection != nullptr ? static_cast<int>(connection->enet->roundTripTime) : -1;
}

int Peer::GetLowestPing(const SystemAddress& target) const
{
    Mutex::AutoLock lock(m_State->mutex);
    const PeerConnection* connection = m_State->Find(target, true);
    return connection != nullptr ? static_cast<int>(connection->enet->lowestRoundTripTime) : -1;
}

void Peer::SetOccasionalPing(bool on)
{
    Mutex::AutoLock lock(m_State->mutex);
    m_State->occasionalPing = on;
}

SystemAddress Peer::GetExternalID(const SystemAddress& target) const
{
    Mutex::AutoLock lock(m_State->mutex);
    // Only outgoing connections learn this address. For the unassigned target, the first accepted
    // outgoing connection answers.
    for (const auto& connection : m_State->connections)
        if (connection->stage == PeerConnection::kAccepted && connection->outgoing &&
            (target == kUnassignedSystemAddress || connection->address == target))
            return connection->external;
    return kUnassignedSystemAddress;
}

SystemAddress Peer::GetInternalID() const
{
    Mutex::AutoLock lock(m_State->mutex);
    return m_State->bound;
}

PeerGUID Peer::GetGuidFromSystemAddress(const SystemAddress& target) const
{
    Mutex::AutoLock lock(m_State->mutex);
    if (target == kUnassignedSystemAddress)
        return m_State->guid;
    const PeerConnection* connection = m_State->Find(target, true);
    return connection != nullptr ? connection->guid : kUnassignedGUID;
}

PeerGUID Peer::GetMyGUID() const
{
    Mutex::AutoLock lock(m_State->mutex);
    return m_State->guid;
}

void Peer::AttachPlugin(PeerPlugin* plugin)
{
    if (plugin == nullptr)
        return;
    Mutex::AutoLock lock(m_State->mutex);
    if (std::find(m_State->plugins.begin(), m_State->plugins.end(), plugin) != m_State->plugins.end())
        return;
    // Only the bare pointer is kept, so the plugin must stay alive until it is detached. OnAttach
    // runs with the mutex held.
    m_State->plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void Peer::DetachPlugin(PeerPlugin* plugin)
{
    Mutex::AutoLock lock(m_State->mutex);
    auto found = std::find(m_State->plugins.begin(), m_State->plugins.end(), plugin);
    if (found == m_State->plugins.end())
        return;
    // Erased under the mutex, so no service round can call the plugin once this method returns.
    m_State->plugins.erase(found);
    plugin->OnDetach(*this);
}

bool Peer::IsPluginAttached(const PeerPlugin* plugin) const
{
    Mutex::AutoLock lock(m_State->mutex);
    return std::find(m_State->plugins.begin(), m_State->plugins.end(), plugin) != m_State->plugins.end();
}

bool Peer::SendControl(uint8_t kind, const uint8_t* data, size_t length, const SystemAddress& target)
{
    // Kinds 1 to 3 belong to the handshake, and HandleControl matches no plugin for kind 0.
    if (kind <= kControlReject)
        return false;
    PeerState& s = *m_State;
    Mutex::AutoLock lock(s.mutex);
    if (s.host == nullptr)
        return false;
    PeerConnection* connection = s.Find(target, true);
    if (connection == nullptr)
        return false;
    // The kind goes in front, where the partner's HandleControl reads it before handing the rest
    // to its plugin.
    std::vector<uint8_t> message(1 + length);
    message[0] = kind;
    if (length != 0)
        std::memcpy(message.data() + 1, data, length);
    return s.SendOn(*connection, 0, message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
}

void Peer::SetIncomingDropRate(double fraction, uint32_t seed)
{
    Mutex::AutoLock lock(m_State->mutex);
    m_State->dropRate = fraction;
    // The same seed gives the same sequence of draws, so a run of losses can be repeated if the
    // datagrams arrive alike.
    m_State->dropGenerator.seed(seed);
}
} // namespace PeerKit
