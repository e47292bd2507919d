#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Shell/DispatchSemaphore.h"
#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Runtime/Networking/Transport/TransportTypes.h"
#include "Runtime/Threads/Thread.h"

class HostReactor;
class LinkQueue;
class MessageBus;
class TransportHost;
struct BroadcastCredentials;
struct pollfd;
struct sockaddr;

// The transport's milliseconds: unsigned 32-bit, compared by their signed difference.
using TransportClock = uint32_t (*)(void* user);
// a is after b.
inline bool TransportTimeAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// Test hooks on the worker's datagrams. The filter sees each received datagram and answers how often
// it is handled (0 drops it, 2 handles it twice); the observer sees each datagram before it is sent.
// Both run on the worker thread.
using TransportReceiveFilter = int (*)(void* user, int hostId, const uint8_t* bytes, size_t length);
using TransportSendObserver = void (*)(void* user, int hostId, const uint8_t* bytes, size_t length, const sockaddr* to);

struct TransportLibraryOptions
{
    // Off: no worker thread; the caller runs the worker's passes itself (RunWorkerPass) on the
    // clock below, and the passes never wait for datagrams.
    bool startWorker = true;
    // Null: the engine's elapsed time in whole milliseconds.
    TransportClock clock = nullptr;
    void* clockUser = nullptr;
    TransportReceiveFilter receiveFilter = nullptr;
    TransportSendObserver sendObserver = nullptr;
    void* hookUser = nullptr;
};

// The process's transport: the packet pools, the host table and the worker thread "QNET", which alone
// reads and writes the sockets. Every operation below except the worker's own runs on the main thread.
class TransportLibrary
{
public:
    // Creates the process's library with the default configuration and starts its worker, unless it
    // exists. It lives until the process exits, when its worker stops and its hosts close.
    static void InitWithNoParameters();
    // The process's library, or null before InitWithNoParameters.
    static TransportLibrary* Get();

    explicit TransportLibrary(const TransportLibraryOptions& options);
    // Stops the worker and destroys every host; only libraries made by their owner are destroyed.
    ~TransportLibrary();
    TransportLibrary(const TransportLibrary&) = delete;
    TransportLibrary& operator=(const TransportLibrary&) = delete;

    const TransportGlobalConfig& GetConfig() const { return m_Config; }
    uint32_t Now() const;
    MessageBus& GetReceivedMessagesBus() { return *m_ReceivedMessages; }
    MessageBus& GetSentMessagesBus() { return *m_SentMessages; }
    MessageBus& GetSentPacketBus() { return *m_SentPackets; }

    // A new host id, or -1. Either delay not 0 is refused. credentials null: the zero block.
    int AddHost(const TransportHostTopology& topology, const char* address, int port, int minTimeout, int maxTimeout,
                const BroadcastCredentials* credentials = nullptr);
    // True when the host is gone or its removal was started.
    bool RemoveHost(int hostId);
    // The script interface's operations on a host: the host id is checked first (InvalidHost).
    int Connect(int hostId, const char* address, int port, int exceptionConnectionId, TransportError& error);
    int ConnectEndPoint(int hostId, const sockaddr* address, int length, int exceptionConnectionId, TransportError& error);
    int ConnectToNetworkPeer(int hostId, const char* relayAddress, int relayPort, int exceptionConnectionId, int peerNodeId,
                             uint64_t networkId, uint64_t sourceId, uint16_t nodeId, int bytesPerSecond, float bucketSizeFactor,
                             TransportError& error);
    bool Disconnect(int hostId, int connectionId, TransportError& error);
    bool Send(int hostId, int connectionId, int channelId, const uint8_t* data, int size, TransportError& error);
    TransportEventType ReceiveFromHost(int hostId, int& connectionId, int& channelId, uint8_t* buffer, int bufferSize, int& receivedSize,
                                       TransportError& error);
    std::string GetConnectionInfo(int hostId, int connectionId, int& port, uint64_t& network, uint16_t& node, TransportError& error);
    void ConnectAsNetworkHost(int hostId, const char* relayAddress, int relayPort, uint64_t networkId, uint64_t sourceId,
                              uint16_t nodeId, TransportError& error);
    TransportEventType ReceiveRelayEventFromHost(int hostId, TransportError& error);

    const TransportLibraryOptions& GetOptions() const { return m_Options; }

    // Takes one acknowledgement of the worker and hands it pending hosts; false when there is no host.
    bool Sync();
    // The live host of the id, or null after reporting why.
    TransportHost* CheckHost(int hostId);
    size_t GetHostTableSize() const { return m_Hosts.size(); }

    // The worker's loop body: hand-over, then one wait for datagrams and their handling, and the
    // update tick when due. Called by the worker thread, or by the owner of a library without one.
    void RunWorkerPass();
    uint64_t GetWorkerPassCount() const { return m_PassCount.load(std::memory_order_relaxed); }
    double GetSmoothedPassMilliseconds() const { return m_SmoothedPassDuration; }

    // Tests: the port a host's socket is bound to (-1 for no host), and one datagram handed to a
    // host as if its socket had read it (only while no worker thread runs).
    int GetHostPort(int hostId);
    bool ProcessDatagram(int hostId, const uint8_t* bytes, size_t size, const sockaddr* from, uint32_t fromLength);
    TransportHost* FindHost(int hostId);

private:
    static void* WorkerEntry(void* self);
    void WorkerLoop();
    void HandOverHosts();
    void RunReactors();
    void UpdateReactors(uint32_t now);
    bool PushToWorker(TransportHost* host);
    void DestroyHost(TransportHost* host);
    static void Unlist(std::vector<TransportHost*>& list, TransportHost* host);

    TransportGlobalConfig m_Config;
    TransportLibraryOptions m_Options;
    MessageBus* m_ReceivedMessages = nullptr;
    MessageBus* m_SentMessages = nullptr;
    MessageBus* m_SentPackets = nullptr;

    // Script thread.
    std::vector<TransportHost*> m_Hosts;
    std::vector<TransportHost*> m_PendingAdd;
    std::vector<TransportHost*> m_PendingRemoval;
    std::vector<TransportHost*> m_Running;

    // Between the threads.
    LinkQueue* m_AddQueue = nullptr;          // hosts handed to the worker
    LinkQueue* m_NotificationQueue = nullptr; // hosts the worker has taken
    std::atomic<bool> m_Quit{false};
    DispatchSemaphore::Holder m_Semaphore;
    std::atomic<uint64_t> m_PassCount{0};

    // Worker.
    Thread m_Thread;
    std::vector<HostReactor*> m_ActiveReactors;
    std::vector<pollfd> m_PollSet;
    int64_t m_RemainingTime = 10000;
    uint32_t m_LastTick = 0;
    double m_SmoothedPassDuration = 0.0;
};
