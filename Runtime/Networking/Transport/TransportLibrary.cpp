/*
 * Owns the hosts and the worker that serves their sockets, and passes hosts between the script
 * thread and that worker. A host goes to the worker through the add queue; the worker links or
 * unlinks its reactor and returns the host through the notification queue, where Sync completes
 * the step. The host's state says which step is under way, so it is stored before the push. The
 * worker alternates between taking hosts and polling the active reactors, with an update tick when
 * no datagram keeps it busy or the tick has run out.
 */
#include "Runtime/Networking/Transport/TransportLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Time/ElapsedTime.h"

namespace
{
// The instance made by InitWithNoParameters; null before that call and again once the exit handler
// has begun.
TransportLibrary* g_TransportLibrary = nullptr;

// Host ids are indexes into m_Hosts, so with at most 65534 places the highest is 65533 and no host
// gets the id CheckHost sets apart.
constexpr int kMaxHosts = 65534;
constexpr int kWebSocketHostId = 65534;
// Hosts the worker has taken and the script thread has not yet acknowledged.
constexpr int kMaxWaitingNotifications = 16;
constexpr int kAddQueueLinkNodes = 17;
} // namespace

void TransportLibrary::InitWithNoParameters()
{
    if (g_TransportLibrary != nullptr)
        return;
    g_TransportLibrary = new TransportLibrary(TransportLibraryOptions());
    // The worker stops, and the hosts close, before the static objects it may use are torn down.
    std::atexit([] {
        // The pointer is cleared before the delete, so Get answers null while the library is being
        // torn down.
        TransportLibrary* library = g_TransportLibrary;
        g_TransportLibrary = nullptr;
        delete library;
    });
}

TransportLibrary* TransportLibrary::Get() { return g_TransportLibrary; }

// The worker uses the buses, both queues and the semaphore from its first pass, so the thread is
// started last. With startWorker false no thread is made and RunReactors polls without waiting.
TransportLibrary::TransportLibrary(const TransportLibraryOptions& options) : m_Options(options)
{
    // The elapsed-time clock takes its origin on its first call, which must not be the worker's.
    (void)Now();
    m_ReceivedMessages = CreatePacketBus("ReceivedMessagesBus", m_Config.maxPacketBufferSize, m_Config.receivedBusCapacity);
    m_SentMessages = CreatePacketBus("SentMessagesBus", m_Config.maxPacketBufferSize, m_Config.sentBusCapacity);
    m_SentPackets = CreatePacketBus("SentPacketBus", m_Config.maxPacketBufferSize, m_Config.sentBusCapacity);
    m_AddQueue = new LinkQueue(kAddQueueLinkNodes);
    m_NotificationQueue = new LinkQueue(kMaxWaitingNotifications);
    DispatchSemaphore::Create(m_Semaphore);
    if (m_Options.startWorker)
    {
        m_Thread.SetName("QNET");
        m_Thread.StartThread(&TransportLibrary::WorkerEntry, this);
    }
}

TransportLibrary::~TransportLibrary()
{
    if (m_Options.startWorker)
    {
        // Stored before the signal, so a worker woken by it sees the flag and leaves its loop.
        // Nothing below may run until the thread has been joined.
        m_Quit.store(true, std::memory_order_seq_cst);
        DispatchSemaphore::Signal(m_Semaphore);
        m_Thread.Join(true);
    }
    // The queues only refer to hosts that m_Hosts owns, so the popped pointers are dropped and not
    // deleted.
    while (m_AddQueue->Pop() != nullptr)
    {
    }
    while (m_NotificationQueue->Pop() != nullptr)
    {
    }
    // Hosts go before the packet buses because their destructors still release packets. Emptied
    // places are null, and deleting null does nothing.
    for (TransportHost* host : m_Hosts)
        delete host;
    m_Hosts.clear();
    delete m_AddQueue;
    delete m_NotificationQueue;
    delete m_ReceivedMessages;
    delete m_SentMessages;
    delete m_SentPackets;
    DispatchSemaphore::Release(m_Semaphore);
    if (g_TransportLibrary == this)
        g_TransportLibrary = nullptr;
}

// Milliseconds that wrap at 32 bits, after about 49.7 days, so times are to be compared by
// unsigned difference and not by size. The step through 64 bits is needed because converting a
// double that is out of range straight to uint32_t is undefined.
uint32_t TransportLibrary::Now() const
{
    if (m_Options.clock != nullptr)
        return m_Options.clock(m_Options.clockUser);
    return static_cast<uint32_t>(static_cast<uint64_t>(ElapsedTimeSeconds() * 1000.0));
}

void* TransportLibrary::WorkerEntry(void* self)
{
    static_cast<TransportLibrary*>(self)->WorkerLoop();
    return nullptr;
}

