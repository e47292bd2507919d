#include "Runtime/PlayerLifecycle/HardwareReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Platform/Defaults/YesNoPreferences.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/MD5.h"
#include "Platform/Shell/SystemInfo.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Web/WWW.h"

const char* const kHardwareReportSwitchVariable = "QUARN_SURVEY";
const char* const kHardwareReportHostVariable = "QUARN_SURVEY_HOST";
const char* const kHardwareReportSaltVariable = "QUARN_SURVEY_SALT";

namespace
{
constexpr const char* kHardwareReportDefaultHost = "https://stats.quarnengine.com";
constexpr const char* kHardwareReportPath = "/HWStats.cgi";
// Shared with the service, which accepts only reports hashed with it; 28 ASCII characters.
constexpr const char* kHardwareReportDefaultSalt = "qS7v2LmX9pRt4WcZ8nHb3KfJ6yDa";
constexpr const char* kHardwareReportSentKey = "StatsDone";
constexpr int kHardwareReportPlatform = 8;

WWW* g_HardwareReportRequest = nullptr;

const char* HardwareReportText(const char* text) { return text != nullptr ? text : ""; }

std::string HardwareReportDecimal(long long value) { return std::to_string(value); }

// A host name or an address as a refusal shows it: only where it is made of what a host name or an IPv6
// address in brackets is made of. A name that is percent-encoded, or holds anything else, may be a part
// of the user's that was meant to follow the host.
bool HardwareReportHostNameShowable(const std::string& name)
{
    const char* const kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_";
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        return name.find_first_not_of("0123456789abcdefABCDEF:.", 1) == name.size() - 1;
    return name.find_first_not_of(kNameCharacters) == std::string::npos;
}

// The host and port, without user information, as a refusal shows them: the host where it is showable,
// the port where it is at most five digits (a '-' before them too, as in ":-1"); each else "***".
std::string HardwareReportHostAndPortAsShown(const std::string& hostAndPort)
{
    const size_t nameEnd = hostAndPort.empty() || hostAndPort[0] != '[' ? hostAndPort.find(':') : hostAndPort.find(']');
    if (nameEnd == std::string::npos)
        return HardwareReportHostNameShowable(hostAndPort) ? hostAndPort : "***";
    const size_t portColon = hostAndPort[0] == '[' ? nameEnd + 1 : nameEnd;
    const std::string name = hostAndPort.substr(0, portColon);
    std::string shown = HardwareReportHostNameShowable(name) ? name : "***";
    if (portColon >= hostAndPort.size())
        return shown;
    if (hostAndPort[portColon] != ':')
        return shown + "***";
    const std::string port = hostAndPort.substr(portColon + 1);
    const size_t digits = port.size() - (!port.empty() && port[0] == '-' ? 1 : 0);
    const bool showable = digits <= 5 && port.find_first_not_of("0123456789", port.size() - digits) == std::string::npos;
    return shown + ":" + (showable ? port : "***");
}

// The host setting as a refusal shows it, whatever is wrong with it: its scheme, host and port, as they
// stand, and nothing else the user wrote, since a token or a password may stand in any other part. The
// authority runs from the scheme's ':' and the slashes after it to the first '/', '?' or '#', as the
// request layer reads an address; the user information is all in it before its last '@' (a password
// may hold an '@' of its own) and becomes "***", or "***:***" where it holds a ':' (a password follows
// it; a user name with a percent-encoded ':' shows as "***" too). What follows the authority shows as its
// first character and "***" where it is more than slashes: a path, a path parameter, a query or a
// fragment may hold a token, or repeat the user information. A value whose authority holds no '@' where
// a later part does (a password with a '/' in it ends the authority early) shows as its scheme, slashes
// and "***"; a value that does not start with a scheme, ':' and '/' shows as "***": nothing in it says
// which part is a host. More is hidden than needs to be, never less.
std::string HardwareReportHostAsShown(const std::string& host)
{
    if (host.empty())
        return host;
    const size_t schemeEnd =
        host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
    if (schemeEnd == 0 || schemeEnd == std::string::npos || std::isalpha(static_cast<unsigned char>(host[0])) == 0 ||
        host[schemeEnd] != ':' || schemeEnd + 1 >= host.size() || host[schemeEnd + 1] != '/')
        return "***";
    const size_t authorityStart = std::min(host.find_first_not_of('/', schemeEnd + 1), host.size());
    const size_t authorityEnd = std::min(host.find_first_of("/?#", authorityStart), host.size());
    std::string shown = host.substr(0, authorityStart);
    size_t at = authorityEnd > authorityStart ? host.rfind('@', authorityEnd - 1) : std::string::npos;
    if (at != std::string::npos && at < authorityStart)
        at = std::string::npos;
    if (at == std::string::npos && host.find('@', authorityEnd) != std::string::npos)
        return shown + "***";
    size_t hostStart = authorityStart;
    if (at != std::string::npos)
    {
        shown += host.find(':', authorityStart) < at ? "***:***@" : "***@";
        hostStart = at + 1;
    }
    if (authorityEnd > hostStart)
        shown += HardwareReportHostAndPortAsShown(host.substr(hostStart, authorityEnd - hostStart));
    if (host.find_first_not_of('/', authorityEnd) != std::string::npos)
        shown += host[authorityEnd] + std::string("***");
    else
        shown += host.substr(authorityEnd);
    return shown;
}
} // namespace

