#include "Platform/Shell/DeviceInfo.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include "Platform/Shell/PlatformInfo.h"
#include "Platform/Shell/OwnFileIdentity.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/Log.h"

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

// A file holds an identifier's 36 characters and perhaps a line break or two: a longer one is not read.
constexpr size_t kVendorFileMaxBytes = 64;

// Where the identifier file is made without hard links, a reader may find it before the maker has
// written it: a start of an identifier is read again, every few milliseconds for about a second,
// before it is called damage.
constexpr int kVendorFileRereads = 200;
constexpr useconds_t kVendorFileRereadWait = 5000;

std::atomic<VendorIdentifierLinkFunction> g_VendorLink{nullptr};

std::string NewIdentifier()
{
    uuid_t id;
    uuid_generate(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}

// True for a proper beginning of an identifier's text (the empty text too): what a reader finds while
// the file is being written where it cannot be written beside and linked.
bool IsIdentifierBeginning(const std::string& text)
{
    if (text.size() >= 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
    }
    return true;
}

struct VendorFile
{
    enum State { kIdentifier, kMissing, kBeginning, kDamaged, kUnreadable };
    State state = kMissing;
    std::string text;   // the identifier, for kIdentifier
    std::string reason; // the end of a sentence about the file, for kDamaged and kUnreadable
    int error = 0;      // errno, for kUnreadable
    dev_t device = 0;   // what stood at the path when it was looked at
    ino_t inode = 0;
};

bool SameEntry(const std::string& path, const VendorFile& file)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && info.st_dev == file.device && info.st_ino == file.inode;
}

VendorFile ReadVendorFile(const std::string& path)
{
    VendorFile file;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0)
    {
        file.device = info.st_dev;
        file.inode = info.st_ino;
    }
    std::string bytes;
    const OwnFileResult read = ReadOwnFile(path, kVendorFileMaxBytes, bytes);
    switch (read.outcome)
    {
        case OwnFileRead::kMissing: file.state = VendorFile::kMissing; return file;
        case OwnFileRead::kFailed:
            file.state = VendorFile::kUnreadable;
            file.reason = read.reason;
            file.error = read.error;
            return file;
        case OwnFileRead::kNotAFile:
        case OwnFileRead::kTooLarge:
            file.state = VendorFile::kDamaged;
            file.reason = read.reason;
            return file;
        case OwnFileRead::kRead: break;
    }
    std::string text = bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (IsUuidText(text))
    {
        file.state = VendorFile::kIdentifier;
        file.text = text;
    }
    else if (text.size() == bytes.size() && IsIdentifierBeginning(text))
    {
        file.state = VendorFile::kBeginning;
        file.reason = text.empty() ? "is empty" : "holds only the beginning of an identifier";
    }
    else
    {
        file.state = VendorFile::kDamaged;
        file.reason = "does not hold an identifier";
    }
    return file;
}