void TransportLibrary::WorkerLoop()
{
    while (!m_Quit.load(std::memory_order_seq_cst))
    {
        RunWorkerPass();
        // With nothing to serve the worker sleeps until the script thread hands it a host; every
        // hand-over signals, so a host pushed after this check still wakes it.
        const bool idle = m_ActiveReactors.empty() &&
                          (m_AddQueue->Count() == 0 || m_NotificationQueue->Count() >= kMaxWaitingNotifications);
        // A quit stored after this check does not leave the worker asleep: the destructor signals
        // after storing it, and the semaphore keeps that signal for the wait.
        if (idle && !m_Quit.load(std::memory_order_seq_cst))
            DispatchSemaphore::Wait(m_Semaphore);
    }
}

// Hosts are handed over first, so one added in this pass is already polled in it.
void TransportLibrary::RunWorkerPass()
{
    m_PassCount.fetch_add(1, std::memory_order_relaxed);
    const uint32_t start = Now();
    HandOverHosts();
    if (!m_ActiveReactors.empty())
        RunReactors();
    // The signed cast turns a clock that stepped back a little into a small negative number
    // instead of a huge one. The time includes the wait in poll. With a smoothed value of 10 and a
    // pass of 30 ms, the result is 9.5 + 1.5 = 11.
    const double duration = static_cast<double>(static_cast<int32_t>(Now() - start));
    m_SmoothedPassDuration = 0.95 * m_SmoothedPassDuration + 0.05 * duration;
}

// Room for a notification is checked before a host is taken, so a host that could not be reported
// yet stays in the add queue until Sync makes room and signals.
void TransportLibrary::HandOverHosts()
{
    while (m_NotificationQueue->Count() < kMaxWaitingNotifications)
    {
        TransportHost* host = static_cast<TransportHost*>(m_AddQueue->Pop());
        if (host == nullptr)
            return;
        HostReactor* reactor = &host->GetReactor();
        const int32_t state = host->LoadState();
        if (state == kHostBeingRemoved)
        {
            // m_Active tells whether the reactor is in the list, so the search finds it and a
            // reactor is never linked twice. Unlinking comes before the socket is closed, which
            // keeps a closed descriptor out of the next poll set.
            if (reactor->m_Active)
            {
                m_ActiveReactors.erase(std::find(m_ActiveReactors.begin(), m_ActiveReactors.end(), reactor));
                reactor->m_Active = false;
            }
            reactor->CloseSocket();
        }
        else if (state == kHostBeingAdded)
        {
            if (!reactor->m_Active)
            {
                m_ActiveReactors.push_back(reactor);
                reactor->m_Active = true;
            }
        }
        else
        {
            // Such a host is dropped from the queue without a notification, so Sync will not hear
            // of it.
            TransportReportError("Host is in the wrong state %d", state);
            continue;
        }
        m_NotificationQueue->Push(host);
    }
}

void TransportLibrary::RunReactors()
{
    // Rebuilt on every pass so that entry i belongs to active reactor i; the list must not change
    // between here and the receive loop below.
    std::vector<pollfd>& pollSet = m_PollSet;
    pollSet.resize(m_ActiveReactors.size());
    for (size_t i = 0; i < m_ActiveReactors.size(); ++i)
    {
        pollSet[i].fd = m_ActiveReactors[i]->GetDescriptor();
        pollSet[i].events = POLLIN;
        pollSet[i].revents = 0;
    }
    // One allowance of datagrams for the whole pass, shared by the reactors in list order. With
    // 100, a first reactor that reads 70 leaves 30 for the rest. What stays unread makes poll
    // report that socket again on the next pass.
    int budget = m_Config.receivedBusCapacity;
    const int64_t tick = m_Config.tickInterval;
    // Keeps the wait to one tick at most, so due timers are not held up and a newly pushed host is
    // picked up within about that time.
    if (m_RemainingTime > tick)
    {
        m_RemainingTime = tick;
        m_LastTick = Now();
    }
    // A negative timeout would make poll wait without limit, hence the floor of 0.
    const int timeout = m_Options.startWorker ? static_cast<int>(std::max<int64_t>(m_RemainingTime, 0)) : 0;
    int ready = ::poll(pollSet.data(), static_cast<nfds_t>(pollSet.size()), timeout);
    const uint32_t now = Now();
    // A timeout means the rest of the tick has passed with no traffic. A failed poll, for instance
    // one interrupted by a signal, also leads to an update.
    if (ready <= 0)
    {
        UpdateReactors(now);
    }
    else
    {
        for (size_t i = 0; i < m_ActiveReactors.size() && ready > 0 && budget > 0; ++i)
        {
            // An error state is read as well, since a pending socket error would otherwise make
            // poll return at once on every pass.
            if ((pollSet[i].revents & (POLLIN | POLLERR)) == 0)
                continue;
            --ready;
            budget -= m_ActiveReactors[i]->ReceiveBatch(budget);
        }
        m_RemainingTime -= static_cast<int32_t>(now - m_LastTick);
        if (m_RemainingTime < 0)
            UpdateReactors(now);
    }
}