bool HardwareReportEnabled()
{
    std::string text;
    if (!EnvironmentSettingText(kHardwareReportSwitchVariable, text))
        return false;
    if (text == "1")
        return true;
    if (text != "0")
        ReportUnusableSetting(kHardwareReportSwitchVariable, text, text.empty() ? "is empty" : "is not 0 or 1",
                              "0 (no hardware report)");
    return false;
}

std::string HardwareReportURL()
{
    std::string host;
    if (!EnvironmentSettingText(kHardwareReportHostVariable, host))
        return std::string(kHardwareReportDefaultHost) + kHardwareReportPath;
    // Read as the request layer reads an address, so that a value passes only where a request could
    // go: a port beyond 65535 or not a number would otherwise be announced, fail unseen and still
    // count as sent. Port 0 parses but reaches nothing. The report's path goes after the value, so a
    // path of the user's would be posted to in its place, and a query or a fragment, even an empty one,
    // would swallow it. A user name and password would go to the service as credentials and be printed
    // in the line that says where the report goes.
    const char* const kNotAnAddress = "is not an http or https address without spaces";
    const char* const kNotAPort = "has a port that is not a number from 1 to 65535";
    const char* const kHasPath = "has a path, but the setting takes only scheme, host and port";
    const char* const kHasQuery = "has a query, but the setting takes only scheme, host and port";
    const char* const kHasFragment = "has a fragment, but the setting takes only scheme, host and port";
    const char* const kHasUser = "carries a user name, but the setting takes only scheme, host and port";
    const char* const kHasUserAndPassword =
        "carries a user name and a password, but the setting takes only scheme, host and port";
    URLParts parts;
    URLRefusal refusal = URLRefusal::kNone;
    const char* problem = nullptr;
    bool readAsHTTP = false;
    if (host.empty())
        problem = "is empty";
    else if (!ParseURL(host, parts, &refusal))
        problem = refusal == URLRefusal::kBadPort ? kNotAPort : kNotAnAddress;
    else if ((parts.scheme != "http" && parts.scheme != "https") || parts.host.empty())
        problem = kNotAnAddress;
    else
        readAsHTTP = true;
    if (readAsHTTP)
    {
        // The request layer folds some parts away ("/." is the path "/", an empty fragment is none), so
        // the path, query and fragment are found in the text itself: the first ':' ends the scheme, the
        // slashes after it lead to the host, and the host and port hold no '/', '?' or '#'.
        const size_t hostStart = host.find_first_not_of('/', host.find(':') + 1);
        const size_t pathStart = std::min(host.find_first_of("/?#", hostStart), host.size());
        const size_t pathEnd = std::min(host.find_first_of("?#", pathStart), host.size());
        if (parts.hasUser || parts.hasPassword)
            problem = parts.hasPassword ? kHasUserAndPassword : kHasUser;
        else if (EffectivePort(parts) == 0)
            problem = kNotAPort;
        else if (host.find_first_not_of('/', pathStart) < pathEnd)
            problem = kHasPath;
        else if (pathEnd < host.size())
            problem = host[pathEnd] == '?' ? kHasQuery : kHasFragment;
    }
    if (problem == nullptr)
    {
        // Only the slashes that end the host are left to take away.
        while (host.back() == '/')
            host.pop_back();
        return host + kHardwareReportPath;
    }
    // A user who named a host meant theirs, mistyped or empty: the report never goes to the built-in one
    // instead. Whatever the reason, the value shows only as its scheme, host and port.
    ReportRefusedSettingShownAs(kHardwareReportHostVariable, host, HardwareReportHostAsShown(host), problem,
                                "no hardware report is sent");
    return std::string();
}

