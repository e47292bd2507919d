/*
 * Decodes the header and the directory of a web stream from bytes in memory, and makes the folder
 * that its files go into. Both parsers walk the bytes with one bounded cursor whose reads fail
 * once the range runs out, so they can run on a partial download and start again from the first
 * byte on a longer one. The header parser answers with a result code, the directory parser fills a
 * FileStream, and the folder step takes its first choice of name from that stream.
 */
#include "Runtime/Web/WebStreamFormat.h"

#include <cstring>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Web/FileStream.h"

namespace
{
// A forward reader over [at, end) that never reads past end.
struct WebStreamCursor
{
    const uint8_t* at;
    const uint8_t* end;

    size_t Left() const { return static_cast<size_t>(end - at); }
    // Takes four bytes, the highest first: 00 00 01 02 gives 258. With fewer than four left it
    // fails and changes neither the value nor the position.
    bool ReadU32(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        value = (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
        at += 4;
        return true;
    }
    bool ReadText(std::string& text)
    {
        const void* nul = std::memchr(at, 0, Left());
        if (nul == nullptr)
            return false;
        // The text stops before the zero byte and the cursor goes on after it, so an empty text
        // still uses up one byte.
        const auto* stop = static_cast<const uint8_t*>(nul);
        text.assign(reinterpret_cast<const char*>(at), reinterpret_cast<const char*>(stop));
        at = stop + 1;
        return true;
    }
};

const char* const kWebStreamDirectoryError = "Invalid Quarn Web File (Can't read Directory).";
} // namespace

int ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    header = WebStreamHeader();
    if (begin == nullptr || end == nullptr || end < begin)
        return kWebStreamHeaderNeedsMoreData;
    WebStreamCursor cursor{begin, end};

    std::string signature;
    if (!cursor.ReadText(signature))
        return kWebStreamHeaderNeedsMoreData;
    if (signature == "QuarnWeb")
        header.compressed = true;
    else if (signature != "QuarnRaw")
        return kWebStreamHeaderInvalid;

    if (!cursor.ReadU32(header.streamVersion))
        return kWebStreamHeaderNeedsMoreData;
    if (!cursor.ReadText(header.versionText1) || !cursor.ReadText(header.versionText2))
        return kWebStreamHeaderNeedsMoreData;
    if (!cursor.ReadU32(header.reservedValue) || !cursor.ReadU32(header.headerSize))
        return kWebStreamHeaderNeedsMoreData;
    // headerSize counts from the signature, so it is compared with the whole range and not with
    // what the cursor has left.
    if (header.headerSize > static_cast<size_t>(end - begin))
        return kWebStreamHeaderNeedsMoreData;

    uint32_t levelCount = 0;
    if (!cursor.ReadU32(header.levelsRequired) || !cursor.ReadU32(levelCount))
        return kWebStreamHeaderNeedsMoreData;
    if (header.levelsRequired > levelCount)
        return kWebStreamHeaderInvalid;
    // The table is checked against the bytes before anything is sized by the count.
    if (cursor.Left() / 8 < levelCount)
        return kWebStreamHeaderNeedsMoreData;
    // A level takes 8 bytes: with 20 left the division gives 2, and a count of 3 waits for more
    // data. Past that check the reads in the loop cannot fail, so their results are not tested.
    header.levels.resize(levelCount);
    for (WebStreamLevel& level : header.levels)
    {
        cursor.ReadU32(level.compressedEnd);
        cursor.ReadU32(level.uncompressedEnd);
    }

    if (header.streamVersion < 2)
    {
        header.completeSize = 0;
        header.complete = true;
        return kWebStreamHeaderValid;
    }
    if (!cursor.ReadU32(header.completeSize))
        return kWebStreamHeaderNeedsMoreData;
    if (header.streamVersion >= 3)
    {
        uint32_t further = 0;
        if (!cursor.ReadU32(further))
            return kWebStreamHeaderNeedsMoreData;
    }
    header.complete = true;
    return kWebStreamHeaderValid;
}

bool ParseWebStreamDirectory(FileStream& stream, const uint8_t* begin, size_t length)
{
    Mutex::AutoLock lock(stream.GetMutex());
    stream.GetFiles().clear();
    WebStreamCursor cursor{begin, begin + (begin != nullptr ? length : 0)};
    uint32_t count = 0;
    bool ok = cursor.ReadU32(count);
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        std::string name;
        uint32_t offset = 0, size = 0;
        ok = cursor.ReadText(name) && cursor.ReadU32(offset) && cursor.ReadU32(size);
        // The unpacked payload is limited to 4 GiB - 1, and no file may reach past it.
        ok = ok && uint64_t(offset) + uint64_t(size) <= 0xFFFFFFFFull;
        // AddFile is given the end and not the size: offset 100 and size 20 are passed as 100 and
        // 120. The sums are made in 64 bits, so 0xFFFFFFF0 plus 0x10 is refused above instead of
        // wrapping to 0.
        if (ok)
            stream.AddFile(NormalizeRelativePath(name), offset, uint64_t(offset) + uint64_t(size));
    }
    if (!ok)
    {
        // Entries added before the failing one go too, so a failed parse leaves no partial list
        // behind.
        stream.GetFiles().clear();
        stream.SetError(kWebStreamDirectoryError);
    }
    return ok;
}

namespace
{
bool IsFreeWebStreamFolder(const std::string& path)
{
    // The folder is made only when nothing has the path yet, so true means that this call created
    // it.
    return !FileExists(path) && !DirectoryExists(path) && CreateDirectory(path);
}
} // namespace

std::string CreateWebStreamFolder(const std::string& root, const FileStream& stream)
{
    const auto& files = stream.GetFiles();
    if (!files.empty())
    {
        const std::string& name = files.front().name;
        const std::string last = LastPathComponent(name);
        if (last.find("CAB-") != std::string::npos || last.find("BuildPlayer-") != std::string::npos ||
            last.find("CustomAssetBundle-") != std::string::npos)
        {
            std::string candidate = root + name;
            if (IsFreeWebStreamFolder(candidate))
                return candidate;
        }
    }
    for (int n = 1; n <= 9999; ++n)
    {
        std::string candidate = JoinPath(root, "QuarnWebStream-" + std::to_string(n));
        if (IsFreeWebStreamFolder(candidate))
            return candidate;
    }
    return std::string();
}
