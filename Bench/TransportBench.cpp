// The transport's worker against the plain socket calls it stands on, over loopback:
//  - 49-byte all-zero broadcasts through one host's worker into its event queue, read on the main
//    thread, beside the same datagrams sent and read with sendto/recvfrom on a plain socket pair.
//  - two connected hosts: 64-byte messages per second on a Reliable channel, and the round trip of
//    one 64-byte message on an Unreliable channel (B reads it and sends it back), beside a plain UDP
//    echo of the same sizes.
//  - SpawnPayload written and read back (31 bytes) beside copying the same 31 bytes.
//  - the 64-byte Unreliable round trip through the script surface (NetworkTransport.Send and
//    ReceiveFromHost) beside the same exchange through the native operations, with the plain UDP
//    echo of the same size timed in the same iterations.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkPayloads.h"

namespace
{
// Each burst is sent whole before the first read, so the receiving side has to hold up to 64
// datagrams (64 x 49 = 3,136 payload bytes) at once. Raising this number raises the chance of
// drops as well as the work.
constexpr int kDatagramsPerIteration = 64;

// An IPv4 UDP socket bound to a loopback port of its own. The object owns the descriptor and
// closes it when destroyed, so helpers take it by reference; a copy would close the same
// descriptor a second time.
struct BenchSocket
{
    int descriptor = -1;
    int port = -1;

    BenchSocket()
    {
        descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Port 0 lets the system pick a free port. The address is then read back with getsockname,
        // since that is the only way to learn which port was picked, and it is kept in host byte
        // order for Loopback to convert again.
        sockaddr_in address = Loopback(0);
        ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~BenchSocket() { ::close(descriptor); }

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    void SendTo(int toPort, const std::vector<uint8_t>& bytes) const
    {
        const sockaddr_in to = Loopback(toPort);
        ::sendto(descriptor, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    // Waits up to 1,000 ms for a datagram, so a lost one costs a second instead of hanging the
    // run. A timeout, an error and an empty datagram all answer false. The sender's address is not
    // kept, so whoever wants to reply must know the port already.
    bool Receive(uint8_t* buffer, size_t size) const
    {
        pollfd wait{descriptor, POLLIN, 0};
        if (::poll(&wait, 1, 1000) <= 0)
            return false;
        return ::recvfrom(descriptor, buffer, size, 0, nullptr, nullptr) > 0;
    }
};

void BroadcastsThroughTheWorkerBesidePlainSockets(benchmark::State& state)
{
    TransportLibrary library{TransportLibraryOptions()};
    TransportHostTopology topology;
    topology.maxDefaultConnections = 1;
    topology.defaultConfig.AddChannel(0);
    const int hostId = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
    TransportHost* host = library.FindHost(hostId);
    const int hostPort = library.GetHostPort(hostId);
    BenchSocket sender;
    BenchSocket plainSender;
    BenchSocket plainReceiver;
    std::vector<uint8_t> datagram(49, 0);
    datagram[2] = 9;
    uint8_t buffer[2048];
    int64_t lost = 0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int i = 0; i < kDatagramsPerIteration; ++i)
                sender.SendTo(hostPort, datagram);
            int received = 0;
            while (received < kDatagramsPerIteration)
            {
                // The wait is entered only when the queue is empty. If it runs out, the rest of
                // the burst is written off at once: with 60 of 64 received, lost grows by 4 and
                // the iteration ends.
                if (host->QueuedEventCount() == 0 && !host->WaitForEvent(1000))
                {
                    lost += kDatagramsPerIteration - received;
                    break;
                }
                // Drains whatever is queued before the count is looked at again; a null event
                // means the queue is empty. A taken event belongs to this loop and has to be
                // released here.
                while (MessageEvent* event = host->TakeEvent())
                {
                    ReleaseMessageEvent(event);
                    ++received;
                }
            }
        });
        // The same pattern as the workload: the full burst goes out first, then it is read.
        // Missing datagrams go into the same lost counter, so that counter covers both sides, and
        // each one adds its full second of waiting to the baseline's time.
        timing.Baseline([&] {
            for (int i = 0; i < kDatagramsPerIteration; ++i)
                plainSender.SendTo(plainReceiver.port, datagram);
            for (int i = 0; i < kDatagramsPerIteration; ++i)
                if (!plainReceiver.Receive(buffer, sizeof(buffer)))
                    ++lost;
        });
    }
    timing.Report(state);
    const double datagrams = static_cast<double>(state.iterations()) * kDatagramsPerIteration;
    state.counters["workload_datagrams_per_s"] = timing.WorkloadSeconds() > 0 ? datagrams / timing.WorkloadSeconds() : 0.0;
    state.counters["baseline_datagrams_per_s"] = timing.BaselineSeconds() > 0 ? datagrams / timing.BaselineSeconds() : 0.0;
    state.counters["lost"] = static_cast<double>(lost);
}

