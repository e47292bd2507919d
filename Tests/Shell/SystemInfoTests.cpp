#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <cstdio>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/CrashHandling.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/MD5.h"
#include "Platform/Shell/PlatformInfo.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/SystemInfo.h"

namespace
{
std::string Hex(const uint8_t digest[16])
{
    std::string text;
    char pair[3];
    for (int i = 0; i < 16; ++i)
    {
        // Two digits for each byte, so 0x0a gives "0a" and the text is always 32 characters; pair
        // has room for both digits and the terminator.
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        text += pair;
    }
    return text;
}

std::string Digest(const std::string& data)
{
    uint8_t digest[16];
    EXPECT_EQ(ComputeMD5(data.data(), data.size(), digest), 1);
    return Hex(digest);
}

// Bytes (i * 7 + 3) mod 256: lengths around the 56- and 64-byte padding edges.
std::string Pattern(size_t length)
{
    std::string data(length, '\0');
    // 7 is odd, so the values repeat only after 256 bytes: neighbouring 64-byte blocks differ, and
    // one that is skipped or hashed twice changes the digest. At i = 37 the value 262 wraps to 6.
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return data;
}

int g_ProbeCalls = 0;
int g_ProbeAnswer = 0;
int Probe()
{
    ++g_ProbeCalls;
    return g_ProbeAnswer;
}

std::string g_Opened;
bool RecordOpen(const char* url)
{
    g_Opened = url;
    return true;
}

void PreviousHandler()
{
    std::fputs("previous handler ran\n", stderr);
    std::fflush(stderr);
    // A terminate handler must not return. The status 7 tells a test that this handler ran, not
    // the default one, which aborts.
    _exit(7);
}
}

