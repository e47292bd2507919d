#pragma once
#include <cstdint>
#include <string>
#include <vector>

class WWW;

// A finished download the asset cache holds: its folder and the names of its files.
struct CachedDownload
{
    std::string folder;
    std::vector<std::string> names;
};

// Whether the current cache holds the download of the URL at the version: its item folder exists,
// is not being written, its "__info" is valid and names this very URL (an item written by another
// host under the same file name is a miss), and every file it names is there.
bool FindCachedDownload(const std::string& url, uint64_t hashLow, uint64_t hashHigh, CachedDownload& found);

// A request answered from the cache, without a transfer: done at once, its stream job listing the
// cached files. The item counts as used now and stays in use while the request lives. Null when
// the cache does not hold the download.
WWW* OpenCachedWWW(const std::string& url, uint64_t hashLow, uint64_t hashHigh);
