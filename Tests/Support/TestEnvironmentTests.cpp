// Every test executable runs this: ctest hands each test a set of variables (the preferences file
// of the area, the sanitizer options and suppressions), and a setting that silently fails to arrive
// lets tests write the user's real files or hide sanitizer reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace
{
const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// "suppressions=/path:print_suppressions=0" -> "/path"
std::string OptionValue(std::string_view options, std::string_view key)
{
    size_t start = 0;
    while (start <= options.size())
    {
        size_t end = options.find(':', start);
        if (end == std::string_view::npos)
            end = options.size();
        std::string_view option = options.substr(start, end - start);
        if (option.size() > key.size() && option.substr(0, key.size()) == key && option[key.size()] == '=')
            return std::string(option.substr(key.size() + 1));
        start = end + 1;
    }
    return {};
}
} // namespace

TEST(TestEnvironment, EveryVariableReachesTheTest)
{
    if (Variable("QUARN_TEST") == nullptr)
        GTEST_SKIP() << "not started by ctest";

    const char* names = Variable("QUARN_TEST_ENVIRONMENT");
    ASSERT_NE(names, nullptr) << "ctest set QUARN_TEST but not the rest of the test environment";

    std::string_view list(names);
    int count = 0;
    while (!list.empty())
    {
        size_t comma = list.find(',');
        std::string name(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        EXPECT_NE(Variable(name.c_str()), nullptr) << name << " did not reach the test";
        ++count;
    }
    EXPECT_GE(count, 3);

    // The preferences store of the tests lives in the build folder, never in the user's own.
    const char* prefs = Variable("QUARN_PREFS_PATH");
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(std::filesystem::path(prefs).parent_path().filename(), "test-prefs") << prefs;

    // The suppressions the leak checker is told to read are the project's own file.
    if (const char* lsan = Variable("LSAN_OPTIONS"))
    {
        std::string file = OptionValue(lsan, "suppressions");
        ASSERT_FALSE(file.empty()) << lsan;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
    if (const char* ubsan = Variable("UBSAN_OPTIONS"))
        EXPECT_EQ(OptionValue(ubsan, "halt_on_error"), "1") << ubsan;
}
