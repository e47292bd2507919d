// The transport's worker against the plain socket calls it stands on, over loopback:
//  - 49-byte all-zero broadcasts through one host's worker into its event queue, read on the main
//    thread, beside the same datagrams sent and read with sendto/recvfrom on a plain socket pair.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"

namespace
{
constexpr int kDatagramsPerIteration = 64;

struct BenchSocket
{
    int descriptor = -1;
    int port = -1;

    BenchSocket()
    {
        descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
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
                if (host->QueuedEventCount() == 0 && !host->WaitForEvent(1000))
                {
                    lost += kDatagramsPerIteration - received;
                    break;
                }
                while (MessageEvent* event = host->TakeEvent())
                {
                    ReleaseMessageEvent(event);
                    ++received;
                }
            }
        });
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

BENCHMARK(BroadcastsThroughTheWorkerBesidePlainSockets)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
