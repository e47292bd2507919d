#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileRef.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/Internal/CacherFileAccess.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/RecentClassAnswers.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeReader.h"

namespace
{
constexpr int32_t kScriptBehaviourClassID = 114;
constexpr int32_t kHeaderSize = 20;
constexpr uint32_t kAllHideFlags = 0x3F;

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// The path IDs first, first + 1, ... of a table numbered in turn, as a random-access range: a vector
// appends them in one pass, without clearing its new elements first. Counted in unsigned 64 bits, so
// that nothing overflows at the end of the range.
class NumberedPathIDs
{
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = int64_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const int64_t*;
    using reference = int64_t;

    NumberedPathIDs(int64_t first, size_t index) : m_First(uint64_t(first)), m_Index(index) {}
    int64_t operator*() const { return int64_t(m_First + m_Index); }
    int64_t operator[](difference_type offset) const { return int64_t(m_First + m_Index + uint64_t(offset)); }
    NumberedPathIDs& operator++() { return *this += 1; }
    NumberedPathIDs& operator--() { return *this -= 1; }
    NumberedPathIDs operator++(int)
    {
        NumberedPathIDs before = *this;
        ++*this;
        return before;
    }
    NumberedPathIDs operator--(int)
    {
        NumberedPathIDs before = *this;
        --*this;
        return before;
    }
    NumberedPathIDs& operator+=(difference_type offset)
    {
        m_Index += size_t(offset);
        return *this;
    }
    NumberedPathIDs& operator-=(difference_type offset)
    {
        m_Index -= size_t(offset);
        return *this;
    }
    NumberedPathIDs operator+(difference_type offset) const
    {
        NumberedPathIDs moved = *this;
        return moved += offset;
    }
    NumberedPathIDs operator-(difference_type offset) const
    {
        NumberedPathIDs moved = *this;
        return moved -= offset;
    }
    difference_type operator-(const NumberedPathIDs& other) const { return difference_type(m_Index - other.m_Index); }
    bool operator==(const NumberedPathIDs& other) const { return m_Index == other.m_Index; }
    bool operator!=(const NumberedPathIDs& other) const { return m_Index != other.m_Index; }
    bool operator<(const NumberedPathIDs& other) const { return m_Index < other.m_Index; }

private:
    uint64_t m_First;
    size_t m_Index;
};
}

std::string SerializedFileOpenFailure(const std::string& path, uint32_t options, std::vector<std::string>* externals, bool quiet)
{
    // A file that is not there, not a file, or not to be opened by this user is told as the file layer
    // tells it; only one that opens is read, so that nothing of it reads as damage.
    const FileReadFailure unopened = FileOpenFailure(ToCacherAbsolutePath(path));
    if (!unopened.reason.empty())
        return unopened.reason;
    SerializedFile* file = new SerializedFile();
    file->SetQuietOpen(quiet);
    const int result = file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, options, 0, -1);
    std::string failure = result == SerializedFile::kOpenOk ? std::string() : file->GetOpenFailure();
    if (result != SerializedFile::kOpenOk && failure.empty())
        failure = "cannot be read as a serialized file";
    if (failure.empty() && externals != nullptr)
        for (const ExternalFileReference& external : file->GetExternals())
            externals->push_back(external.path);
    file->Release();
    return failure;
}

SerializedTypeRecord::SerializedTypeRecord() = default;
SerializedTypeRecord::~SerializedTypeRecord() = default;
SerializedTypeRecord::SerializedTypeRecord(SerializedTypeRecord&&) noexcept = default;
SerializedTypeRecord& SerializedTypeRecord::operator=(SerializedTypeRecord&&) noexcept = default;

// Reads the metadata in memory; every read is checked against its end.
struct SerializedFile::MetadataReader
{
    const uint8_t* begin;
    const uint8_t* cursor;
    const uint8_t* end;
    bool swap;

    size_t Remaining() const { return size_t(end - cursor); }

    template<class T>
    bool Read(T& value)
    {
        if (Remaining() < sizeof(T))
            return false;
        std::memcpy(&value, cursor, sizeof(T));
        cursor += sizeof(T);
        if (swap)
            value = SwapBytes(value);
        return true;
    }
    bool ReadBytes(void* destination, size_t size)
    {
        if (Remaining() < size)
            return false;
        std::memcpy(destination, cursor, size);
        cursor += size;
        return true;
    }
    // Four 32-bit words, each byte-reversed separately in a big-endian file.
    bool ReadWords(uint32_t (&words)[4])
    {
        for (uint32_t& word : words)
        {
            if (!Read(word))
                return false;
        }
        return true;
    }
    // Up to the NUL, or to the end of the metadata when there is none.
    void ReadCString(std::string& text)
    {
        if (Remaining() == 0)
            return text.clear();
        const void* nul = std::memchr(cursor, '\0', Remaining());
        const uint8_t* stop = nul != nullptr ? static_cast<const uint8_t*>(nul) : end;
        text.assign(reinterpret_cast<const char*>(cursor), size_t(stop - cursor));
        cursor = nul != nullptr ? stop + 1 : end;
    }
    // Pads to a multiple of 4 counted from the metadata start.
    bool Align4()
    {
        size_t offset = size_t(cursor - begin);
        size_t padding = (4 - offset % 4) % 4;
        if (Remaining() < padding)
            return false;
        cursor += padding;
        return true;
    }
    // A stored count is accepted only when count records of the smallest size fit in what is left.
    bool ReadCount(int32_t& count, size_t minimumRecordSize)
    {
        return Read(count) && count >= 0 && uint64_t(count) * minimumRecordSize <= Remaining();
    }
};

