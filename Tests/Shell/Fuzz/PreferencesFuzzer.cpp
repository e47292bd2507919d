// libFuzzer target over the preferences file: the input is the file the defaults store finds at
// start-up. The player's preference calls read every key it holds with each typed read, one value is
// set and the store saved; a second store then reads the saved file back and must find exactly what
// the first one held. A damaged file must be set aside unchanged, never lost. With QUARN_FUZZ_SEEDS
// naming a folder, the store itself first writes valid files there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Runtime/Core/Log.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::unique_ptr<TemporaryFolder> g_PrefsFolder;

void PrefsFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int PrefsFuzzQuiet(int, const char*, va_list) { return 0; }

std::string PrefsFuzzRead(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Removes every file the last run left (the file, set-aside copies, temporaries).
void PrefsFuzzEmptyFolder()
{
    DIR* directory = opendir(g_PrefsFolder->Path().c_str());
    if (directory == nullptr)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(directory))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(directory);
    for (const std::string& name : names)
        unlink(g_PrefsFolder->Path(name).c_str());
}

// The files of the folder whose names start with the prefix, with their bytes.
std::vector<std::string> PrefsFuzzFilesStartingWith(const std::string& prefix)
{
    std::vector<std::string> contents;
    DIR* directory = opendir(g_PrefsFolder->Path().c_str());
    if (directory == nullptr)
        return contents;
    while (dirent* entry = readdir(directory))
        if (std::string(entry->d_name).rfind(prefix, 0) == 0)
            contents.push_back(PrefsFuzzRead(g_PrefsFolder->Path(entry->d_name)));
    closedir(directory);
    return contents;
}

std::map<std::string, DefaultsStore::Value> PrefsFuzzTable(DefaultsStore& store)
{
    std::map<std::string, DefaultsStore::Value> table;
    for (const std::string& key : store.Keys())
    {
        DefaultsStore::Value value;
        if (store.Get(key, value))
            table[key] = value;
    }
    return table;
}

// Valid files, written by the store: every kind of value and type code, and an empty table.
void PrefsFuzzWriteSeeds(const std::string& folder)
{
    const std::string scratch = g_PrefsFolder->Path("seed.bin");
    for (int seed = 0; seed < 3; ++seed)
    {
        {
            DefaultsStore store(scratch);
            if (seed == 1)
            {
                store.SetInteger("Level", 7, 'i');
                store.SetInteger("Coins", -5000000000LL, 'q');
                store.SetInteger("Sound", 1, 'c');
                store.SetFloat("Volume", 0.75f);
                store.SetDouble("Best time", 123.456);
                store.SetString("Player", "Na\xC3\xAFma");
                store.SetString("", "empty key");
            }
            else if (seed == 2)
            {
                store.SetString("PelProfile.Default", "3 level1 Lo bo True Sc in 120\n3 __profile__ Na st Ann\n");
                store.SetInteger("QuarnGraphicsQuality", 2, 'i');
                store.SetFloat("Volume", -0.0f);
            }
            else
                store.SetString("only", "");
            store.Remove("only");
            store.Synchronize();
        }
        const std::string bytes = PrefsFuzzRead(scratch);
        std::ofstream out(folder + "/seed-prefs-" + std::to_string(seed), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    PrefsFuzzEmptyFolder();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A home of its own, as every test program: nothing of the user's is read or written.
    static IsolatedHome home;
    g_PrefsFolder = std::make_unique<TemporaryFolder>("prefsfuzz");
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        PrefsFuzzWriteSeeds(folder);
    SetLogMessageHook(&PrefsFuzzSilent);
    SetPrintHook(&PrefsFuzzQuiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrefsFuzzEmptyFolder();
    const std::string path = g_PrefsFolder->Path("prefs.bin");
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(path, std::ios::binary);
        file.write(input.data(), static_cast<std::streamsize>(input.size()));
    }

    DefaultsStore::SetStandardPath(path);
    DefaultsStore& store = DefaultsStore::Standard();
    if (!store.Load())
        std::abort(); // a file that is there can always be read, damaged or not
    for (const std::string& key : store.Keys())
    {
        PrefsGetInt(key, 1);
        PrefsGetFloat(key, 1.0f);
        PrefsGetString(key, "default");
        DefaultsStore::Value value;
        if (store.Get(key, value) && value.kind == DefaultsStore::Value::kNumber)
        {
            value.IntValue();
            value.FloatValue();
        }
    }
    const std::map<std::string, DefaultsStore::Value> loaded = PrefsFuzzTable(store);
    // Nothing is lost: a file the store reads nothing from (or less than it holds) is set aside as it was.
    if (loaded.empty() && size > 0)
    {
        const std::vector<std::string> aside = PrefsFuzzFilesStartingWith("prefs.bin.corrupt");
        bool kept = false;
        for (const std::string& bytes : aside)
            kept = kept || bytes == input;
        // An empty table read from a valid file is the one case with nothing to keep.
        if (!kept && PrefsFuzzRead(path) != input)
            std::abort();
    }

    PrefsSetInt("fuzz@run", 3);
    if (!PrefsFlush())
        std::abort();
    std::map<std::string, DefaultsStore::Value> expected = PrefsFuzzTable(store);
    DefaultsStore::SetStandardPath(g_PrefsFolder->Path("other.bin"));

    DefaultsStore reread(path);
    if (!reread.Load())
        std::abort();
    const std::map<std::string, DefaultsStore::Value> saved = PrefsFuzzTable(reread);
    if (saved.size() != expected.size())
        std::abort();
    for (const auto& [key, value] : expected)
    {
        auto found = saved.find(key);
        if (found == saved.end() || !found->second.SameAs(value))
            std::abort();
    }
    return 0;
}
