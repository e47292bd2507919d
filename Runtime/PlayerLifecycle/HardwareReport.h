#pragma once
#include <cstdint>
#include <string>

class WWW;
struct GraphicsCaps;

// The hardware report: once per installation, after the graphics device is ready, the player posts a
// short description of the device and its graphics hardware as a URL-encoded form to the statistics
// service. The preference "StatsDone" ("yes") records that it was sent; nothing reads the answer.
// It leaves the machine only when the user turned it on. Main thread.

// Settings from the environment. QUARN_SURVEY is 1 to send the report, 0 (the default) to send
// nothing. QUARN_SURVEY_HOST is where the service lives ("http://" or "https://", a host and an
// optional port from 1 to 65535, read as the request layer reads an address); the report goes to its
// "/HWStats.cgi", and to the built-in host's only while the variable is unset. QUARN_SURVEY_SALT is
// the text the report's hash mixes in; it must match the service's and is never printed.
extern const char* const kHardwareReportSwitchVariable;
extern const char* const kHardwareReportHostVariable;
extern const char* const kHardwareReportSaltVariable;
// True only when QUARN_SURVEY is 1; any other value is reported and means off.
bool HardwareReportEnabled();
// Empty when QUARN_SURVEY_HOST is set but cannot be used, an empty value included: that is told, showing
// of the value only its scheme, host and port, and no report is sent.
std::string HardwareReportURL();
std::string HardwareReportSalt();

// The values the report carries, before any encoding.
struct HardwareReportFields
{
    std::string os, cpu, gfxName, gfxVendor, gfxVersion, gfxDriver;
    int cpuCount = 0;
    int ramMB = 0;
    int vramMB = 0;
    unsigned screenWidth = 0, screenHeight = 0;
    int32_t flags = 0;
    std::string appId, uuid, model, build, projectId;
};

// A form value byte by byte: a space becomes "+"; control bytes, bytes above 126 and the characters
// @&;:<>=?"'/\!#%+ become "%xx" (lower-case hex); every other byte is kept.
std::string UrlEscapeFormValue(const std::string& text);
// The version text without the driver text and the character before it, when the driver text starts
// at position 2 or later; otherwise the version text unchanged.
std::string CutDriverFromVersion(const std::string& version, const std::string& driver);
// Bits 31, 30, 11 and 6 always; bit 24 with native depth textures, bit 25 with native shadow maps.
int32_t HardwareReportFlags(const GraphicsCaps& caps);
// 32 lower-case hex digits: MD5 of salt, identifier, system, processor, renderer, vendor and the cut
// version, joined without separators.
std::string HardwareReportHash(const HardwareReportFields& fields, const std::string& salt);
// The form body, keys in the service's order; "&projectId=" only with a project identifier.
std::string BuildHardwareReportBody(const HardwareReportFields& fields, const std::string& salt);
// What this device and the loaded settings answer, with the version already cut.
HardwareReportFields GatherHardwareReportFields();

// Sends the report unless the user has not turned it on (QUARN_SURVEY), the run is not interactive,
// the player settings say not to submit analytics (or are missing), "StatsDone" is already "yes", or
// QUARN_SURVEY_HOST cannot be used (then "StatsDone" is left as it is).
// "StatsDone" is stored before the request is made, so a report that fails is not tried again. The
// request is kept in the holder (a request already there is dropped first); a line says where it goes.
void SendHardwareReport(WWW*& holder);
// The player's holder: filled at start-up, emptied at shutdown.
WWW*& GetHardwareReportHolder();
// Drops the held request, if any, and empties the holder.
void ReleaseHardwareReport();

