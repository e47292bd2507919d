#pragma once
#include <cstdint>
#include <string>
#include <vector>

class FileStream;

// The layout of a web stream: a header, then a payload (raw, or one LZMA stream) that unpacks into
// a directory followed by the bytes of each file. All integers are big-endian unsigned 32-bit.

struct WebStreamLevel
{
    uint32_t compressedEnd = 0;   // not interpreted by the reader
    uint32_t uncompressedEnd = 0; // unpacked payload bytes needed for levels 0 to this one
};

struct WebStreamHeader
{
    bool compressed = false; // "QuarnWeb"; "QuarnRaw" is stored as it is
    uint32_t streamVersion = 0;
    std::string versionText1;
    std::string versionText2;
    uint32_t reservedValue = 0;
    uint32_t headerSize = 0; // first signature byte to first payload byte
    uint32_t levelsRequired = 0;
    std::vector<WebStreamLevel> levels;
    uint32_t completeSize = 0; // the whole file; 0 before stream version 2
    bool complete = false;
};

enum WebStreamHeaderResult
{
    kWebStreamHeaderValid = 0,
    kWebStreamHeaderNeedsMoreData = 1,
    kWebStreamHeaderInvalid = 2, // not a web stream
};

// Parses the header from scratch over [begin, end); may be called again on a longer range.
int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

// Reads the directory at the start of the unpacked payload gathered so far and adds each file to the
// stream (under its lock), after removing the files it held. False, with the stream's error text
// set, when the directory is not complete within the bytes or an entry reaches past 4 GiB; a caller
// with only a prefix of the payload treats that as "not yet".
bool ParseWebStreamDirectory(FileStream& stream, const uint8_t* begin, size_t length);

// Picks and creates the folder that receives a stream's files under the root ("mem:/" or a cache
// folder): the first file's own name when it is an asset-bundle name, else the first free
// "QuarnWebStream-<n>" for n from 1 to 9999. Empty when no folder could be made.
std::string CreateWebStreamFolder(const std::string& root, const FileStream& stream);