TEST(MD5, KnownDigests)
{
    // MD5 adds one byte and an 8-byte length before it fills up a block. 55 + 9 = 64 still fits
    // one block and 56 needs a second; 119 + 9 = 128 fits two and 120 needs a third.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {Pattern(55), "52c0e574e1198de5fe3f8f11440dcb1b"},
        {Pattern(56), "46c9907fc908ee68b1e7b8e71286a518"},
        {Pattern(63), "a62f6d59e837867693f042f5b8f5a236"},
        {Pattern(64), "7160b8fb5e9e4023d549c3971fbaeead"},
        {Pattern(65), "70bd662e7aefbda85a0f7244167b7897"},
        {Pattern(119), "e84905d4214f4d1ca56c2cdcc152b143"},
        {Pattern(120), "e3eb5a6c8669ea01a8c185b8abc8a5dc"},
        {Pattern(1000), "10046f077f2082ac19676b8079f1cb1a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(Digest(data), expected) << "length " << data.size();
    uint8_t digest[16];
    // Null data counts as no data whatever the length says: the digest is that of the empty
    // string.
    ComputeMD5(nullptr, 10, digest);
    EXPECT_EQ(Hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(SystemInfo, PhysicalMemoryHandlesOddValues)
{
    // 262144 pages of 4096 bytes are 1024 MB, and a single page rounds down to 0. In the last case
    // the bytes stay just below 2^63, but the megabytes, about 2^43, do not fit an int, so the
    // answer is 0.
    const struct
    {
        long pages, pageSize;
        int megabytes;
    } pageCases[] = {
        {262144, 4096, 1024}, {1, 4096, 0}, {-1, 4096, 0}, {262144, -1, 0}, {0, 4096, 0}, {0x7FFFFFFFFFFFL, 65536, 0},
    };
    for (const auto& c : pageCases)
        EXPECT_EQ(PhysicalMemoryFromPages(c.pages, c.pageSize), c.megabytes) << c.pages << " x " << c.pageSize;

    // 16384000 kB / 1024 = 16000. The line may stand anywhere and end in a carriage return, but
    // its unit must be kB. 9999999999999 kB is a readable number whose megabytes exceed an int,
    // while the longer one does not even fit 64 bits.
    const std::pair<const char*, int> meminfoCases[] = {
        {"MemTotal:       16384000 kB\nMemFree: 1 kB\n", 16000},
        {"MemFree: 1 kB\nMemTotal: 2048 kB\n", 2},
        {"MemTotal: 2048 kB\r\n", 2},
        {"MemTotal: -5 kB\n", 0},
        {"MemTotal: lots kB\n", 0},
        {"MemTotal: 2048 MB\n", 0},
        {"MemTotal: 99999999999999999999999 kB\n", 0},
        {"MemTotal: 9999999999999 kB\n", 0},
        {"MemFree: 1 kB\n", 0},
        {"", 0},
    };
    for (const auto& [text, megabytes] : meminfoCases)
        EXPECT_EQ(PhysicalMemoryFromMeminfo(text), megabytes) << text;
}

TEST(SystemInfo, PhysicalMemoryKeepsOnlyAnAnswer)
{
    g_ProbeCalls = 0;
    g_ProbeAnswer = 0;
    SetPhysicalMemoryProbe(&Probe);
    EXPECT_EQ(PhysicalMemoryMB(), 0);
    EXPECT_EQ(PhysicalMemoryMB(), 0);
    EXPECT_EQ(g_ProbeCalls, 2) << "a failed query is asked again";
    g_ProbeAnswer = 512;
    EXPECT_EQ(PhysicalMemoryMB(), 512);
    g_ProbeAnswer = 9;
    EXPECT_EQ(PhysicalMemoryMB(), 512);
    // Two failed queries and the one that gave 512 make three: the probe was not asked again once
    // it had answered, so its 9 was never seen.
    EXPECT_EQ(g_ProbeCalls, 3);
    SetPhysicalMemoryProbe(nullptr);
    EXPECT_GT(PhysicalMemoryMB(), 0) << "this machine's memory";
}

TEST(SystemInfo, OperatingSystemAndProcessor)
{
    DeviceIdentity saved = GetDeviceIdentity();
    DeviceIdentity identity = saved;
    identity.systemName = "Linux";
    identity.systemVersion = "6.1.0-13";
    SetDeviceIdentity(identity);
    EXPECT_EQ(GetOperatingSystemString(), "Linux 6.1.0-13");
    SetDeviceIdentity(saved);
    // The name differs between machines, so only its presence can be checked.
    EXPECT_FALSE(GetProcessorType().empty());
}

// The processors the process may run on, not the machine's: narrowed on this thread, the count and
// the hardware report's count follow the mask. The suite is a process of its own, so nothing else
// starts a thread while the mask is narrowed, and the mask is put back however the test ends.
TEST(ProcessorCount, FollowsTheAffinityMask)
{
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    // ASSERT leaves the test by returning, so the mask is put back by a destructor. It holds a
    // reference to original, which is declared earlier and so outlives it.
    struct RestoreMask
    {
        const cpu_set_t& mask;
        ~RestoreMask() { sched_setaffinity(0, sizeof(mask), &mask); }
    } restore{original};
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original))
            allowed.push_back(cpu);
    EXPECT_EQ(ProcessorCount(), int(allowed.size()));

    for (size_t count : {size_t(1), size_t(2)})
    {
        // With one processor allowed, the round for two is skipped; the unsigned subtraction below
        // would wrap otherwise.
        if (count > allowed.size())
            continue;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        // The last ones allowed, so that the first processor is not always among them.
        for (size_t i = allowed.size() - count; i < allowed.size(); ++i)
            CPU_SET(allowed[i], &narrowed);
        ASSERT_EQ(sched_setaffinity(0, sizeof(narrowed), &narrowed), 0);
        EXPECT_EQ(ProcessorCount(), int(count));
        EXPECT_EQ(CPUCount(), int(count)) << "the hardware report's count";
    }
    // A count a test chooses still wins over the mask.
    SetProcessorCountOverride(7);
    // The mask is still narrowed to at most two processors here, so 7 can only come from the
    // override.
    EXPECT_EQ(ProcessorCount(), 7);
    SetProcessorCountOverride(0);
    ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
    EXPECT_EQ(ProcessorCount(), int(allowed.size()));
}

TEST(SystemInfo, OnlyWellFormedURLsAreOpened)
{
    SetURLOpener(&RecordOpen);
    // The part before the colon must start with a letter: "x-game+1.2" passes, "1http" and
    // "-oProxyCommand" do not. Something must follow the colon, and a space or line break refuses
    // the whole URL.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/a?b=c", true}, {"mailto:someone@example.org", true}, {"x-game+1.2:go", true},
        {"", false},                         {"example.org", false},               {"-oProxyCommand=x:y", false},
        {"https://a b", false},              {"https://a\nb", false},              {"1http://a", false},
        {"http:", false},                    {":x", false},
    };
    for (const auto& [url, opened] : cases)
    {
        g_Opened.clear();
        EXPECT_EQ(OpenURLWithSharedApplication(url), opened) << url;
        // An accepted URL must reach the opener unchanged, and a refused one must not reach it at
        // all, which leaves the cleared text empty.
        EXPECT_EQ(g_Opened, opened ? url : "") << url;
    }
    EXPECT_FALSE(OpenURLWithSharedApplication(nullptr));
    SetURLOpener(nullptr);
}