// Wall-clock time is used because part of the work happens on the worker thread and part of it is
// waiting; the main thread's CPU time would show neither.
BENCHMARK(BroadcastsThroughTheWorkerBesidePlainSockets)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr int kBenchMessageSize = 64;
constexpr int kBenchMessagesPerIteration = 32;

// Two hosts of one library with its worker thread, A connected to B, channel 0 Reliable and channel
// 1 Unreliable.
struct BenchPair
{
    TransportLibrary library{TransportLibraryOptions()};
    int hostA = -1;
    int hostB = -1;
    int onA = 0;
    int onB = 0;
    // Every receive on either host writes into this one buffer, so a payload lasts only until the
    // next call of Next.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096);

    BenchPair()
    {
        TransportHostTopology topology;
        topology.maxDefaultConnections = 2;
        topology.defaultConfig.AddChannel(static_cast<int>(QosType::Reliable));
        topology.defaultConfig.AddChannel(static_cast<int>(QosType::Unreliable));
        hostA = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
        hostB = library.AddHost(topology, "127.0.0.1", 0, 0, 0);
        TransportError error = TransportError::Ok;
        onA = library.Connect(hostA, "127.0.0.1", library.GetHostPort(hostB), 0, error);
        bool connectedA = false;
        bool connectedB = false;
        // Each end reports the connection through its own event, so both hosts are polled until
        // both have done so. Only A's poll waits, at most 10 ms a round, which bounds that waiting
        // to about 5 seconds over 500 rounds. B's connection id is known only from its event,
        // hence the assignment there.
        for (int i = 0; i < 500 && !(connectedA && connectedB); ++i)
        {
            library.Sync();
            int connection = 0;
            if (Next(hostA, connection, 10) == TransportEventType::Connected)
                connectedA = true;
            if (Next(hostB, connection, 0) == TransportEventType::Connected)
            {
                connectedB = true;
                onB = connection;
            }
        }
    }
    // onA is what Connect returned, while onB stays 0 until B has reported its Connected event.
    bool Connected() const { return onA > 0 && onB > 0; }

    // The host's next event, waiting up to timeoutMs for one.
    TransportEventType Next(int hostId, int& connection, int timeoutMs)
    {
        int channel = 0;
        int received = 0;
        TransportError error = TransportError::Ok;
        TransportEventType type = library.ReceiveFromHost(hostId, connection, channel, buffer.data(), static_cast<int>(buffer.size()), received, error);
        // The first receive never waits, so queued events are handed over without delay. After a
        // successful wait there is one more try, whose result is returned whatever it is; NoEvent
        // is therefore possible even with a timeout. The host id must be one the library knows, as
        // the lookup result is used directly.
        if (type == TransportEventType::NoEvent && timeoutMs > 0 && library.FindHost(hostId)->WaitForEvent(timeoutMs))
            type = library.ReceiveFromHost(hostId, connection, channel, buffer.data(), static_cast<int>(buffer.size()), received, error);
        return type;
    }
    // Waits for count Data events on the host; answers how many came, giving up after a second without one.
    int ReadData(int hostId, int count)
    {
        int read = 0;
        int idle = 0;
        // idle counts tries in a row without data: 100 tries of up to 10 ms make the one second.
        // Events of other kinds are consumed, dropped and counted as idle too, and each message
        // starts the count afresh.
        while (read < count && idle < 100)
        {
            int connection = 0;
            if (Next(hostId, connection, 10) == TransportEventType::Data)
            {
                ++read;
                idle = 0;
            }
            else
                ++idle;
        }
        return read;
    }
};

