#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/PeerKit/SystemAddress.h"
#include "Runtime/Networking/Legacy/LocalAddress.h"
#include "Runtime/Networking/Legacy/PingTime.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<InterfaceEntry> g_LocalAddressInterfaces;

bool LocalAddressListInjected(std::vector<InterfaceEntry>& entries)
{
    entries = g_LocalAddressInterfaces;
    return true;
}

bool LocalAddressListFails(std::vector<InterfaceEntry>&) { return false; }

InterfaceEntry LocalAddressInterface(const char* name, const char* address, unsigned flags = 1, int family = AF_INET)
{
    InterfaceEntry entry;
    entry.name = name;
    entry.flags = flags;
    entry.hasAddress = true;
    entry.family = family;
    in_addr parsed{};
    inet_pton(AF_INET, address, &parsed);
    entry.ipv4Address = parsed.s_addr;
    return entry;
}

class LegacyLocalAddress : public ::testing::Test
{
protected:
    void SetUp() override { SetInterfaceLister(&LocalAddressListInjected); }
    void TearDown() override
    {
        SetInterfaceLister(nullptr);
        g_LocalAddressInterfaces.clear();
    }
};
} // namespace

TEST_F(LegacyLocalAddress, ListsUsableIPv4AddressesOnly)
{
    InterfaceEntry down = LocalAddressInterface("en1", "192.168.9.9", 0);
    InterfaceEntry v6 = LocalAddressInterface("en2", "10.0.0.9", 1, AF_INET6);
    InterfaceEntry bare = LocalAddressInterface("en3", "10.0.0.8");
    bare.hasAddress = false;
    g_LocalAddressInterfaces = {LocalAddressInterface("lo0", "127.0.0.1"), LocalAddressInterface("en0", "192.168.1.5"), down, v6, bare};
    InterfaceAddressTable table;
    ASSERT_EQ(GetInterfaceAddresses(table), 1);
    EXPECT_STREQ(table[0], "192.168.1.5");
    EXPECT_EQ(table[1][0], '\0');
    EXPECT_FALSE(CheckForPublicAddress());
}

TEST_F(LegacyLocalAddress, KeepsTheFirstTenAddresses)
{
    for (int i = 0; i < 12; ++i)
        g_LocalAddressInterfaces.push_back(LocalAddressInterface("en", ("10.0.0." + std::to_string(i + 1)).c_str()));
    InterfaceAddressTable table;
    ASSERT_EQ(GetInterfaceAddresses(table), 10);
    EXPECT_STREQ(table[9], "10.0.0.10");
}

TEST_F(LegacyLocalAddress, AnyPublicAddressCountsWhateverItsPlaceInTheList)
{
    g_LocalAddressInterfaces = {LocalAddressInterface("en0", "192.168.1.5"), LocalAddressInterface("pdp_ip0", "85.10.0.7")};
    EXPECT_TRUE(CheckForPublicAddress());
    std::swap(g_LocalAddressInterfaces[0], g_LocalAddressInterfaces[1]);
    EXPECT_TRUE(CheckForPublicAddress());
    g_LocalAddressInterfaces.clear();
    EXPECT_FALSE(CheckForPublicAddress());
    SetInterfaceLister(&LocalAddressListFails);
    InterfaceAddressTable table;
    EXPECT_EQ(GetInterfaceAddresses(table), 0);
    EXPECT_FALSE(CheckForPublicAddress());
}

TEST(LegacyLocalAddressRanges, WholePrivateRangesAreNotPublic)
{
    const struct
    {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"10.0.0.0", false},     {"10.255.255.255", false}, {"169.254.0.0", false},  {"169.254.255.255", false},
        {"172.16.0.0", false},   {"172.31.255.255", false}, {"192.168.0.0", false},  {"192.168.255.255", false},
        {"127.0.0.1", false},    {"9.255.255.255", true},   {"11.0.0.0", true},      {"172.15.255.255", true},
        {"172.32.0.0", true},    {"169.253.1.1", true},     {"192.169.0.0", true},   {"85.10.0.7", true},
    };
    for (const auto& c : cases)
    {
        in_addr address{};
        ASSERT_EQ(inet_pton(AF_INET, c.address, &address), 1);
        EXPECT_EQ(IsPublicIPv4Address(address.s_addr), c.isPublic) << c.address;
    }
}

TEST_F(LegacyLocalAddress, LocalIPIsTheProbeSocketsOwnAddressOrTheFirstListed)
{
    const std::string saved = GetLocalAddressProbeAddress();
    EXPECT_EQ(saved, "192.0.2.1");
    SetLocalAddressProbeAddress("127.0.0.1");
    EXPECT_EQ(GetLocalIP(), "127.0.0.1");
    // A probe address that cannot be connected to falls back to the interface list.
    SetLocalAddressProbeAddress("not an address");
    g_LocalAddressInterfaces = {LocalAddressInterface("en0", "192.168.1.5")};
    EXPECT_EQ(GetLocalIP(), "192.168.1.5");
    g_LocalAddressInterfaces.clear();
    EXPECT_EQ(GetLocalIP(), "0.0.0.0");
    SetLocalAddressProbeAddress(saved);
}