SerializedFile::SerializedFile() = default;

SerializedFile::~SerializedFile()
{
    for (ResourceImage*& image : m_ResourceImages)
    {
        delete image;
        image = nullptr;
    }
}

void SerializedFile::Release()
{
    if (m_ReferenceCount.fetch_sub(1) == 1)
        delete this;
}

std::string SerializedFile::GetPathName() const { return m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string(); }

int SerializedFile::Open(const std::string& path, ResourceImage* resourceImages[kResourceImageCount],
                         int32_t cacheBlockSize, uint32_t options, uint32_t streamOffset, int64_t streamSize,
                         bool wholeReadsFollow)
{
    return OpenFromCacher(std::make_unique<FileCacherRead>(path, cacheBlockSize), resourceImages, options, streamOffset,
                          streamSize, wholeReadsFollow);
}

int SerializedFile::OpenFromCacher(std::unique_ptr<CacheReaderBase> cacher, ResourceImage* resourceImages[kResourceImageCount],
                                   uint32_t options, uint32_t streamOffset, int64_t streamSize, bool wholeReadsFollow)
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = resourceImages != nullptr ? resourceImages[i] : nullptr;
    m_Cacher = std::move(cacher);
    m_Options = options | kTransferFromSerializedFile;
    m_StreamOffset = streamOffset;
    int64_t length = m_Cacher->GetFileLength();
    int64_t available = std::max<int64_t>(length - int64_t(streamOffset), 0);
    int64_t size = streamSize < 0 ? available : std::min(streamSize, available);
    m_StreamSize = uint32_t(std::min<int64_t>(size, UINT32_MAX));
    m_OpenFailure.clear();
    const int result = ReadHeader(wholeReadsFollow);
    if (result != kOpenOk && m_WholeReadAhead)
    {
        m_WholeReadAhead = false;
        m_Cacher->ReleaseWholeStream();
    }
    return result;
}

int SerializedFile::FailOpen(std::string reason, int result)
{
    m_OpenFailure = std::move(reason);
    return result;
}

void SerializedFile::ReportOpenError(const std::string& message) const
{
    if (!m_QuietOpen)
        ErrorString(message);
}

int SerializedFile::ReadHeader(bool wholeReadsFollow)
{
    if (m_StreamSize < kHeaderSize)
        return FailOpen(FormatToString("is truncated: %u bytes, fewer than the %d of a header", m_StreamSize, kHeaderSize));
    uint8_t header[kHeaderSize];
    if (!m_Cacher->DirectRead(header, m_StreamOffset, kHeaderSize))
        return FailOpen("cannot be read");
    uint32_t metadataSize = ReadBigEndian32(header);
    m_FileSize = ReadBigEndian32(header + 4);
    m_FormatVersion = ReadBigEndian32(header + 8);
    uint32_t dataOffset = ReadBigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFFu || m_FormatVersion == 1)
        return FailOpen(FormatToString("has a wrong header: format version %u, metadata size %u", m_FormatVersion, metadataSize));
    if (m_FormatVersion > kNewestFormatVersion)
        return FailOpen(m_FormatVersion <= kHighestFormatVersion
                            ? FormatToString("has a wrong header: format version %u, newer than this reader's %u", m_FormatVersion,
                                             kNewestFormatVersion)
                            : FormatToString("has a damaged header: it gives format version %u, which no build writes", m_FormatVersion),
                        kOpenNewerVersion);

    uint64_t metadataStart = 0;
    uint64_t metadataLength = 0;
    if (m_FormatVersion < 9)
    {
        if (m_StreamSize < m_FileSize)
            return FailOpen(FormatToString("is truncated: %u bytes where its header gives %u", m_StreamSize, m_FileSize));
        if (metadataSize == 0 || metadataSize > m_FileSize)
            return FailOpen(FormatToString("has a wrong header: %u bytes of metadata in a file of %u bytes", metadataSize, m_FileSize));
        uint32_t endiannessAt = m_FileSize - metadataSize;
        if (!m_Cacher->DirectRead(&m_Endianness, int64_t(m_StreamOffset) + endiannessAt, 1))
            return FailOpen("cannot be read");
        metadataStart = uint64_t(endiannessAt) + 1;
        metadataLength = metadataSize - 1;
        m_DataOffset = 0;
        m_ObjectLimit = endiannessAt;
    }
    else
    {
        // The metadata must lie inside the file before anything is allocated for it.
        if (m_StreamSize < m_FileSize)
            return FailOpen(FormatToString("is truncated: %u bytes where its header gives %u", m_StreamSize, m_FileSize));
        if (m_FileSize < dataOffset || uint64_t(kHeaderSize) + metadataSize > m_FileSize)
            return FailOpen(FormatToString("has a wrong header: %u bytes of metadata and data from byte %u in a file of %u bytes",
                                           metadataSize, dataOffset, m_FileSize));
        m_Endianness = header[16];
        metadataStart = kHeaderSize;
        metadataLength = metadataSize;
        m_DataOffset = dataOffset;
        m_ObjectLimit = m_FileSize;
    }
    if (m_Endianness > 1)
        return FailOpen(FormatToString("has a wrong header: byte order %u", m_Endianness));

    const size_t metadataBytes = static_cast<size_t>(metadataLength);
    const int64_t metadataAt = int64_t(m_StreamOffset + metadataStart);
    // Before whole reads the metadata is read where the whole stream will be held, and parsed there.
    // When the stream cannot be held it is read on its own, as always; that read reports what fails.
    const uint8_t* metadata = nullptr;
    if (wholeReadsFollow && metadataBytes != 0)
    {
        if (const uint8_t* ahead = m_Cacher->ReadAheadOfWholeStream(kWholeReadLimit, metadataAt + int64_t(metadataBytes)))
        {
            m_WholeReadAhead = true;
            metadata = ahead + metadataAt;
        }
    }
    // Filled by the read before anything looks at it: not cleared first.
    std::unique_ptr<uint8_t[]> ownMetadata;
    if (metadata == nullptr)
    {
        ownMetadata = std::make_unique_for_overwrite<uint8_t[]>(metadataBytes);
        metadata = ownMetadata.get();
        if (metadataBytes != 0 && !m_Cacher->DirectRead(ownMetadata.get(), metadataAt, metadataBytes))
            return FailOpen("cannot be read");
    }
    if (!ParseMetadata(metadata, metadata + metadataBytes, m_Endianness == 1))
        return FailOpen(m_OpenFailure.empty() ? std::string("has damaged metadata: its tables run past their end") : m_OpenFailure);
    if (m_FormatVersion <= 10 && !ExtractScriptReferences())
        return FailOpen("has damaged script references");
    PatchLegacyClassIDs();
    return kOpenOk;
}