// The plain side: a sender and an echoing socket on one thread.
void PlainEcho(const BenchSocket& from, const BenchSocket& echo, const std::vector<uint8_t>& message, uint8_t* buffer, int64_t& lost)
{
    from.SendTo(echo.port, message);
    // A lost first leg ends the exchange, so one echo adds at most 1 to lost. The buffer passed in
    // must hold at least 2,048 bytes, the size both reads allow.
    if (!echo.Receive(buffer, 2048))
    {
        ++lost;
        return;
    }
    // The reply goes to the port stored in the sending socket, because Receive does not report
    // where a datagram came from.
    echo.SendTo(from.port, message);
    if (!from.Receive(buffer, 2048))
        ++lost;
}

void ReliableMessagesBesidePlainSockets(benchmark::State& state)
{
    BenchPair pair;
    if (!pair.Connected())
    {
        // The benchmark must leave before its timing loop after an error, and the ids would be of
        // no use to Send anyway.
        state.SkipWithError("the hosts did not connect");
        return;
    }
    BenchSocket plainSender;
    BenchSocket plainReceiver;
    const std::vector<uint8_t> message(kBenchMessageSize, 0x5A);
    uint8_t buffer[2048];
    int64_t lost = 0;
    int64_t refused = 0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int i = 0; i < kBenchMessagesPerIteration; ++i)
            {
                TransportError error = TransportError::Ok;
                if (!pair.library.Send(pair.hostA, pair.onA, 0, message.data(), kBenchMessageSize, error))
                    ++refused;
            }
            // The read expects all 32 messages even if some were refused, so a refused one counts
            // in both counters: with 2 refused and 30 delivered, refused and lost both grow by 2,
            // and the iteration spends the idle second before it gives up.
            lost += kBenchMessagesPerIteration - pair.ReadData(pair.hostB, kBenchMessagesPerIteration);
        });
        timing.Baseline([&] {
            for (int i = 0; i < kBenchMessagesPerIteration; ++i)
                plainSender.SendTo(plainReceiver.port, message);
            for (int i = 0; i < kBenchMessagesPerIteration; ++i)
                if (!plainReceiver.Receive(buffer, sizeof(buffer)))
                    ++lost;
        });
    }
    timing.Report(state);
    const double messages = static_cast<double>(state.iterations()) * kBenchMessagesPerIteration;
    state.counters["workload_messages_per_s"] = timing.WorkloadSeconds() > 0 ? messages / timing.WorkloadSeconds() : 0.0;
    state.counters["baseline_messages_per_s"] = timing.BaselineSeconds() > 0 ? messages / timing.BaselineSeconds() : 0.0;
    state.counters["lost"] = static_cast<double>(lost);
    state.counters["refused"] = static_cast<double>(refused);
}

void UnreliableRoundTripBesidePlainEcho(benchmark::State& state)
{
    BenchPair pair;
    if (!pair.Connected())
    {
        state.SkipWithError("the hosts did not connect");
        return;
    }
    BenchSocket plainSender;
    BenchSocket plainEcho;
    const std::vector<uint8_t> message(kBenchMessageSize, 0xA5);
    uint8_t buffer[2048];
    int64_t lost = 0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            TransportError error = TransportError::Ok;
            pair.library.Send(pair.hostA, pair.onA, 1, message.data(), kBenchMessageSize, error);
            if (pair.ReadData(pair.hostB, 1) != 1)
            {
                // The return leaves only the timed lambda. Without a message at B there is nothing
                // to answer, so the second leg is skipped and an iteration loses at most one here.
                ++lost;
                return;
            }
            pair.library.Send(pair.hostB, pair.onB, 1, message.data(), kBenchMessageSize, error);
            if (pair.ReadData(pair.hostA, 1) != 1)
                ++lost;
        });
        timing.Baseline([&] { PlainEcho(plainSender, plainEcho, message, buffer, lost); });
    }
    timing.Report(state);
    state.counters["lost"] = static_cast<double>(lost);
}

constexpr int kSpawnPayloadsPerIteration = 256;

