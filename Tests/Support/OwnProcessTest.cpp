/*
 * Runs one test in a fresh start of this program and replays its outcome in the calling test.
 * InProcessOfItsOwn serves both sides and tells them apart by an environment variable, which also
 * gives the child the number of the pipe's descriptor. The child writes a record when it begins
 * and one for each failure or skip. The parent reads these to the pipe's end, and only then waits
 * for the exit, since a child facing a full pipe would never get there.
 */
#include "Tests/Support/OwnProcessTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Support/ProgramRun.h"

extern char** environ;

namespace
{
// In the child, "<Suite.Test>:<descriptor>": the test it runs, and where it writes what the test met.
constexpr const char* kOwnProcessVariable = "QUARN_TEST_OWN_PROCESS";
// The code the test main ends a run with whose every test skipped (Tests/Support/TestMain.cpp).
constexpr int kAllSkipped = 77;

std::string CurrentTestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

// Each record: its kind ('R' the test began, 'F' a failure, 'S' a skip), the line, the file and the message, each ended by a
// zero byte (gtest's texts are C strings, without one).
void SendResult(int fd, const ::testing::TestPartResult& result)
{
    if (result.type() == ::testing::TestPartResult::kSuccess)
        return;
    std::string record(1, result.skipped() ? 'S' : 'F');
    record += std::to_string(result.line_number()) + '\0';
    record += std::string(result.file_name() != nullptr ? result.file_name() : "") + '\0';
    record += std::string(result.message()) + '\0';
    for (size_t sent = 0; sent < record.size();)
    {
        const ssize_t n = write(fd, record.data() + sent, record.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

class SendsResults : public ::testing::EmptyTestEventListener
{
public:
    explicit SendsResults(int fd) : m_File(fd) {}
    void OnTestPartResult(const ::testing::TestPartResult& result) override { SendResult(m_File, result); }

private:
    int m_File;
};

OwnProcessRun ReadResults(const std::string& all)
{
    OwnProcessRun run;
    size_t at = 0;
    while (at < all.size())
    {
        std::string fields[3];
        const char kind = all[at++];
        // A child that dies while writing leaves its last record cut: the field without a zero
        // byte takes what is left, and the fields after it come out empty.
        for (std::string& field : fields)
        {
            const size_t end = all.find('\0', at);
            field = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? all.size() : end + 1;
        }
        if (kind == 'R')
            run.ran = true;
        else if (kind == 'S')
        {
            run.skipped = true;
            run.skip = fields[2];
        }
        else
            run.failures.push_back({fields[1], std::atoi(fields[0].c_str()), fields[2]});
    }
    return run;
}

void ReportRun(const std::string& test, const OwnProcessRun& run)
{
    for (const OwnProcessFailure& failure : run.failures)
        ADD_FAILURE_AT(failure.file.c_str(), failure.line) << failure.message;
    if (!run.ended.empty())
        ADD_FAILURE() << test << ", run in a process of its own, " << run.ended;
    // GTEST_SKIP returns from this function only, so the caller still has to leave the test's body
    // itself. A failure or an odd end outweighs the skip.
    if (run.skipped && run.failures.empty() && run.ended.empty())
        GTEST_SKIP() << run.skip;
}
} // namespace

OwnProcessRun RunTestInOwnProcess(const std::string& test, bool passOutputThrough)
{
    OwnProcessRun run;
    std::string self = ThisTestProgram();
    int results[2];
    if (self.empty() || pipe2(results, O_CLOEXEC) != 0)
    {
        run.ended = std::string("could not be started (") + std::strerror(errno) + ")";
        return run;
    }
    // Made before the fork: the child of a threaded process only changes a descriptor and starts the program.
    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* const arguments[] = {self.data(), filter.data(), disabled.data(), nullptr};
    const std::string marker = std::string(kOwnProcessVariable) + "=";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string text = *variable;
        // The run's own report file would be written over by the child's.
        if (text.rfind(marker, 0) != 0 && text.rfind("GTEST_OUTPUT=", 0) != 0)
            variables.push_back(text);
    }
    // The fork keeps descriptor numbers, so the parent's number holds in the child too:
    // "Suite.Test:7" when the write end is 7. An inherited marker was dropped above, so getenv
    // finds just this one.
    variables.push_back(marker + test + ":" + std::to_string(results[1]));
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    // Puts what this program has printed so far ahead of the child's output, which goes straight
    // to the same descriptors.
    std::fflush(stdout);
    std::fflush(stderr);
    const int quiet = passOutputThrough ? -1 : open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = fork();
    if (child == 0)
    {
        // Only the child's copy of the write end outlives the exec; in the parent it stays closed
        // on exec, so a program started by another thread does not hold the pipe open.
        fcntl(results[1], F_SETFD, 0);
        if (quiet >= 0)
        {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execve(self.c_str(), arguments, environment.data());
        _exit(127);
    }
    // With this copy left open, the read below would never see the pipe's end.
    close(results[1]);
    if (quiet >= 0)
        close(quiet);
    std::string all;
    char buffer[4096];
    for (ssize_t n = 0; child > 0 && (n = read(results[0], buffer, sizeof(buffer))) != 0;)
    {
        if (n > 0)
            all.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(results[0]);
    if (child < 0)
    {
        run.ended = std::string("could not be started (") + std::strerror(errno) + ")";
        return run;
    }
    int status = 0;
    pid_t got = -1;
    while ((got = waitpid(child, &status, 0)) < 0 && errno == EINTR)
    {
    }
    run = ReadResults(all);
    // The missing start record is looked at first: a failed execve exits with 127 and is told as a
    // test that never began. After that, status 1 with a recorded failure, or 77 with a recorded
    // skip, leaves ended empty, while status 1 without a failure is reported.
    if (got == child && WIFEXITED(status) && !run.ran)
        run.ended = "never began it (is it in this program?)";
    else if (got != child)
        run.ended = "could not be waited for";
    else if (WIFSIGNALED(status))
        run.ended = std::string("was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && !(WEXITSTATUS(status) == kAllSkipped && run.skipped) &&
             run.failures.empty())
        run.ended = "ended with status " + std::to_string(WEXITSTATUS(status)) + " and no failure";
    return run;
}

bool InProcessOfItsOwn()
{
    const std::string test = CurrentTestName();
    const char* told = std::getenv(kOwnProcessVariable);
    // The colon ends the name, so that the marker of Suite.TestMore does not pass for that of
    // Suite.Test.
    const std::string prefix = test + ":";
    if (told != nullptr && std::string(told).rfind(prefix, 0) == 0)
    {
        const int fd = std::atoi(told + prefix.size());
        // Five bytes are sent without the literal's own terminator: the kind R, the line "0" with
        // its zero byte, and two empty fields.
        const char began[] = "R0\0\0\0";
        if (write(fd, began, sizeof(began) - 1) != static_cast<ssize_t>(sizeof(began) - 1))
            ADD_FAILURE() << "the test's process cannot tell the program that started it what the test meets";
        // What the test met before this point (its fixture's set-up), then all that follows.
        const ::testing::TestResult* so = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = 0; i < so->total_part_count(); ++i)
            SendResult(fd, so->GetTestPartResult(i));
        ::testing::UnitTest::GetInstance()->listeners().Append(new SendsResults(fd));
        return true;
    }
    ReportRun(test, RunTestInOwnProcess(test));
    return false;
}