bool SerializedFile::ReadTypeRecords(MetadataReader& in)
{
    uint32_t version = m_FormatVersion;
    int32_t typeCount = 0;
    if (version >= 13)
    {
        if (!in.Read(m_TypeTreesPresent) || !in.ReadCount(typeCount, 4 + 16))
            return false;
        for (int32_t i = 0; i < typeCount; ++i)
        {
            int32_t classID = 0;
            SerializedTypeRecord record;
            if (!in.Read(classID) || (classID < 0 && !in.ReadBytes(record.scriptID, 16)) || !in.ReadBytes(record.typeHash, 16))
                return false;
            if (m_TypeTreesPresent)
            {
                record.tree = std::make_unique<TypeTree>();
                if (!TypeTree::Read(*record.tree, in.cursor, in.end, int(version), in.swap, !m_QuietOpen))
                    return false;
            }
            m_Types[classID] = std::move(record);
        }
        return true;
    }

    // Older files store a tree with every type; a type count above 0 means trees are present.
    if (!in.ReadCount(typeCount, 4 + 8))
        return false;
    m_TypeTreesPresent = typeCount > 0 ? 1 : 0;
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t classID = 0;
        if (!in.Read(classID))
            return false;
        SerializedTypeRecord record;
        record.tree = std::make_unique<TypeTree>();
        if (!TypeTree::Read(*record.tree, in.cursor, in.end, int(version), in.swap, !m_QuietOpen))
            return false;
        m_Types[classID] = std::move(record);
    }
    return true;
}

bool SerializedFile::ReadObjectTable(MetadataReader& in)
{
    uint32_t version = m_FormatVersion;
    size_t entrySize = version >= 14 ? 8 + 16 + (version >= 15 ? 1 : 0) : 4 + 16;
    int32_t objectCount = 0;
    if (!in.ReadCount(objectCount, entrySize))
    {
        m_OpenFailure = FormatToString("has an object table out of range: %d objects listed in %zu bytes of metadata", objectCount,
                                       in.Remaining());
        return false;
    }
    // The byte order and the entry layout are fixed for the whole table, so each has its own loop
    // without a test per field.
    if (in.swap)
        return version >= 15   ? ReadObjectEntries<true, true, true>(in, objectCount)
               : version >= 14 ? ReadObjectEntries<true, true, false>(in, objectCount)
                               : ReadObjectEntries<true, false, false>(in, objectCount);
    return version >= 15   ? ReadObjectEntries<false, true, true>(in, objectCount)
           : version >= 14 ? ReadObjectEntries<false, true, false>(in, objectCount)
                           : ReadObjectEntries<false, false, false>(in, objectCount);
}