void SpawnPayloadsBesideByteCopies(benchmark::State& state)
{
    namespace qnet = QuarnEngine::Networking;
    scripting::Ref<qnet::SpawnPayload> spawn = scripting::MakeRef<qnet::SpawnPayload>();
    spawn->objectId = qnet::NetworkObjectId(5);
    scripting::Ref<qnet::SpawnPayload> read = scripting::MakeRef<qnet::SpawnPayload>();
    scripting::Ref<qnet::NetworkDataWriter> writer = scripting::MakeRef<qnet::NetworkDataWriter>();
    // The reader is made once, before anything has been written, so the read back relies on it
    // seeing what the writer writes later.
    scripting::Ref<qnet::NetworkDataReader> reader = scripting::MakeRef<qnet::NetworkDataReader>(writer);
    uint8_t source[31] = {5};
    uint8_t target[31];
    uint64_t sum = 0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int i = 0; i < kSpawnPayloadsPerIteration; ++i)
            {
                // Rewinding both ends in every round keeps each payload at the start of the
                // buffer; without it the data would grow through all 256 rounds and the cost per
                // payload would drift.
                writer->Rewind();
                spawn->Serialize(writer);
                reader->Rewind();
                read->Deserialize(reader);
                // Adding the id that was read makes the result of the round count. Both sides add
                // 5 a round, the object id here and the first source byte below, so each
                // contributes 1,280 per iteration.
                sum += read->objectId.value;
            }
        });
        timing.Baseline([&] {
            for (int i = 0; i < kSpawnPayloadsPerIteration; ++i)
            {
                std::memcpy(target, source, sizeof(source));
                benchmark::DoNotOptimize(target);
                sum += target[0];
                // Changing the source each round keeps the compiler from doing the copy once for
                // all rounds. The index ends at 255, so it still fits the byte.
                source[1] = static_cast<uint8_t>(i);
            }
        });
    }
    benchmark::DoNotOptimize(sum);
    timing.Report(state);
    const double payloads = static_cast<double>(state.iterations()) * kSpawnPayloadsPerIteration;
    state.counters["workload_payloads_per_s"] = timing.WorkloadSeconds() > 0 ? payloads / timing.WorkloadSeconds() : 0.0;
    state.counters["baseline_copies_per_s"] = timing.BaselineSeconds() > 0 ? payloads / timing.BaselineSeconds() : 0.0;
}

// Two hosts of the process's library, made and connected through the script surface.
struct ScriptSurfacePair
{
    using Transport = QuarnEngine::Networking::NetworkTransport;
    int32_t hostA = -1;
    int32_t hostB = -1;
    int32_t onA = 0;
    int32_t onB = 0;
    // Shared by the script and the native receive, so both write into the same kind of memory. It
    // only has to hold the 64-byte messages.
    scripting::Ref<Transport::Bytes> buffer = Transport::Bytes::New(256);

    ScriptSurfacePair()
    {
        namespace qt = QuarnEngine::Networking;
        // The library has to be up before hosts are added, and TransportLibrary::Get() below
        // reaches that same library. Both hosts ask for port 0, so B's real port must be looked up
        // before A can connect to it.
        Transport::Init();
        scripting::Ref<qt::ConnectionConfig> config = scripting::MakeRef<qt::ConnectionConfig>();
        config->AddChannel(qt::QosType::Unreliable);
        scripting::Ref<qt::HostTopology> topology = scripting::MakeRef<qt::HostTopology>(config, 2);
        hostA = Transport::AddHost(topology, 0, "127.0.0.1");
        hostB = Transport::AddHost(topology, 0, "127.0.0.1");
        uint8_t error = 0;
        onA = Transport::Connect(hostA, "127.0.0.1", TransportLibrary::Get()->GetHostPort(hostB), 0, error);
        bool connectedA = false;
        // A positive onB doubles as the sign that B has reported its connection. Next does not
        // wait here, so the 1 ms sleep paces the loop and gives the worker time, at least half a
        // second over 500 rounds.
        for (int i = 0; i < 500 && !(connectedA && onB > 0); ++i)
        {
            int32_t connection = 0;
            if (Next(hostA, connection) == qt::TransportEventType::Connected)
                connectedA = true;
            if (Next(hostB, connection) == qt::TransportEventType::Connected)
                onB = connection;
            usleep(1000);
        }
        // Clearing the id when A never reported its connection lets the caller test both ends by
        // checking the two ids alone.
        if (!connectedA)
            onA = 0;
    }
    // The library belongs to the process and outlives this object, so the hosts are removed by
    // hand. In BenchPair they go with the library it owns.
    ~ScriptSurfacePair()
    {
        Transport::RemoveHost(hostA);
        Transport::RemoveHost(hostB);
    }
    QuarnEngine::Networking::TransportEventType Next(int32_t hostId, int32_t& connection)
    {
        int32_t channel = 0;
        int32_t received = 0;
        uint8_t error = 0;
        return Transport::ReceiveFromHost(hostId, connection, channel, buffer, buffer->Length(), received, error);
    }
    // Waits up to a second for a Data event through the script surface.
    bool ScriptData(int32_t hostId)
    {
        for (int i = 0; i < 100000; ++i)
        {
            int32_t connection = 0;
            const auto type = Next(hostId, connection);
            if (type == QuarnEngine::Networking::TransportEventType::Data)
                return true;
            // Waiting only on an empty queue matters when another kind of event came first: the
            // data behind it is then read at once. The wait itself is native in both variants, so
            // the timings differ by the send and receive calls rather than by how they wait.
            if (TransportLibrary::Get()->FindHost(hostId)->QueuedEventCount() == 0)
                TransportLibrary::Get()->FindHost(hostId)->WaitForEvent(10);
        }
        return false;
    }
    // The same through the native operation.
    bool NativeData(int32_t hostId)
    {
        TransportLibrary& library = *TransportLibrary::Get();
        for (int i = 0; i < 100000; ++i)
        {
            int connection = 0;
            int channel = 0;
            int received = 0;
            TransportError error = TransportError::Ok;
            // Receives straight into the script array's storage, with the same buffer and length
            // as the script variant, so that the path through the bindings is what differs.
            if (library.ReceiveFromHost(hostId, connection, channel, buffer->Data(), buffer->Length(), received, error) == TransportEventType::Data)
                return true;
            if (library.FindHost(hostId)->QueuedEventCount() == 0)
                library.FindHost(hostId)->WaitForEvent(10);
        }
        return false;
    }
};

