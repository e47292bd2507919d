#include "Tests/Support/TestRunLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace
{
std::mutex g_UsersLock;
std::vector<uid_t> g_Users; // of the current test

std::string FirstLine(const char* text)
{
    std::string line = text != nullptr ? text : "";
    line = line.substr(0, line.find('\n'));
    std::replace(line.begin(), line.end(), '\t', ' ');
    return line;
}

// The reason a skipped test gave: the message of its skip, less the framework's own first word.
std::string SkipReason(const ::testing::TestResult& result)
{
    for (int i = 0; i < result.total_part_count(); ++i)
    {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (!part.skipped())
            continue;
        std::string message = part.message() != nullptr ? part.message() : "";
        if (message.rfind("Skipped\n", 0) == 0)
            message.erase(0, std::strlen("Skipped\n"));
        return FirstLine(message.c_str());
    }
    return std::string();
}

class TestRunLogListener : public ::testing::EmptyTestEventListener
{
public:
    TestRunLogListener(std::string path, std::string program) : m_Path(std::move(path)), m_Program(std::move(program)) {}

    void OnTestStart(const ::testing::TestInfo&) override
    {
        const std::lock_guard<std::mutex> hold(g_UsersLock);
        g_Users.clear();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        const ::testing::TestResult& result = *test.result();
        std::string line;
        if (result.Skipped())
            line = "skipped\t" + m_Program + "\t" + name + "\t" + SkipReason(result) + "\n";
        else
        {
            const std::lock_guard<std::mutex> hold(g_UsersLock);
            if (!g_Users.empty())
            {
                std::string uids;
                for (const uid_t uid : g_Users)
                    uids += (uids.empty() ? "" : ",") + std::to_string(uid);
                line = "other-user\t" + m_Program + "\t" + name + "\t" + uids + "\t" + (result.Passed() ? "passed" : "failed") + "\n";
            }
        }
        if (!line.empty())
            Append(line);
    }

private:
    void Append(const std::string& line) const
    {
        const int fd = open(m_Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        ssize_t written;
        while ((written = write(fd, line.data(), line.size())) < 0 && errno == EINTR)
        {
        }
        close(fd);
    }

    std::string m_Path;
    std::string m_Program;
};
} // namespace

void NoteTestRunsAsAnotherUser(uid_t uid)
{
    const std::lock_guard<std::mutex> hold(g_UsersLock);
    if (std::find(g_Users.begin(), g_Users.end(), uid) == g_Users.end())
        g_Users.push_back(uid);
}

void InstallTestRunLog(const std::vector<std::string>& arguments)
{
    const char* path = std::getenv(kTestRunLogVariable);
    if (path == nullptr || *path == '\0' || std::getenv("QUARN_TEST_OWN_PROCESS") != nullptr)
        return;
    for (const std::string& argument : arguments)
        if (argument.rfind("--gtest_internal_run_death_test", 0) == 0)
            return;
    const char* test = std::getenv("QUARN_CTEST_NAME");
    std::string program = test != nullptr && *test != '\0' ? test : (arguments.empty() ? "" : arguments[0]);
    if (test == nullptr || *test == '\0')
        program = program.substr(program.rfind('/') + 1);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestRunLogListener(path, program));
}