template<bool kSwap, bool kWidePathIDs, bool kStripped>
bool SerializedFile::ReadObjectEntries(MetadataReader& in, int32_t objectCount)
{
    constexpr size_t kPathIDSize = kWidePathIDs ? 8 : 4;
    constexpr size_t kEntrySize = kPathIDSize + 16 + (kStripped ? 1 : 0);
    // Entries of the wide layout start at multiples of 4 from the metadata start. After the first
    // one's padding each is followed by the same padding, so that the entries lie at a fixed stride.
    constexpr size_t kStride = kWidePathIDs ? (kEntrySize + 3) / 4 * 4 : kEntrySize;
    auto field = [](auto& value, const uint8_t* from) {
        std::memcpy(&value, from, sizeof(value));
        if constexpr (kSwap)
            value = SwapBytes(value);
    };
    auto pathIDAt = [&field](const uint8_t* at) {
        if constexpr (kWidePathIDs)
        {
            int64_t pathID = 0;
            field(pathID, at);
            return pathID;
        }
        else
        {
            int32_t narrow = 0;
            field(narrow, at);
            return int64_t(narrow);
        }
    };
    const size_t count = size_t(objectCount);
    const size_t firstPadding = kWidePathIDs ? (size_t(0) - size_t(in.cursor - in.begin)) % 4 : 0;
    const uint8_t* const first = in.cursor + firstPadding;
    // The entries that lie inside the metadata, bounds-checked here at once. The first one past them
    // fails the read when the loop gets there, after every entry before it has been checked, so that
    // an earlier entry's failure is still the one reported.
    const size_t remaining = in.Remaining();
    const size_t fitting =
        remaining >= firstPadding + kEntrySize ? std::min(count, (remaining - firstPadding - kEntrySize) / kStride + 1) : 0;
    // Read into locals: the stores into the entries could otherwise make them be read again each time.
    // The wide layout is of versions that store script indexes.
    const bool scriptIndexes = kWidePathIDs || m_FormatVersion >= 11;
    const uint32_t dataOffset = m_DataOffset;
    // An object ends inside the object limit when its end counted from the data offset lies inside
    // what is left of the limit after the offset (below 0 when the offset were past it).
    const int64_t limitFromData = int64_t(m_ObjectLimit) - int64_t(m_DataOffset);
    // The entries that fit are written in full below: resize leaves them unwritten (ObjectTableAllocator).
    m_Objects.resize(count);
    SerializedObjectInfo* const entries = m_Objects.data();
    // A bit per class ID modulo 64: PatchLegacyClassIDs is left out when no class it changes can be in
    // the table.
    uint64_t classBits = 0;
    // The two classes last met: the table stores its objects in runs of a few classes, and only a
    // class other than these is looked for among the listed ones. Class IDs are 16 bits: never -1.
    int32_t recentClasses[2] = {-1, -1};
    m_ListedClassCount = 0;
    // Whether the path IDs follow one another by 1; the first entry is expected as it is.
    bool numberedInTurn = true;
    uint64_t expected = fitting != 0 ? uint64_t(pathIDAt(first)) : 0;
    m_FirstPathID = int64_t(expected);
    size_t i = 0;
    // Keeps the entries before the one that failed.
    auto fail = [&] {
        in.cursor = i == 0 ? in.cursor : first + (i - 1) * kStride + kEntrySize;
        m_Objects.resize(i);
        m_ObjectCount = i;
        return false;
    };
    for (; i < fitting; ++i)
    {
        const uint8_t* const at = first + i * kStride;
        const int64_t pathID = pathIDAt(at);
        const uint8_t* const fields = at + kPathIDSize;
        uint32_t byteStart = 0;
        uint32_t byteSize = 0;
        uint16_t classID = 0;
        SerializedObjectInfo& info = entries[i];
        field(byteStart, fields);
        field(byteSize, fields + 4);
        field(info.typeID, fields + 8);
        field(classID, fields + 12);
        if (scriptIndexes)
            field(info.scriptTypeIndex, fields + 14);
        else
            info.scriptTypeIndex = -1;
        info.classID = classID;
        if constexpr (kStripped)
            field(info.stripped, fields + 16);
        else
            info.stripped = 0;
        // A class is one of the two last met only after it has passed here once: its bit is set then.
        if (int32_t(classID) != recentClasses[0] && int32_t(classID) != recentClasses[1])
        {
            classBits |= uint64_t(1) << (classID % 64);
            NoteListedClass(classID);
            recentClasses[1] = recentClasses[0];
            recentClasses[0] = classID;
        }

        // The object limit is at most UINT32_MAX: an end inside it is a start inside it too.
        if (int64_t(uint64_t(byteStart) + byteSize) > limitFromData)
        {
            const uint64_t start = uint64_t(byteStart) + m_DataOffset;
            m_OpenFailure = FormatToString("has an object table out of range: object %lld takes bytes %llu to %llu of a file of %u bytes",
                                           static_cast<long long>(pathID), static_cast<unsigned long long>(start),
                                           static_cast<unsigned long long>(start + byteSize), m_ObjectLimit);
            return fail();
        }
        info.byteStart = byteStart + dataOffset;
        info.byteSize = byteSize;
        if (uint64_t(pathID) != expected)
        {
            // Objects are found by binary search: a table out of order would list objects that can
            // never be found.
            if (pathID <= int64_t(expected - 1))
            {
                ReportOpenError(FormatToString("The object table of '%s' is not in ascending path ID order. The file is damaged.",
                                               EscapeStoredText(GetPathName()).c_str()));
                m_OpenFailure = "has an object table out of order";
                return fail();
            }
            numberedInTurn = false;
        }
        expected = uint64_t(pathID) + 1;
    }
    if (fitting < count)
        return fail();
    m_ObjectCount = count;
    if (count != 0)
        in.cursor = first + (count - 1) * kStride + kEntrySize;
    // A table not numbered in turn keeps its path IDs, read again from their fixed places.
    if (!numberedInTurn)
    {
        m_PathIDs.resize(count);
        for (size_t k = 0; k < count; ++k)
            m_PathIDs[k] = pathIDAt(first + k * kStride);
    }
    constexpr uint64_t kPatchedClassBits = uint64_t(1) << (kScriptBehaviourClassID % 64) | uint64_t(1) << (241 % 64) |
                                           uint64_t(1) << (243 % 64) | uint64_t(1) << (245 % 64) | uint64_t(1) << (1012 % 64);
    m_PatchableClassIDs = (classBits & kPatchedClassBits) != 0;
    if (m_PatchableClassIDs)
        m_ListedClassCount = -1;
    return true;
}