std::string HardwareReportSalt()
{
    std::string salt;
    if (EnvironmentSettingText(kHardwareReportSaltVariable, salt))
    {
        if (!salt.empty())
            return salt;
        // Read at start-up and again as the report is made, and told once. The value is a secret: only
        // an empty one is ever shown.
        ReportUnusableSetting(kHardwareReportSaltVariable, salt, "is empty", "the built-in salt");
    }
    return kHardwareReportDefaultSalt;
}

std::string UrlEscapeFormValue(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    static const char kReserved[] = "@&;:<>=?\"'/\\!#%+";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            escaped += '+';
        else if (byte < 32 || byte > 126 || std::strchr(kReserved, c) != nullptr)
        {
            escaped += '%';
            escaped += kDigits[byte >> 4];
            escaped += kDigits[byte & 15];
        }
        else
            escaped += c;
    }
    return escaped;
}

std::string CutDriverFromVersion(const std::string& version, const std::string& driver)
{
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    std::string cut = version;
    cut.erase(at - 1, driver.size() + 1);
    return cut;
}

int32_t HardwareReportFlags(const GraphicsCaps& caps)
{
    uint32_t flags = (1u << 31) | (1u << 30) | (1u << 11) | (1u << 6);
    if (caps.hasDepthTextures)
        flags |= 1u << 24;
    if (caps.hasNativeShadowMap)
        flags |= 1u << 25;
    return static_cast<int32_t>(flags);
}

