// libFuzzer target over the profiles' stored text: the input is a profile's data text as an earlier
// run left it. Each of its lines is read as a property set, and the whole text as the current
// profile's data. Neither may fail other than with a script exception, and what is written back must
// read back to itself: a second read of the written text writes the same text again. The seed corpus
// is Fuzz/corpus/fuzz_pel_profile_text. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/EngineCore.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackend.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertySet.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
using namespace PelLevelManager;

// Keeps nothing: the fuzzer reads texts, it stores none.
class PelFuzzBackend final : public scripting::ScriptObject, public PelProfileBackend
{
public:
    ~PelFuzzBackend() override = default;
    void Initialize() override {}
    std::string LoadProfile(const std::string&) override { return std::string(); }
    void SaveProfile(const std::string&, const std::string&) override {}
    void Flush() override {}
    bool IsAvailable() override { return true; }
};

// Both live until the process ends: the player is not shut down from the exit handlers.
TemporaryFolder* g_PelFuzzFolder = nullptr;
SceneHarness* g_PelFuzzHarness = nullptr;

[[noreturn]] void PelFuzzFail(const char* what, const std::string& detail)
{
    fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

void PelFuzzLine(const std::string& line)
{
    try
    {
        const scripting::Ref<PelPropertySet> set = PelPropertySet::Parse(line);
        if (!set)
            return;
        const std::string written = set->Serialize();
        const scripting::Ref<PelPropertySet> again = PelPropertySet::Parse(written);
        if (!again || again->Serialize() != written)
            PelFuzzFail("a written line does not read back to itself:", written);
    }
    catch (const System::Exception&)
    {
        // A line that does not read: the profile keeps it aside.
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static IsolatedHome home;
    StartEngineCore(*argc, *argv);
    g_PelFuzzFolder = new TemporaryFolder("pelprofilefuzz");
    DefaultsStore::SetStandardPath(g_PelFuzzFolder->Path("prefs.bin"));
    g_PelFuzzHarness = new SceneHarness();
    if (!g_PelFuzzHarness->Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
        PelFuzzFail("the player did not start:", g_PelFuzzHarness->GetError());
    PelLevelProfile::set_backend(scripting::MakeRef<PelFuzzBackend>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int lines = 0; lines < 64 && start <= text.size(); ++lines)
    {
        const size_t end = text.find('\n', start);
        PelFuzzLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    try
    {
        PelLevelProfile::ParseProfileData(text);
        const std::string first = PelLevelProfile::SerializeProfileData();
        PelLevelProfile::ParseProfileData(first);
        const std::string second = PelLevelProfile::SerializeProfileData();
        if (first != second)
            PelFuzzFail("the written profile does not read back to itself:", first + "\n----\n" + second);
    }
    catch (const std::exception& failure)
    {
        PelFuzzFail("reading the profile text failed:", failure.what());
    }
    g_PelFuzzHarness->Log().Clear();
    return 0;
}