void SerializedFile::NoteListedClass(int32_t classID)
{
    if (m_ListedClassCount < 0 || std::find(m_ListedClasses, m_ListedClasses + m_ListedClassCount, classID) !=
                                      m_ListedClasses + m_ListedClassCount)
        return;
    if (m_ListedClassCount == kListedClassLimit)
        m_ListedClassCount = -1;
    else
        m_ListedClasses[m_ListedClassCount++] = classID;
}

bool SerializedFile::ParseMetadata(const uint8_t* begin, const uint8_t* end, bool swap)
{
    MetadataReader in{begin, begin, end, swap};
    uint32_t version = m_FormatVersion;
    if (version >= 7)
        in.ReadCString(m_EngineVersion);
    if (version >= 8)
    {
        if (!in.Read(m_BuildTarget))
            return false;
        if (m_BuildTarget != kSupportedBuildTarget)
        {
            // The report below names whatever value is stored; the reason tells a target some build
            // writes from damage.
            m_OpenFailure = IsBuildTarget(m_BuildTarget)
                                ? FormatToString("was made for another build target (%d)", m_BuildTarget)
                                : FormatToString("has a damaged header: it gives build target %d, which no build writes", m_BuildTarget);
            ReportOpenError(FormatToString("The file can not be loaded because it was created for another build target that is not "
                                           "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                                           "target platform that it is used by.\nFile's Build target is: %d\n",
                                           m_BuildTarget));
            return false;
        }
    }
    if (!ReadTypeRecords(in))
        return false;
    if (version >= 7 && version <= 13)
    {
        uint32_t skipped = 0;
        if (!in.Read(skipped))
            return false;
    }
    if (!ReadObjectTable(in))
        return false;

    if (version >= 11)
    {
        int32_t scriptCount = 0;
        if (!in.ReadCount(scriptCount, version >= 14 ? 12 : 8))
            return false;
        m_ScriptTypes.resize(size_t(scriptCount));
        for (LocalIdentifier& script : m_ScriptTypes)
        {
            if (!in.Read(script.fileID))
                return false;
            if (version >= 14)
            {
                if (!in.Align4() || !in.Read(script.pathID))
                    return false;
            }
            else
            {
                int32_t narrow = 0;
                if (!in.Read(narrow))
                    return false;
                script.pathID = narrow;
            }
        }
    }

    int32_t externalCount = 0;
    if (!in.ReadCount(externalCount, version >= 5 ? 16 + 4 + 1 : 1))
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        ExternalFileReference reference;
        if (version >= 5)
        {
            std::string dropped;
            if (version >= 6)
                in.ReadCString(dropped);
            if (!in.ReadWords(reference.guid) || !in.Read(reference.type))
                return false;
        }
        in.ReadCString(reference.path);
        m_Externals.push_back(std::move(reference));
    }
    if (version >= 5)
    {
        std::string dropped;
        in.ReadCString(dropped);
    }

    // Without trees the objects can only be read with the running layout, which only this engine
    // version writes; with trees they are read by name whatever wrote them.
    if (!m_Objects.empty() && !m_TypeTreesPresent && !(m_Options & kTransferBuiltinResourceFile))
    {
        size_t newline = m_EngineVersion.find('\n');
        bool matches = newline != std::string::npos ? m_EngineVersion.substr(newline + 1) == "2"
                                                    : m_EngineVersion == kExpectedEngineVersion;
        if (!matches)
        {
            ReportOpenError(FormatToString("Invalid serialized file version. File: \"%s\". Expected version: 5.1.2p3. Actual version: %s.",
                                           EscapeStoredText(GetPathName()).c_str(), EscapeStoredText(m_EngineVersion).c_str()));
            m_OpenFailure = "was written by another engine version (" + EscapeStoredText(m_EngineVersion) + ")";
            return false;
        }
    }
    return true;
}

bool SerializedFile::ExtractScriptReferences()
{
    for (SerializedObjectInfo& info : m_Objects)
    {
        if (info.classID != kScriptBehaviourClassID)
            continue;
        auto type = m_Types.find(info.typeID);
        if (type == m_Types.end() || type->second.tree == nullptr)
        {
            ReportOpenError("Script extraction failure");
            return false;
        }
        // Offset of "m_Script" from the sizes of the fields stored before it.
        TypeTreeIterator root = type->second.tree->Root();
        int64_t offset = 0;
        bool found = false;
        for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (std::strcmp(child.NameString(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            const TypeTreeNode& node = child.Node();
            if (node.m_ByteSize == -1)
                break;
            offset += node.m_ByteSize;
            if (node.m_MetaFlag & kAlignBytesFlag)
                offset = (offset + 3) & ~int64_t(3);
        }
        if (!found || offset + 8 > int64_t(info.byteSize))
        {
            ReportOpenError("Script extraction failure");
            return false;
        }
        // The path ID is 32 bits in the files that wrote it so; a reference whose stored "m_PathID"
        // has 8 bytes is read whole, so the value is right in either byte order.
        TypeTreeIterator scriptNode = FindChildByPath(root, "m_Script.m_PathID");
        bool widePathID = !scriptNode.IsNull() && scriptNode.Node().m_ByteSize == 8;
        uint8_t pair[12] = {};
        size_t pairSize = widePathID ? 12 : 8;
        if (offset + int64_t(pairSize) > int64_t(info.byteSize) ||
            !m_Cacher->DirectRead(pair, int64_t(m_StreamOffset) + info.byteStart + offset, pairSize))
        {
            ReportOpenError("Script extraction failure");
            return false;
        }
        bool swap = m_Endianness == 1;
        LocalIdentifier script;
        std::memcpy(&script.fileID, pair, 4);
        script.fileID = swap ? SwapBytes(script.fileID) : script.fileID;
        if (widePathID)
        {
            std::memcpy(&script.pathID, pair + 4, 8);
            script.pathID = swap ? SwapBytes(script.pathID) : script.pathID;
        }
        else
        {
            int32_t narrow = 0;
            std::memcpy(&narrow, pair + 4, 4);
            script.pathID = swap ? SwapBytes(narrow) : narrow;
        }
        auto existing = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), script);
        if (existing == m_ScriptTypes.end())
            existing = m_ScriptTypes.insert(m_ScriptTypes.end(), script);
        info.scriptTypeIndex = int16_t(existing - m_ScriptTypes.begin());
    }
    return true;
}