TEST(LegacyServiceAddress, ResolvesOnlyAnUnsetAddressAndNeverAnEmptyName)
{
    LogCapture log;
    PeerKit::SystemAddress unset(0, 23466);
    ResolveServiceAddress(unset, "", "", "Cannot resolve master server address");
    EXPECT_EQ(unset.binaryAddress, 0u);
    EXPECT_EQ(log.Count("Cannot resolve master server address"), 1u);

    ResolveServiceAddress(unset, "127.0.0.1", "", "unused");
    EXPECT_EQ(unset.ToString(), "127.0.0.1:23466");

    PeerKit::SystemAddress set;
    set.SetBinaryAddress("127.0.0.2");
    set.port = 5;
    ResolveServiceAddress(set, "127.0.0.1", "", "unused");
    EXPECT_EQ(set.ToString(), "127.0.0.2:5");
    EXPECT_EQ(log.Count("unused"), 0u);
}

TEST(LegacyPing, EchoRequestCarriesItsChecksum)
{
    uint8_t packet[64];
    BuildEchoRequest(packet);
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    EXPECT_EQ(packet[8], 'X');
    EXPECT_EQ(packet[62], 'X');
    EXPECT_EQ(packet[63], 0);
    uint32_t sum = 0;
    for (int i = 0; i < 64; i += 2)
        sum += static_cast<uint32_t>(packet[i] << 8 | packet[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    EXPECT_EQ(sum, 0xFFFFu);
}

namespace
{
// A UDP socket on 127.0.0.1 that either echoes what it gets (or an empty datagram) or stays silent.
class PingPartner
{
public:
    enum Mode
    {
        kSilent,
        kEcho,
        kEmpty,
    };

    explicit PingPartner(Mode mode) : m_Mode(mode)
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        timeval timeout{0, 100000};
        setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        m_Thread = std::thread([this] { Serve(); });
    }
    ~PingPartner()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_Socket);
    }
    uint16_t Port() const { return m_Port; }

private:
    void Serve()
    {
        uint8_t buffer[128];
        while (!m_Stop)
        {
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t got = recvfrom(m_Socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got <= 0 || m_Mode == kSilent)
                continue;
            sendto(m_Socket, buffer, m_Mode == kEcho ? static_cast<size_t>(got) : 0, 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    Mode m_Mode;
    int m_Socket = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

int g_PingOpenUdp() { return socket(AF_INET, SOCK_DGRAM, 0); }

struct PingRun
{
    int time;
    bool done;
    double seconds;
};

PingRun RunPingThread(const std::string& ip)
{
    PingTime* ping = PingTime::Create(ip);
    ping->Retain(); // the thread's reference
    Thread thread;
    thread.SetName("LegacyPing");
    const auto start = std::chrono::steady_clock::now();
    thread.StartThread(&PingThread, ping);
    thread.Join(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PingRun run{ping->GetTime(), ping->IsDone(), seconds};
    ping->Release();
    return run;
}
} // namespace

TEST(LegacyPing, SilentTargetEndsAfterTheTimeOutDoneWithMinusOne)
{
    PingPartner silent(PingPartner::kSilent);
    PingSocketSeam seam{&g_PingOpenUdp, silent.Port()};
    SetPingSocketSeam(&seam);
    const PingRun run = RunPingThread("127.0.0.1");
    SetPingSocketSeam(nullptr);
    EXPECT_EQ(run.time, -1);
    EXPECT_TRUE(run.done);
    EXPECT_GE(run.seconds, 0.9);
}

TEST(LegacyPing, AnsweredPingMeasuresAndAnEmptyAnswerStillFinishes)
{
    PingPartner echo(PingPartner::kEcho);
    PingSocketSeam echoSeam{&g_PingOpenUdp, echo.Port()};
    SetPingSocketSeam(&echoSeam);
    const PingRun answered = RunPingThread("127.0.0.1");
    EXPECT_GE(answered.time, 0);
    EXPECT_LT(answered.time, 1000);
    EXPECT_TRUE(answered.done);

    PingPartner empty(PingPartner::kEmpty);
    PingSocketSeam emptySeam{&g_PingOpenUdp, empty.Port()};
    SetPingSocketSeam(&emptySeam);
    const PingRun nothing = RunPingThread("127.0.0.1");
    SetPingSocketSeam(nullptr);
    EXPECT_EQ(nothing.time, -1);
    EXPECT_TRUE(nothing.done);
}

TEST(LegacyPing, FailuresFinishTheRequest)
{
    LogCapture log;
    const PingRun noAddress = RunPingThread("");
    EXPECT_TRUE(noAddress.done);
    EXPECT_EQ(noAddress.time, -1);
    // Raised on the ping thread: the capture hears it as printed text.
    EXPECT_NE(log.printed.find("No IP present in PingTime structure."), std::string::npos) << log.printed;

    // The machine's own ICMP socket, towards this machine only. Where the system lets no group open
    // one (net.ipv4.ping_group_range "1 0"), the request ends at once, done and without a time.
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    const bool icmpAllowed = probe >= 0;
    if (probe >= 0)
        close(probe);
    const PingRun real = RunPingThread("127.0.0.1");
    EXPECT_TRUE(real.done);
    if (!icmpAllowed)
        EXPECT_EQ(real.time, -1);
}