// Stores a new identifier at the path unless another process stores one first; either way true when
// the file now stands there, to be read back. False, with the reason, when nothing could be stored.
// The identifier is written whole beside the file and linked into place: a link never replaces a name,
// so the first to link wins and every other reads its identifier. Where the file system has no hard
// links, the name is made in place, and readers meanwhile find it empty or short (and read it again).
bool ClaimVendorFile(const std::string& path, std::string& reason, int& error)
{
    if (!MakeFolders(OwnFileFolder(path)))
    {
        error = errno;
        reason = "its folder could not be made (" + std::string(std::strerror(error)) + ")";
        return false;
    }
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kLinkTarget; // a link to nothing there names where it goes; the link stays
    options.sync = OwnFileSync::kFileAndFolder;
    options.createOnly = true;
    options.mode = 0600;
    options.linkName = g_VendorLink.load();
    const OwnFileWriteResult written = WriteOwnFile(path, NewIdentifier(), options);
    if (written.outcome == OwnFileWrite::kFailed)
    {
        reason = written.reason;
        error = written.error;
        return false;
    }
    return true; // written, or another process's stood there first (kExists): its identifier is the one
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

// An identifier for this run alone, told with the reason none is kept.
std::string IdentifierForThisRun(const std::string& why)
{
    WarningString(why + ", and this run uses an identifier of its own.");
    return NewIdentifier();
}

// The identifier kept in the vendor folder, stored first if there is none. Whatever else stands there
// (a folder, a pipe, a device, a file too large or one that holds no identifier) is damage: set aside,
// told, and a new identifier stored in its place. A file that cannot be read is kept as it is.
std::string LoadOrMakeVendorIdentifier()
{
    const std::string folder = VendorFolder();
    if (folder.empty())
        return IdentifierForThisRun("There is no folder to keep the vendor identifier in");
    const std::string path = folder + "/vendor-identifier";
    const std::string told = "The vendor identifier file '" + path + "' ";
    // A run as root reads, removes and stores in a user's folder as that user, and so only what that
    // user could: never a file of root's that a link of theirs leads to.
    const OwnFileIdentity acting(path);
    if (!acting.Refused().empty())
        return IdentifierForThisRun(told + acting.Refused());
    RemoveStaleOwnTemporaries(path);
    const std::string target = OwnFileSaveTarget(path);
    if (target != path)
        RemoveStaleOwnTemporaries(target);
    int rereads = 0;
    // Each turn reads the file and, unless it holds an identifier, changes what is there; a file that
    // keeps changing under this process ends the turns.
    for (int turn = 0; turn < 8;)
    {
        VendorFile file = ReadVendorFile(path);
        if (file.state == VendorFile::kIdentifier)
            return file.text;
        if (file.state == VendorFile::kBeginning && rereads < kVendorFileRereads)
        {
            ++rereads;
            usleep(kVendorFileRereadWait);
            continue;
        }
        ++turn;
        if (file.state == VendorFile::kUnreadable)
            return IdentifierForThisRun(told + file.reason + acting.DeniedAfterReason(file.error) + "; it is kept as it is");
        if (file.state == VendorFile::kMissing)
        {
            std::string reason;
            int error = 0;
            if (!ClaimVendorFile(path, reason, error))
                return IdentifierForThisRun("The vendor identifier could not be stored in '" + path + "': " + reason + acting.DeniedAfterReason(error));
            continue;
        }
        // Damaged, or a beginning that stayed one: set aside unless another process replaced it meanwhile.
        if (!SameEntry(path, file))
            continue;
        std::string aside;
        if (!SetAsideDamagedFile(path, aside))
        {
            const int error = errno;
            return IdentifierForThisRun(told + file.reason + ", and it could not be moved aside (" + std::strerror(error) + ")" +
                                        acting.DeniedAfterReason(error) + "; it is kept as it is");
        }
        WarningString(told + file.reason + "; moved to '" + aside + "' and a new identifier is stored.");
        rereads = 0;
    }
    return IdentifierForThisRun(told + "kept changing while it was read");
}

// The number that follows a prefix, read as atoi reads it: 0 when there is none.
int NumberAfter(const char* model, size_t prefixLength) { return std::atoi(model + prefixLength); }

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The identifiers the devices of the generation table shipped under: a family and major number, and the
// range of the number after the comma.
struct DeviceInfoKnownModels
{
    const char* prefix;
    int first, last;
};
constexpr DeviceInfoKnownModels kDeviceInfoKnownModels[] = {
    {"iPhone2,", 1, 1}, {"iPhone3,", 1, 3}, {"iPhone4,", 1, 1}, {"iPhone5,", 1, 4}, {"iPhone6,", 1, 2},
    {"iPhone7,", 1, 2}, {"iPod4,", 1, 1},   {"iPod5,", 1, 1},   {"iPad2,", 1, 7},   {"iPad3,", 1, 6},
    {"iPad4,", 1, 9},   {"iPad5,", 3, 4},
};
}

const char* VendorIdentifier() { return g_Vendor.Get(LoadOrMakeVendorIdentifier); }

void SetVendorIdentifierLinkFunction(VendorIdentifierLinkFunction function) { g_VendorLink.store(function); }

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

bool IsKnownDeviceModel(const char* model)
{
    if (model == nullptr)
        return false;
    for (const DeviceInfoKnownModels& known : kDeviceInfoKnownModels)
    {
        if (!StartsWith(model, known.prefix))
            continue;
        // One digit, or several without a leading zero, and nothing after them.
        const char* number = model + std::strlen(known.prefix);
        const size_t digits = std::strspn(number, "0123456789");
        if (digits == 0 || digits > 2 || number[digits] != '\0' || (digits > 1 && number[0] == '0'))
            return false;
        const int n = std::atoi(number);
        return n >= known.first && n <= known.last;
    }
    return false;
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