bool SerializedFile::IsBuiltinScriptReference(const LocalIdentifier& script) const
{
    if (script.fileID <= 0 || script.pathID != 12000 || size_t(script.fileID) > m_Externals.size())
        return false;
    const ExternalFileReference& external = m_Externals[size_t(script.fileID - 1)];
    bool builtinGuid = external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0;
    return builtinGuid || external.path == kDefaultResourcesPath;
}

void SerializedFile::PatchLegacyClassIDs()
{
    if (!m_PatchableClassIDs)
        return;
    for (SerializedObjectInfo& info : m_Objects)
    {
        switch (info.classID)
        {
        case kScriptBehaviourClassID:
            if (info.scriptTypeIndex >= 0 && size_t(info.scriptTypeIndex) < m_ScriptTypes.size() &&
                IsBuiltinScriptReference(m_ScriptTypes[size_t(info.scriptTypeIndex)]))
            {
                info.classID = 218;
                info.scriptTypeIndex = -1;
            }
            break;
        case 241: info.classID = 240; break;
        case 243: info.classID = 273; break;
        case 245: info.classID = 272; break;
        case 1012: info.classID = 1011; break;
        default: break;
        }
    }
}

const SerializedObjectInfo* SerializedFile::SearchObject(int64_t pathID) const
{
    auto found = std::lower_bound(m_PathIDs.begin(), m_PathIDs.end(), pathID);
    return found != m_PathIDs.end() && *found == pathID ? &m_Objects[size_t(found - m_PathIDs.begin())] : nullptr;
}

int32_t SerializedFile::GetClassID(int64_t pathID) const
{
    const SerializedObjectInfo* info = FindObject(pathID);
    return info != nullptr ? info->classID : -1;
}

void SerializedFile::GetAllFileIDs(std::vector<int64_t>& pathIDs) const
{
    PersistentObjectModel* model = GetPersistentObjectModel();
    if (model == nullptr)
        return;
    // The class registry is asked once per class of a run of objects, not once per object.
    RecentClassAnswers<bool> producible;
    auto canProduce = [&](int32_t classID) {
        return producible.Get(classID, [model](int32_t id) { return model->CanProduceClass(id); });
    };
    // Most files hold only classes that can be produced: the table's path IDs are then all listed. The
    // table's classes are known from its reading when they are few; otherwise it is gone through, the
    // two classes last met passed over without a call.
    bool all = true;
    if (m_ListedClassCount >= 0)
    {
        for (int k = 0; k < m_ListedClassCount && all; ++k)
            all = canProduce(m_ListedClasses[k]);
    }
    else
    {
        int32_t met[2] = {-1, -1};
        for (const SerializedObjectInfo& info : m_Objects)
        {
            const int32_t classID = info.classID;
            if (classID == met[0] || classID == met[1])
                continue;
            if (!canProduce(classID))
            {
                all = false;
                break;
            }
            met[1] = met[0];
            met[0] = classID;
        }
    }
    if (all)
    {
        if (!m_PathIDs.empty())
            pathIDs.insert(pathIDs.end(), m_PathIDs.begin(), m_PathIDs.end());
        else
            pathIDs.insert(pathIDs.end(), NumberedPathIDs(m_FirstPathID, 0), NumberedPathIDs(m_FirstPathID, m_Objects.size()));
        return;
    }
    pathIDs.reserve(pathIDs.size() + m_Objects.size());
    const int64_t* const stored = m_PathIDs.empty() ? nullptr : m_PathIDs.data();
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (canProduce(m_Objects[i].classID))
            pathIDs.push_back(stored != nullptr ? stored[i] : m_FirstPathID + int64_t(i));
}

bool SerializedFile::GetObjectInfo(int64_t pathID, int32_t& classID, LocalIdentifier& scriptReference, MemoryLabel& label) const
{
    const SerializedObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return false;
    GetObjectInfo(*info, classID, scriptReference, label);
    return true;
}

