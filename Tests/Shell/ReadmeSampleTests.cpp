// The README's sample run against a real run of the player: every line of the sample that does not
// depend on the machine must be what the player prints, in the same order, and the run may print no
// such line that the sample lacks. Tools/readme-sample.sh writes the sample anew from a run, the same
// way this test starts the player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

namespace
{
const char* const kSampleBegin = "<!-- sample run: Tools/readme-sample.sh writes it from a real run -->";
const char* const kSampleEnd = "<!-- end of the sample run -->";

// The graphics driver's lines, the context's extensions, whether the machine has a sound device or
// a shader cache folder, and how many lighting workers its processors get (the processors the player
// may run on; each worker's line starts with a space) are the machine's.
bool DependsOnTheMachine(const std::string& line)
{
    static const char* const kPrefixes[] = {"Renderer:", "Vendor:", "Version:", "GLES:", " ", "OPENGL LOG: Creating OpenGL ES ",
                                            "No sound output device was found", "Failed to create "};
    for (const char* prefix : kPrefixes)
        if (line.rfind(prefix, 0) == 0)
            return true;
    static const std::string kWorkersBegin = "Setting up ";
    static const std::string kWorkersEnd = " worker threads for Enlighten.";
    return line.size() > kWorkersBegin.size() + kWorkersEnd.size() && line.rfind(kWorkersBegin, 0) == 0 &&
           line.compare(line.size() - kWorkersEnd.size(), kWorkersEnd.size(), kWorkersEnd) == 0;
}

// The lines to compare: the settings line up to its folders, which are the machine's. The context's
// extensions are one long text printed in pieces, up to the device's first line.
std::vector<std::string> MachineIndependentLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    bool extensions = false;
    for (const std::string& line : lines)
    {
        if (line.rfind("OPENGL LOG:", 0) == 0)
            extensions = false;
        else if (line.rfind(" GL_", 0) == 0)
            extensions = true;
        if (extensions || DependsOnTheMachine(line))
            continue;
        kept.push_back(line.rfind("Screen ", 0) == 0 ? line.substr(0, line.find("; bundle ")) : line);
    }
    return kept;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The lines inside the fence between the README's sample markers; empty when the markers are missing.
std::vector<std::string> ReadmeSampleLines(const std::string& readme)
{
    const std::vector<std::string> lines = SplitLines(readme);
    std::vector<std::string> sample;
    bool inside = false;
    for (const std::string& line : lines)
    {
        if (line == kSampleBegin)
            inside = true;
        else if (line == kSampleEnd)
            return sample;
        else if (inside && line != "```")
            sample.push_back(line);
    }
    return {};
}

// Where the two lists part, as a text for the failure; empty when they agree.
std::string FirstDifference(const std::vector<std::string>& sample, const std::vector<std::string>& run)
{
    for (size_t i = 0; i < sample.size() || i < run.size(); ++i)
    {
        const std::string inSample = i < sample.size() ? sample[i] : "(the sample ends)";
        const std::string inRun = i < run.size() ? run[i] : "(the run ends)";
        if (inSample != inRun)
            return "line " + std::to_string(i + 1) + " of the compared lines\n  README: " + inSample + "\n  run:    " + inRun;
    }
    return std::string();
}

// The player as Tools/readme-sample.sh runs it: offscreen, a fresh home folder, no QUARN_* settings,
// British English.
std::vector<std::string> SampleRunEnvironment(const std::string& home)
{
    std::vector<std::string> environment = {"HOME=" + home, "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY",
                                            "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                            "LANG=en_GB.UTF-8"};
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry = *variable;
        if (entry.rfind("QUARN_", 0) == 0)
            environment.push_back(entry.substr(0, entry.find('=')));
    }
#ifdef QUARN_SANITIZER
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (options != nullptr && *options != '\0' ? std::string(options) + ":" : "") +
                          "detect_leaks=0");
#endif
    return environment;
}
} // namespace

TEST(ReadmeSample, TheSampleRunHoldsTheLinesARunPrints)
{
    std::ifstream file(QUARN_README_PATH);
    ASSERT_TRUE(file) << QUARN_README_PATH;
    std::stringstream readme;
    readme << file.rdbuf();
    const std::vector<std::string> sample = MachineIndependentLines(ReadmeSampleLines(readme.str()));
    ASSERT_FALSE(sample.empty()) << "README.md has no sample run between its markers";

    TemporaryFolder home("readme-sample");
    const ProgramResult run = RunProgram(QUARN_PLAYER_PROGRAM, {}, SampleRunEnvironment(home.Path()));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> printed = MachineIndependentLines(SplitLines(run.output));
    EXPECT_EQ(FirstDifference(sample, printed), "")
        << "README.md's sample run is not what the player prints; after checking the run's output, write it "
           "anew with Tools/readme-sample.sh " QUARN_BUILD_FOLDER "\n"
        << run.output;

    // The comparison sees a count: the same sample with one count changed no longer agrees.
    std::vector<std::string> changed = sample;
    for (std::string& line : changed)
        if (line.rfind("Registered ", 0) == 0)
            line.replace(0, line.find(' ', 11), "Registered " + std::to_string(std::atoi(line.c_str() + 11) + 1));
    EXPECT_NE(changed, sample) << "the sample has no \"Registered ...\" line";
    EXPECT_NE(FirstDifference(changed, printed), "");
}