std::string HardwareReportHash(const HardwareReportFields& fields, const std::string& salt)
{
    const std::string text = salt + fields.uuid + fields.os + fields.cpu + fields.gfxName + fields.gfxVendor + fields.gfxVersion;
    uint8_t digest[16];
    ComputeMD5(text.data(), text.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : digest)
    {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string BuildHardwareReportBody(const HardwareReportFields& fields, const std::string& salt)
{
    char screen[48];
    std::snprintf(screen, sizeof(screen), "%u x %u", fields.screenWidth, fields.screenHeight);
    // The identifier, model, build and project texts are escaped as well: their usual values have no
    // character that needs it, and a build version such as "1.0 beta" must not break the form.
    std::string body;
    body += "os=" + UrlEscapeFormValue(fields.os);
    body += "&cpu=" + UrlEscapeFormValue(fields.cpu);
    body += "&gfxname=" + UrlEscapeFormValue(fields.gfxName);
    body += "&gfxvendor=" + UrlEscapeFormValue(fields.gfxVendor);
    body += "&gfxversion=" + UrlEscapeFormValue(fields.gfxVersion);
    body += "&gfxdriver=" + UrlEscapeFormValue(fields.gfxDriver);
    body += "&cpucount=" + HardwareReportDecimal(fields.cpuCount);
    body += "&ram=" + HardwareReportDecimal(fields.ramMB);
    body += "&vram=" + HardwareReportDecimal(fields.vramMB);
    body += "&screen=" + UrlEscapeFormValue(screen);
    body += "&platform=" + HardwareReportDecimal(kHardwareReportPlatform);
    body += "&flags=" + HardwareReportDecimal(fields.flags);
    body += "&hash=" + HardwareReportHash(fields, salt);
    body += "&appId=" + UrlEscapeFormValue(fields.appId);
    body += "&uuid=" + UrlEscapeFormValue(fields.uuid);
    body += "&model=" + UrlEscapeFormValue(fields.model);
    body += "&quarn=" + std::string(kQuarnVersionText);
    body += "&build=" + UrlEscapeFormValue(fields.build);
    if (!fields.projectId.empty())
        body += "&projectId=" + UrlEscapeFormValue(fields.projectId);
    return body;
}

HardwareReportFields GatherHardwareReportFields()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    HardwareReportFields fields;
    fields.os = GetOperatingSystemString();
    fields.cpu = GetProcessorType();
    fields.gfxName = caps.rendererString;
    fields.gfxVendor = caps.vendorString;
    fields.gfxVersion = CutDriverFromVersion(caps.versionString, caps.driverVersionString);
    fields.gfxDriver = caps.driverVersionString;
    fields.cpuCount = CPUCount();
    fields.ramMB = PhysicalMemoryMB();
    fields.vramMB = static_cast<int>(caps.videoMemoryMB);
    int width = 0, height = 0;
    if (const auto screenSize = GetPlayerLoopHooks().screenSize)
        screenSize(&width, &height);
    else
        MainScreenPixelSize(&width, &height);
    fields.screenWidth = static_cast<unsigned>(width);
    fields.screenHeight = static_cast<unsigned>(height);
    fields.flags = HardwareReportFlags(caps);
    if (const PlayerSettings* settings = GetPlayerSettings())
    {
        fields.appId = settings->bundleIdentifier;
        fields.projectId = settings->cloudProjectId;
    }
    fields.uuid = HardwareReportText(DeviceUniqueIdentifier());
    fields.model = HardwareReportText(DeviceModel());
    const BuildSettings* build = GetBuildSettings();
    fields.build = build != nullptr ? build->m_Version : "0.0.0";
    return fields;
}

void SendHardwareReport(WWW*& holder)
{
    if (!HardwareReportEnabled() || !IsInteractiveRun())
        return;
    const PlayerSettings* settings = GetPlayerSettings();
    if (settings == nullptr || !settings->GetSubmitAnalytics())
        return;
    if (GetPreferenceBool(kHardwareReportSentKey, false))
        return;
    // Nothing is stored for a host that cannot be used: once it is mended, the report goes.
    const std::string url = HardwareReportURL();
    if (url.empty())
        return;
    SetPreferenceBool(kHardwareReportSentKey, true);

    const std::string body = BuildHardwareReportBody(GatherHardwareReportFields(), HardwareReportSalt());
    const WWWHeaders headers{{"Content-Type", "application/x-www-form-urlencoded"}};
    if (holder != nullptr)
        holder->DropReference();
    // The user turned the report on; the run still says where it goes.
    LogPrintf("Sending the hardware report to %s (QUARN_SURVEY=1)\n", url.c_str());
    holder = CreateWWW(url.c_str(), body.data(), static_cast<int64_t>(body.size()), headers, false, 0, 0, 0);
}

WWW*& GetHardwareReportHolder() { return g_HardwareReportRequest; }

void ReleaseHardwareReport()
{
    if (g_HardwareReportRequest != nullptr)
    {
        g_HardwareReportRequest->DropReference();
        g_HardwareReportRequest = nullptr;
    }
}