void ScriptSurfaceRoundTripBesideNativeAndPlainEcho(benchmark::State& state)
{
    using Transport = QuarnEngine::Networking::NetworkTransport;
    ScriptSurfacePair pair;
    if (pair.onA <= 0 || pair.onB <= 0)
    {
        state.SkipWithError("the hosts did not connect");
        return;
    }
    scripting::Ref<Transport::Bytes> message = Transport::Bytes::New(kBenchMessageSize);
    BenchSocket plainSender;
    BenchSocket plainEcho;
    const std::vector<uint8_t> plain(kBenchMessageSize, 0xA5);
    uint8_t buffer[2048];
    int64_t lost = 0;
    double echoSeconds = 0.0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            uint8_t error = 0;
            // Channel 0 is the Unreliable one here, the only channel configured, whereas BenchPair
            // has it as channel 1.
            Transport::Send(pair.hostA, pair.onA, 0, message, kBenchMessageSize, error);
            if (!pair.ScriptData(pair.hostB))
                ++lost;
            // The second leg is sent even if the first was lost, so a side can add 2 to lost. With
            // both sides and the plain echo, one iteration can add up to 5.
            Transport::Send(pair.hostB, pair.onB, 0, message, kBenchMessageSize, error);
            if (!pair.ScriptData(pair.hostA))
                ++lost;
        });
        timing.Baseline([&] {
            TransportLibrary& library = *TransportLibrary::Get();
            TransportError error = TransportError::Ok;
            library.Send(pair.hostA, pair.onA, 0, message->Data(), kBenchMessageSize, error);
            if (!pair.NativeData(pair.hostB))
                ++lost;
            library.Send(pair.hostB, pair.onB, 0, message->Data(), kBenchMessageSize, error);
            if (!pair.NativeData(pair.hostA))
                ++lost;
        });
        // PairedTiming takes two sides, so the third is timed by hand. It stays outside both
        // lambdas to keep its time out of their totals.
        const auto start = std::chrono::steady_clock::now();
        PlainEcho(plainSender, plainEcho, plain, buffer, lost);
        echoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    timing.Report(state);
    // The mean per iteration in microseconds: 0.002 s over 100 iterations gives 20.
    state.counters["plain_echo_us"] = state.iterations() > 0 ? echoSeconds * 1e6 / static_cast<double>(state.iterations()) : 0.0;
    state.counters["lost"] = static_cast<double>(lost);
}

BENCHMARK(SpawnPayloadsBesideByteCopies)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ReliableMessagesBesidePlainSockets)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(UnreliableRoundTripBesidePlainEcho)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptSurfaceRoundTripBesideNativeAndPlainEcho)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The core starts before the bindings are registered and stops after the last benchmark has
    // returned. The pairs are locals of the benchmark bodies, so their hosts are gone by then.
    StartEngineCore(argc, argv);
    // The script surface reaches the transport through the binding table, as the player's does.
    RegisterInternalCalls();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