// The time given is the one read before the updates ran, so their own duration is part of what has
// passed since the last tick.
void TransportLibrary::UpdateReactors(uint32_t now)
{
    for (HostReactor* reactor : m_ActiveReactors)
        reactor->Update();
    m_RemainingTime = m_Config.tickInterval;
    m_LastTick = now;
}

// The caller must have stored the new state already, since the worker may read it as soon as the
// host is queued. On false nothing was queued and the caller has to put the old state back.
bool TransportLibrary::PushToWorker(TransportHost* host)
{
    if (!m_AddQueue->Push(host))
        return false;
    DispatchSemaphore::Signal(m_Semaphore);
    return true;
}

// Does nothing for a host that is not in the list, so DestroyHost can call it on all three lists.
void TransportLibrary::Unlist(std::vector<TransportHost*>& list, TransportHost* host)
{
    list.erase(std::remove(list.begin(), list.end(), host), list.end());
}

// Only for a host the worker never got or has already given back. Its place in m_Hosts becomes
// null and is not erased, because erasing would shift the ids of the hosts after it.
void TransportLibrary::DestroyHost(TransportHost* host)
{
    const int32_t id = host->GetHostId();
    if (id >= 0 && static_cast<size_t>(id) < m_Hosts.size() && m_Hosts[id] == host)
        m_Hosts[id] = nullptr;
    Unlist(m_PendingAdd, host);
    Unlist(m_PendingRemoval, host);
    Unlist(m_Running, host);
    delete host;
}

// Script thread's half of the hand-over. Each call takes at most one notification, then tries
// again to send the hosts whose earlier push failed or whose removal had to wait.
bool TransportLibrary::Sync()
{
    if (TransportHost* host = static_cast<TransportHost*>(m_NotificationQueue->Pop()))
    {
        // The queue carries only the host, so its state tells which request the worker has
        // finished. After a removal the worker no longer uses the host, and it can be deleted.
        if (host->LoadState() == kHostBeingRemoved)
        {
            DestroyHost(host);
        }
        else if (host->LoadState() == kHostBeingAdded)
        {
            host->StoreState(kHostRunning);
            m_Running.push_back(host);
        }
        // The worker leaves hosts in the add queue while its notifications are not taken.
        if (m_AddQueue->Count() > 0)
            DispatchSemaphore::Signal(m_Semaphore);
    }
    if (m_Running.empty() && m_PendingAdd.empty() && m_PendingRemoval.empty())
        return false;
    // Walks a copy, because Unlist changes the list inside the loop. The removal loop below does
    // so for the same reason.
    for (TransportHost* host : std::vector<TransportHost*>(m_PendingAdd))
    {
        host->StoreState(kHostBeingAdded);
        if (PushToWorker(host))
            Unlist(m_PendingAdd, host);
        else
            host->StoreState(kHostPendingAdd);
    }
    for (TransportHost* host : std::vector<TransportHost*>(m_PendingRemoval))
    {
        // The worker has not yet reported the add. Once a notification above turns the state to
        // running, this loop can send the removal in that same call.
        if (host->LoadState() == kHostBeingAdded)
            continue;
        host->StoreState(kHostBeingRemoved);
        if (PushToWorker(host))
            Unlist(m_PendingRemoval, host);
        else
            host->StoreState(kHostRunning);
    }
    return true;
}

// The returned id can be used at once, although the host counts as running only after the worker's
// notification. Every failure gives -1 and leaves no host behind.
int TransportLibrary::AddHost(const TransportHostTopology& topology, const char* address, int port, int minTimeout, int maxTimeout,
                              const BroadcastCredentials* credentials)
{
    Sync();
    if (m_Hosts.size() >= static_cast<size_t>(kMaxHosts))
    {
        TransportReportError("maximum hosts cannot exceed {%d}", kMaxHosts);
        return -1;
    }
    TransportHost* host = TransportHost::Create(*this, topology, address, port, credentials);
    if (host == nullptr)
        return -1;
    // The host is not yet listed or queued here, so it can be deleted directly.
    if (minTimeout != 0 || maxTimeout != 0)
    {
        delete host;
        TransportReportError("network simulation allowed only for editor or developer build or in debug mode only");
        return -1;
    }
    host->StoreState(kHostBeingAdded);
    // The lowest emptied place is used again: with hosts 0, 1 and 2 and host 1 destroyed, the next
    // host becomes 1.
    size_t id = std::find(m_Hosts.begin(), m_Hosts.end(), nullptr) - m_Hosts.begin();
    if (id == m_Hosts.size())
        m_Hosts.push_back(host);
    else
        m_Hosts[id] = host;
    host->SetHostId(static_cast<int32_t>(id));
    if (!PushToWorker(host))
    {
        host->StoreState(kHostPendingAdd);
        m_PendingAdd.push_back(host);
    }
    Sync();
    return static_cast<int>(id);
}

