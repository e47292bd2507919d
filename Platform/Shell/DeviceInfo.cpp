#include "Platform/Shell/DeviceInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <uuid/uuid.h>

#include "Platform/Shell/PlatformInfo.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/WholeFile.h"

namespace
{
// Every text handed out stays valid for the process, including those of replaced settings.
std::deque<std::string> g_Texts;

const char* Keep(const std::string& text)
{
    g_Texts.push_back(text);
    return g_Texts.back().c_str();
}

// One cached text answer; a null answer is asked again, and a change of settings starts over.
struct CachedText
{
    const char* value = nullptr;
    unsigned generation = 0;

    template <typename Source>
    const char* Get(Source source)
    {
        unsigned current = GetShellSettingsGeneration();
        if (generation != current)
        {
            value = nullptr;
            generation = current;
        }
        if (value == nullptr)
        {
            std::string text = source();
            if (!text.empty())
                value = Keep(text);
        }
        return value;
    }
};

CachedText g_Vendor, g_Unique, g_Name, g_SystemName, g_SystemVersion, g_Model, g_Language;
int g_TargetResolutionSetting = 0;

bool IsUuidText(const std::string& text)
{
    uuid_t parsed;
    return text.size() == 36 && uuid_parse(text.c_str(), parsed) == 0;
}

// The identifier file's text; empty when it cannot be read, or is longer than an identifier with a
// line break or two could be.
std::string ReadFileText(const std::string& path)
{
    std::string text;
    ReadOwnFile(path, 64, text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Written whole to a temporary file and renamed, so that a reader never sees half an identifier.
bool WriteFileAtomically(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool good = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    good = close(fd) == 0 && good;
    if (good && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

// The folder that holds the application folders of every application of this vendor.
std::string VendorFolder()
{
    std::string app = ApplicationDataFolder();
    size_t slash = app.find_last_of('/');
    if (app.empty() || slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : app.substr(0, slash);
}

std::string LoadOrMakeVendorIdentifier()
{
    std::string folder = VendorFolder();
    std::string path = folder.empty() ? std::string() : folder + "/vendor-identifier";
    if (!path.empty())
    {
        std::string stored = ReadFileText(path);
        if (IsUuidText(stored))
            return stored;
    }
    uuid_t id;
    uuid_generate(id);
    char text[37];
    uuid_unparse_upper(id, text);
    // When the file cannot be written the identifier still holds for this run.
    if (!path.empty() && MakeFolders(folder))
        WriteFileAtomically(path, text);
    return text;
}

// The number that follows a prefix, read as atoi reads it: 0 when there is none.
int NumberAfter(const char* model, size_t prefixLength) { return std::atoi(model + prefixLength); }

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }
}

const char* VendorIdentifier() { return g_Vendor.Get(LoadOrMakeVendorIdentifier); }

const char* DeviceUniqueIdentifier()
{
    return g_Unique.Get([] {
        const char* vendor = VendorIdentifier();
        return vendor != nullptr ? std::string(vendor) : std::string();
    });
}

const char* DeviceName() { return g_Name.Get([] { return GetDeviceIdentity().deviceName; }); }
const char* SystemName() { return g_SystemName.Get([] { return GetDeviceIdentity().systemName; }); }
const char* SystemVersion() { return g_SystemVersion.Get([] { return GetDeviceIdentity().systemVersion; }); }
const char* DeviceModel() { return g_Model.Get([] { return GetDeviceIdentity().model; }); }
const char* PreferredLanguage() { return g_Language.Get([] { return GetDeviceIdentity().language; }); }

int CPUCount() { return ProcessorCount(); }

int DeviceGenerationForModel(const char* model)
{
    if (model == nullptr)
        return 0;
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return NumberAfter(model, 8) > 2 ? 17 : 13;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    if (StartsWith(model, "iPhone7,2"))
        return 21;
    if (StartsWith(model, "iPhone7,1"))
        return 22;
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPad2,"))
        return NumberAfter(model, 6) > 4 ? 15 : 10;
    if (StartsWith(model, "iPad3,"))
        return NumberAfter(model, 6) > 3 ? 16 : 12;
    if (StartsWith(model, "iPad4,"))
    {
        int n = NumberAfter(model, 6);
        return n >= 7 ? 23 : n >= 4 ? 20 : 19;
    }
    if (StartsWith(model, "iPad5,") && NumberAfter(model, 6) >= 3)
        return 24;
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

float ScreenDpiForGeneration(int generation)
{
    switch (generation)
    {
        case 3:
        case 15: return 163.0f;
        case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23:
        case 10001:
        case 10003: return 326.0f;
        case 10: return 132.0f;
        case 12: case 16: case 19: case 24:
        case 10002: return 264.0f;
        case 22: return 401.0f;
        default: return -1.0f;
    }
}

int DeviceGenerationFromModel()
{
    static int cached = 0;
    static unsigned generation = 0;
    if (generation != GetShellSettingsGeneration())
    {
        cached = 0;
        generation = GetShellSettingsGeneration();
    }
    if (cached == 0)
        cached = DeviceGenerationForModel(DeviceModel());
    return cached;
}

float ScreenDpiForDevice()
{
    static float cached = -1.0f;
    static unsigned generation = 0;
    if (generation != GetShellSettingsGeneration())
    {
        cached = -1.0f;
        generation = GetShellSettingsGeneration();
    }
    if (cached < 0.0f)
    {
        float setting = GetDeviceIdentity().dpi;
        cached = setting > 0.0f ? setting : ScreenDpiForGeneration(DeviceGenerationFromModel());
    }
    return cached;
}

void ComputeTargetResolution(int setting, int generation, int screenWidth, int screenHeight, int* outWidth,
                             int* outHeight)
{
    double factor = 1.0;
    switch (setting)
    {
        case 3: factor = generation == 8 ? 0.6 : 0.75; break;
        case 4: factor = generation == 8 ? 0.8 : 1.0; break;
        case 5: *outWidth = 320; *outHeight = 480; return;
        case 6: *outWidth = 640; *outHeight = 960; return;
        case 7: *outWidth = 768; *outHeight = 1024; return;
        default: break;
    }
    *outWidth = static_cast<int>(static_cast<double>(screenWidth) * factor);
    *outHeight = static_cast<int>(static_cast<double>(screenHeight) * factor);
}

void MainScreenPixelSize(int* outWidth, int* outHeight)
{
    const ScreenSettings& screen = GetScreenSettings();
    *outWidth = static_cast<int>(static_cast<double>(screen.width) * screen.scale);
    *outHeight = static_cast<int>(static_cast<double>(screen.height) * screen.scale);
}

void TargetResolution(int* outWidth, int* outHeight)
{
    int width = 0, height = 0;
    MainScreenPixelSize(&width, &height);
    ComputeTargetResolution(g_TargetResolutionSetting, DeviceGenerationFromModel(), width, height, outWidth, outHeight);
}

void SetTargetResolutionSetting(int setting) { g_TargetResolutionSetting = setting; }
int GetTargetResolutionSetting() { return g_TargetResolutionSetting; }

const char* const* FallbackFontNames()
{
    static const char* const names[] = {"Hiragino Kaku Gothic ProN", ".Hiragino Kaku Gothic Interface", "Heiti TC",
                                        ".Sukhumvit Set UI", "AppleGothic", ".LastResort", nullptr};
    return names;
}