SerializedTypeRecord& SerializedFile::RecordForTypeOutsideTable(int32_t typeID)
{
    if (typeID >= 0 && typeID < kDirectTypeIDs)
    {
        SerializedTypeRecord& record = m_Types[typeID];
        if (m_RecordsByTypeID.size() <= size_t(typeID))
            m_RecordsByTypeID.resize(size_t(typeID) + 1, nullptr);
        m_RecordsByTypeID[size_t(typeID)] = &record;
        return record;
    }
    for (int i = 0; i < kRecentTypeCount; ++i)
        if (m_RecentTypeRecords[i] != nullptr && m_RecentTypeIDs[i] == typeID)
            return *m_RecentTypeRecords[i];
    SerializedTypeRecord& record = m_Types[typeID];
    m_RecentTypeIDs[m_NextRecentType] = typeID;
    m_RecentTypeRecords[m_NextRecentType] = &record;
    m_NextRecentType = (m_NextRecentType + 1) % kRecentTypeCount;
    return record;
}

void SerializedFile::BeginWholeReads()
{
    if (m_WholeReads || m_Cacher == nullptr)
        return;
    // A hold takes over the bytes the open read ahead of it.
    const bool readAhead = m_WholeReadAhead;
    m_WholeReadAhead = false;
    if (!m_Cacher->HoldWholeStream(kWholeReadLimit))
    {
        if (readAhead)
            m_Cacher->ReleaseWholeStream();
        return;
    }
    // Block 0 is the whole stream: locked once here for every read until the end.
    if (!m_Cacher->LockCacheBlock(0, &m_WholeBegin, &m_WholeEnd))
    {
        m_Cacher->UnlockCacheBlock(0);
        m_Cacher->ReleaseWholeStream();
        return;
    }
    m_WholeBlockSize = m_Cacher->GetCacheSize();
    m_WholeReads = true;
}

void SerializedFile::EndWholeReads()
{
    if (m_WholeReadAhead)
    {
        // The open read the metadata ahead of whole reads that never began.
        m_WholeReadAhead = false;
        m_Cacher->ReleaseWholeStream();
    }
    if (!m_WholeReads)
        return;
    m_Cacher->UnlockCacheBlock(0);
    m_Cacher->ReleaseWholeStream();
    m_WholeReads = false;
    m_WholeBegin = m_WholeEnd = nullptr;
    m_WholeBlockSize = 0;
}

int32_t SerializedFile::GetClassIDWithoutScript(int64_t pathID) const
{
    const SerializedObjectInfo* info = FindObject(pathID);
    return info != nullptr ? GetClassIDWithoutScript(*info) : -1;
}

const SerializedTypeRecord* SerializedFile::GetTypeRecord(int32_t typeID) const
{
    auto found = m_Types.find(typeID);
    return found != m_Types.end() ? &found->second : nullptr;
}

void SerializedFile::ReportLayoutMismatch(int32_t classID, int64_t storedSize, int64_t sizeRead) const
{
    // The read that ran into the damage stopped the reads: its object was told of with its file.
    if (AreObjectReadsStopped())
        return;
    if (classID == kScriptBehaviourClassID)
    {
        ErrorString(FormatToString("A script behaviour has a different serialization layout when loading. (Read %d bytes but "
                                   "expected %d bytes)\nDid you #ifdef QUARN_EDITOR a section of your serialized properties "
                                   "in any of your scripts?",
                                   int(sizeRead), int(storedSize)));
        return;
    }
    PersistentObjectModel* model = GetPersistentObjectModel();
    std::string name = model != nullptr ? model->ClassIDToName(classID) : std::to_string(classID);
    ErrorString(FormatToString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                               name.c_str(), int(sizeRead), int(storedSize)));
}

void SerializedFile::ReadObject(int64_t pathID, int readMode, bool persistent, const TypeTree** storedTree,
                                bool* readByName, PersistentObject& object)
{
    if (readByName != nullptr)
        *readByName = false;
    if (const SerializedObjectInfo* info = FindObject(pathID))
        ReadObject(*info, readMode, persistent, storedTree, readByName, object);
}

