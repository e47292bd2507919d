// Every test executable runs this: ctest hands each test a set of variables (the preferences file
// of the area, the sanitizer options and suppressions), and a setting that silently fails to arrive
// lets tests write the user's real files or hide sanitizer reports; and the program's captured streams
// must stay out of the shared temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "Tests/Support/OpenDescriptors.h"
#include "Tests/Support/SanitizerOptions.h"

namespace
{
const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// How to start a test program by hand with CTest's environment as CTest gives it: the lines that
// `ctest -V -N` prints lose their quotes when pasted into a shell.
constexpr const char kStartByHand[] =
    "to start a test program by hand with CTest's environment, from the checkout: "
    "Tools/test-run.sh <build folder> <test or program> [arguments]";

} // namespace

TEST(TestEnvironment, EveryVariableReachesTheTest)
{
    if (Variable("QUARN_TEST") == nullptr)
        GTEST_SKIP() << "not started by ctest";

    const char* names = Variable("QUARN_TEST_ENVIRONMENT");
    ASSERT_NE(names, nullptr) << "ctest set QUARN_TEST but not the rest of the test environment (QUARN_TEST_ENVIRONMENT); "
                              << kStartByHand;

    std::string_view list(names);
    int count = 0;
    while (!list.empty())
    {
        size_t comma = list.find(',');
        std::string name(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        EXPECT_NE(Variable(name.c_str()), nullptr) << name << " did not reach the test, though QUARN_TEST_ENVIRONMENT names it; "
                                                   << kStartByHand;
        ++count;
    }
    EXPECT_GE(count, 3) << "QUARN_TEST_ENVIRONMENT is " << names << ": expected the names of the variables CTest sets, itself among them";

    // The preferences store of the tests lives in the build folder, never in the user's own.
    const char* prefs = Variable("QUARN_PREFS_PATH");
    ASSERT_NE(prefs, nullptr) << "QUARN_PREFS_PATH did not reach the test; " << kStartByHand;
    EXPECT_EQ(std::filesystem::path(prefs).parent_path().filename(), "test-prefs")
        << "QUARN_PREFS_PATH is " << prefs << ": expected a file in the build folder's test-prefs folder";

    // The suppressions the leak checker is told to read are the project's own file.
    if (const char* lsan = Variable("LSAN_OPTIONS"))
    {
        const std::vector<SanitizerOptionValue> files = SanitizerOptionValues(lsan, "suppressions");
        ASSERT_EQ(files.size(), 1u) << "LSAN_OPTIONS is " << lsan << ": expected one suppressions file, the project's Tests/lsan.supp";
        const SanitizerOptionValue& file = files[0];
        ASSERT_FALSE(file.value.empty()) << "LSAN_OPTIONS is " << lsan << ": expected the path of the suppressions file";
        EXPECT_TRUE(std::filesystem::is_regular_file(file.value))
            << "LSAN_OPTIONS is " << lsan << ": its suppressions file " << file.value << " is not a file";
        // Unquoted, a checkout whose path holds a space, comma or colon would end the value there, and
        // every sanitized program would stop at its start.
        EXPECT_TRUE(file.quoted) << "LSAN_OPTIONS is " << lsan << ": expected the suppressions file's path in double quotes, "
                                 << "suppressions=\"" << file.value << "\", as CTest gives it (a shell drops them from a line "
                                 << "pasted from `ctest -V -N`); " << kStartByHand;
    }
    if (const char* ubsan = Variable("UBSAN_OPTIONS"))
    {
        const std::vector<SanitizerOptionValue> halts = SanitizerOptionValues(ubsan, "halt_on_error");
        EXPECT_TRUE(!halts.empty() && halts.back().value == "1")
            << "UBSAN_OPTIONS is " << ubsan << ": expected halt_on_error=1, so that undefined behaviour fails the test";
    }
}

// GoogleTest captures a stream (a death test's child's standard error among them) in a file it names in
// /tmp, whatever TMPDIR says, and a program ended during the capture would leave the file there; in every
// test program the capture is a file without a name (Tests/Support/StreamCapture.h). Nothing is asserted
// while a stream is captured: a failure's message would go into the capture.
TEST(TestEnvironment, TheFrameworksCapturedStreamsHaveNoName)
{
    const size_t descriptors = OpenDescriptorCount();
    testing::internal::CaptureStdout();
    std::printf("to standard output");
    const std::string outputFile = NameOfFileOn(STDOUT_FILENO);
    const std::string output = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    std::fprintf(stderr, "to standard error");
    const std::string errorFile = NameOfFileOn(STDERR_FILENO);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outputFile, "") << "GoogleTest captured standard output in a named file";
    EXPECT_EQ(output, "to standard output");
    EXPECT_EQ(errorFile, "") << "GoogleTest captured standard error in a named file";
    EXPECT_EQ(error, "to standard error");
    // Its captures' files are closed once read.
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}