TEST(CrashHandling, ReportNamesTheException)
{
    std::exception_ptr error = std::make_exception_ptr(std::runtime_error("disk on fire"));
    EXPECT_EQ(DescribeUncaughtException(error, "frame 1\n"),
              "Uncaught exception: std::runtime_error: disk on fire\nframe 1\n");
    // An int has no what(), so nothing follows the type's name, but the separator stays.
    EXPECT_EQ(DescribeUncaughtException(std::make_exception_ptr(42), ""), "Uncaught exception: int: \n");
    // A null pointer stands for terminate called while no exception is in flight.
    EXPECT_EQ(DescribeUncaughtException(nullptr, ""),
              "Uncaught exception: std::terminate: called without an active exception\n");
}

TEST(CrashHandlingDeathTest, UncaughtExceptionIsLoggedThenHandedOn)
{
    // The handlers are set in the child only. Status 7 and the last words of the pattern come from
    // PreviousHandler, so both the report and the handing on are proved, in that order.
    EXPECT_EXIT(
        {
            std::set_terminate(&PreviousHandler);
            InstallUncaughtExceptionHandler();
            InstallUncaughtExceptionHandler(); // a second install must not lose the earlier handler
            // Escaping a thread's body leaves no caller to catch it: the terminate handler runs.
            // The message may come from data: the terminal gets its control bytes escaped.
            std::thread([] { throw std::logic_error("bad \x1b[31m\x07state"); }).join();
        },
        ::testing::ExitedWithCode(7), "Uncaught exception: std::logic_error: bad \\\\x1b\\[31m\\\\x07state(.|\n)*previous handler ran");
}

TEST(CrashHandlingDeathTest, UncaughtOutOfMemoryEndsTheProgramWithOneLineAndStatus1)
{
    // Status 1 and not 7 shows that the earlier handler is not run here, and the anchored pattern
    // allows no output besides the one line.
    EXPECT_EXIT(
        {
            std::set_terminate(&PreviousHandler);
            InstallUncaughtExceptionHandler();
            std::thread([] { throw std::bad_alloc(); }).join();
        },
        ::testing::ExitedWithCode(1), "^Out of memory: the engine asked for [^\n]* and got none; the program ends\\.\n$");
}

TEST(CrashHandlingDeathTest, CrashTrapStopsTheMainThreadOnly)
{
    // Which of the two signals a trap instruction raises depends on the processor.
    EXPECT_EXIT(NativeUnhandledExceptionHandler(),
                [](int status) { return WIFSIGNALED(status) && (WTERMSIG(status) == SIGTRAP || WTERMSIG(status) == SIGILL); },
                "");
    bool returned = false;
    // This runs in the test program itself, not in a child: a trap here would end the whole run.
    std::thread other([&] {
        NativeUnhandledExceptionHandler();
        returned = true;
    });
    // The join orders the thread's write before the read below, so a plain bool is enough.
    other.join();
    EXPECT_TRUE(returned);
}