void SerializedFile::ReadObject(const SerializedObjectInfo& objectInfo, int readMode, bool persistent, const TypeTree** storedTree,
                                bool* readByName, PersistentObject& object)
{
    const SerializedObjectInfo* info = &objectInfo;
    if (readByName != nullptr)
        *readByName = false;
    if (AreObjectReadsStopped())
        return;
    SerializedTypeRecord& record = RecordForType(info->typeID);

    if (m_TypeTreesPresent && record.layoutState == -1 && object.GetClassID() == info->typeID)
    {
        TypeTree running;
        GenerateTypeTree(running, m_Options | kTransferRunningLayout, object.GetTypeTreeRoot(),
                         [](TypeTreeBuilder& b, void* o) { static_cast<PersistentObject*>(o)->TransferTypeTree(b); }, &object);
        record.layoutState = record.tree != nullptr && EqualTypeTrees(*record.tree, running) ? 0 : 1;
    }

    object.SetPersistent(persistent);
    uint32_t flags = m_Options | kTransferFileLocalReferences | (m_Endianness == 1 ? kTransferSwapByteOrder : 0u) |
                     (readMode == 1 ? kTransferOnLoadingThread : 0u);
    int64_t start = int64_t(info->byteStart) + m_StreamOffset;
    int64_t size = info->byteSize;

    if (record.tree != nullptr && record.layoutState != 0)
    {
        TypeTreeReader reader(*record.tree, *m_Cacher, start, size, flags, object.GetMemoryLabel());
        reader.BeginField("Base", object.GetTypeTreeRoot().className, nullptr, true);
        object.TransferReadByName(reader);
        reader.EndField();
        if (readByName != nullptr)
            *readByName = true;
        if (reader.GetFurthestPosition() > start + size)
            ReportLayoutMismatch(object.GetClassID(), size, reader.GetFurthestPosition() - start);
    }
    else if (m_Endianness == 1)
    {
        SerializedSwapReader reader(flags, object.GetMemoryLabel());
        reader.GetCursor().Init(*m_Cacher, start, size);
        reader.GetCursor().SetResourceImages(m_ResourceImages);
        reader.AnswerLocalReferencesFrom(t_BatchReadTables);
        object.TransferReadSwapped(reader);
        int64_t read = reader.GetCursor().EndReading() - start;
        if (read != size)
            ReportLayoutMismatch(object.GetClassID(), size, read);
    }
    else
    {
        SerializedReader reader(flags, object.GetMemoryLabel());
        if (m_WholeReads)
            reader.GetCursor().InitInHeldBlock(*m_Cacher, m_WholeBlockSize, start, size, m_WholeBegin, m_WholeEnd);
        else
            reader.GetCursor().Init(*m_Cacher, start, size);
        reader.GetCursor().SetResourceImages(m_ResourceImages);
        reader.AnswerLocalReferencesFrom(t_BatchReadTables);
        object.TransferRead(reader);
        int64_t read = reader.GetCursor().EndReading() - start;
        if (read != size)
            ReportLayoutMismatch(object.GetClassID(), size, read);
    }

    if (storedTree != nullptr)
        *storedTree = record.tree.get();
    if (m_Options & kTransferBuiltinResourceFile)
        object.SetHideFlags(kAllHideFlags);
}

SerializedFile::ObjectReads::ObjectReads(SerializedFile& file, int readMode, bool persistent, const BatchReadTables* tables)
    : m_File(file), m_ReadMode(readMode), m_Persistent(persistent), m_Tables(tables)
{
    if (file.m_Endianness == 1)
        return;
    // The flags ReadObject gives a read of data of the running byte order.
    const uint32_t flags = file.m_Options | kTransferFileLocalReferences | (readMode == 1 ? kTransferOnLoadingThread : 0u);
    m_Reader = std::make_unique<SerializedReader>(flags);
    m_Reader->GetCursor().SetResourceImages(file.m_ResourceImages);
    m_Reader->AnswerLocalReferencesFrom(tables);
}

SerializedFile::ObjectReads::~ObjectReads() = default;

namespace
{
// Installs tables as the thread's batch tables for a scope.
class BatchTablesScope
{
public:
    explicit BatchTablesScope(const BatchReadTables* tables) : m_Outer(t_BatchReadTables) { t_BatchReadTables = tables; }
    ~BatchTablesScope() { t_BatchReadTables = m_Outer; }
    BatchTablesScope(const BatchTablesScope&) = delete;
    BatchTablesScope& operator=(const BatchTablesScope&) = delete;

private:
    const BatchReadTables* m_Outer;
};
}

void SerializedFile::ObjectReads::Read(const SerializedObjectInfo& info, PersistentObject& object)
{
    SerializedFile& file = m_File;
    if (AreObjectReadsStopped())
        return;
    BatchTablesScope installed(m_Tables);
    if (m_Reader == nullptr)
        return file.ReadObject(info, m_ReadMode, m_Persistent, nullptr, nullptr, object);
    const int32_t typeID = info.typeID;
    if (m_PlainTypeIDs[0] != typeID && m_PlainTypeIDs[1] != typeID)
    {
        // ReadObject reads these with the plain reader, and has nothing to learn of their layout first.
        const SerializedTypeRecord& record = file.RecordForType(typeID);
        if (!(record.layoutState == 0 || (record.tree == nullptr && !file.m_TypeTreesPresent)))
            return file.ReadObject(info, m_ReadMode, m_Persistent, nullptr, nullptr, object);
        m_PlainTypeIDs[1] = m_PlainTypeIDs[0];
        m_PlainTypeIDs[0] = typeID;
    }

    SerializedReader& reader = *m_Reader;
    reader.BeginNextObject(object.SetPersistentForRead(m_Persistent));
    const int64_t start = int64_t(info.byteStart) + file.m_StreamOffset;
    const int64_t size = info.byteSize;
    if (file.m_WholeReads)
        reader.GetCursor().InitInHeldBlock(*file.m_Cacher, file.m_WholeBlockSize, start, size, file.m_WholeBegin, file.m_WholeEnd);
    else
        reader.GetCursor().Init(*file.m_Cacher, start, size);
    object.TransferRead(reader);
    const int64_t read = reader.GetCursor().EndReading() - start;
    if (read != size)
        file.ReportLayoutMismatch(object.GetClassID(), size, read);
    if (file.m_Options & kTransferBuiltinResourceFile)
        object.SetHideFlags(kAllHideFlags);
}

SerializedFileRef::SerializedFileRef(SerializedFile* file) : m_File(file)
{
    if (m_File != nullptr)
        m_File->Retain();
}

SerializedFileRef& SerializedFileRef::operator=(SerializedFileRef&& other) noexcept
{
    if (this != &other)
    {
        Reset();
        m_File = other.m_File;
        other.m_File = nullptr;
    }
    return *this;
}

void SerializedFileRef::Reset()
{
    if (m_File != nullptr)
        m_File->Release();
    m_File = nullptr;
}
