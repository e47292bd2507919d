#pragma once

// The device's answers about itself. Text answers are UTF-8 copies kept for the life of the process.
// A query whose source yields nothing answers null and is asked again next time; other answers are
// kept until the shell's settings change (ShellSettings.h). Main thread only.

// A UUID text, the same on every run and for every player started at once: kept in the file
// "vendor-identifier" in the folder above the application folder. Anything else there (a folder, a
// pipe, a device, a file too large or one that holds no identifier) is set aside as
// "vendor-identifier.corrupt" (then ".corrupt.1", ...), told, and a new identifier stored; a file that
// cannot be read is told and kept, and the run uses an identifier of its own. A run as root reads and
// stores it, in another user's folder, as that user (OwnFileIdentity.h): what that user may not read or
// make is told so, and the run uses an identifier of its own.
const char* VendorIdentifier();
// The call that puts the stored identifier's file in place (link(2)); tests put one of a file system
// without hard links in its place. Null restores link(2).
using VendorIdentifierLinkFunction = int (*)(const char* existing, const char* name);
void SetVendorIdentifierLinkFunction(VendorIdentifierLinkFunction function);
const char* DeviceUniqueIdentifier(); // the vendor identifier, kept in a cache of its own
const char* DeviceName();
const char* SystemName();
const char* SystemVersion();
const char* DeviceModel();            // e.g. "iPhone6,1"
int CPUCount();
const char* PreferredLanguage();      // e.g. "en-GB"; null when none is known

// Generation code of the device model; 0 for an unknown family (not cached).
int DeviceGenerationFromModel();
// Screen density in dots per inch from the generation; -1 when unknown (not cached).
float ScreenDpiForDevice();

// The generation code for one model identifier, and the density for one generation code.
int DeviceGenerationForModel(const char* model);
float ScreenDpiForGeneration(int generation);
// Whether the identifier names a device this player knows, one that shipped under it in a generation of
// its own ("iPhone6,1"); a name that only begins like one ("iPhone99,1", "iPhone6,9") is not known,
// though its family gives it a generation code.
bool IsKnownDeviceModel(const char* model);

// Rendering size the build asks for: the player's "targetResolution" setting applied to the main
// screen's size in pixels.
void TargetResolution(int* outWidth, int* outHeight);
void ComputeTargetResolution(int setting, int generation, int screenWidth, int screenHeight, int* outWidth,
                             int* outHeight);
// The player setting TargetResolution reads (0 until the build's settings set it).
void SetTargetResolutionSetting(int setting);
int GetTargetResolutionSetting();
// The main screen's size in pixels: the window's size in points times its scale.
void MainScreenPixelSize(int* outWidth, int* outHeight);

// System fonts to fall back on, in order; the list ends with a null entry.
const char* const* FallbackFontNames();