// True means the removal is done or under way. For a host the worker holds, m_Removed makes
// CheckHost refuse the id from now on, while the place stays taken until Sync destroys the host.
bool TransportLibrary::RemoveHost(int hostId)
{
    Sync();
    if (m_Hosts.empty())
    {
        TransportReportError("host id out of bound id {%d} no host exists", hostId);
        return false;
    }
    if (hostId < 0 || static_cast<size_t>(hostId) >= m_Hosts.size())
    {
        TransportReportError("host id out of bound id {%d} max id {%d}", hostId, static_cast<int>(m_Hosts.size()) - 1);
        return false;
    }
    TransportHost* host = m_Hosts[hostId];
    if (host == nullptr)
    {
        TransportReportError("host id {%d} has been already deleted", hostId);
        return false;
    }
    bool result = true;
    switch (host->LoadState())
    {
    // This state means the push to the worker failed, so the worker does not know the host and it
    // can go at once.
    case kHostPendingAdd:
        DestroyHost(host);
        break;
    // The state is left alone: changing it now would make the pending add look like a removal to
    // the worker or to Sync. The removal is noted once and sent after the add is reported.
    case kHostBeingAdded:
        host->m_Removed = true;
        if (std::find(m_PendingRemoval.begin(), m_PendingRemoval.end(), host) == m_PendingRemoval.end())
            m_PendingRemoval.push_back(host);
        break;
    case kHostBeingRemoved:
        host->m_Removed = true;
        TransportReportWarning("host id {%d} has been already in removed queue, wait for notification please", hostId);
        result = false;
        break;
    default:
        host->StoreState(kHostBeingRemoved);
        host->m_Removed = true;
        // When the queue takes no more, the state goes back to running and Sync sends the removal
        // later.
        if (!PushToWorker(host))
        {
            host->StoreState(kHostRunning);
            m_PendingRemoval.push_back(host);
        }
        break;
    }
    Sync();
    return result;
}

TransportHost* TransportLibrary::CheckHost(int hostId)
{
    if (hostId == kWebSocketHostId)
    {
        TransportReportError("web socket host doesn't exist");
        return nullptr;
    }
    if (hostId < 0 || static_cast<size_t>(hostId) >= m_Hosts.size())
    {
        TransportReportError("host id out of bound id {%d} max id should be greater 0 and less than {%d}", hostId,
                             static_cast<int>(m_Hosts.size()));
        return nullptr;
    }
    TransportHost* host = m_Hosts[hostId];
    if (host == nullptr || host->m_Removed)
    {
        TransportReportError("host id {%d} has been already deleted", hostId);
        return nullptr;
    }
    return host;
}

// Unlike CheckHost, it reports nothing and still gives a host whose removal is under way.
TransportHost* TransportLibrary::FindHost(int hostId)
{
    if (hostId < 0 || static_cast<size_t>(hostId) >= m_Hosts.size())
        return nullptr;
    return m_Hosts[hostId];
}

int TransportLibrary::GetHostPort(int hostId)
{
    TransportHost* host = FindHost(hostId);
    return host != nullptr ? host->GetBoundPort() : -1;
}

// Refused while a worker thread runs, since the reactor would then be used by two threads at once.
// Also false when the host does not exist or no packet can be had.
bool TransportLibrary::ProcessDatagram(int hostId, const uint8_t* bytes, size_t size, const sockaddr* from, uint32_t fromLength)
{
    TransportHost* host = FindHost(hostId);
    if (host == nullptr || m_Options.startWorker)
        return false;
    PacketBuffer* packet = m_ReceivedMessages->TakePacket(m_ReceivedMessages->GetPacketCapacity());
    if (packet == nullptr)
        return false;
    // Cut to the smallest of three limits: 2000 bytes with a packet capacity of 1500 and a largest
    // packet size of 1400 become 1400.
    const size_t length = std::min<size_t>(size, std::min<size_t>(packet->capacity, host->GetTopology().largestPacketSize));
    if (length > 0)
        std::memcpy(packet->Bytes(), bytes, length);
    packet->length = static_cast<uint16_t>(length);
    packet->addressLength = std::min<uint32_t>(fromLength, sizeof(packet->address));
    if (from != nullptr && packet->addressLength > 0)
        std::memcpy(&packet->address, from, packet->addressLength);
    host->GetReactor().ReceiveOnePacket(packet);
    // ReceiveOnePacket leaves the caller's reference in place, so the one taken above is given
    // back here.
    ReleasePacket(packet);
    return true;
}
