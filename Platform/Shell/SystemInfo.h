#pragma once
#include <string>

// "<system name> <system version>", e.g. "Linux 6.1.0".
std::string GetOperatingSystemString();
// The machine's architecture name from uname (e.g. "x86_64"), or "UNKNOWN".
std::string GetProcessorType();
// Whether vibration is supported: only a phone model can shake.
bool SupportsVibration();

// Installed physical memory in MB: sysconf's page count times page size, else /proc/meminfo's
// MemTotal. A non-zero answer is kept; 0 (both failed or gave odd values) is asked again next time.
int PhysicalMemoryMB();
// The pieces, for a caller (or test) that holds the raw values: 0 for odd or missing values.
int PhysicalMemoryFromPages(long pages, long pageSize);
int PhysicalMemoryFromMeminfo(const std::string& meminfo);
// Replaces the machine's answer (null restores it) and forgets the kept value.
void SetPhysicalMemoryProbe(int (*probe)());

// Hands the URL to the desktop's opener (xdg-open, run without a shell). Only a well-formed absolute
// URL (a scheme, then no spaces or control characters) is handed on; answers whether it was.
bool OpenURLWithSharedApplication(const char* url);
bool IsOpenableURL(const char* url);
// Replaces the desktop's opener (tests); null restores it.
void SetURLOpener(bool (*opener)(const char* url));
