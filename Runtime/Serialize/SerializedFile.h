#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/SerializedIdentifiers.h"

class CacheReaderBase;
class PersistentObject;
class SerializedReader;
struct BatchReadTables;
class ResourceImage;
class TypeTree;

// The layout record of one stored type.
struct SerializedTypeRecord
{
    uint8_t scriptID[16] = {};  // zero for native classes
    uint8_t typeHash[16] = {};
    std::unique_ptr<TypeTree> tree; // null when the file stores no trees
    int8_t layoutState = -1;       // -1 unknown, 0 same as the running layout, 1 differs

    SerializedTypeRecord();
    ~SerializedTypeRecord();
    SerializedTypeRecord(SerializedTypeRecord&&) noexcept;
    SerializedTypeRecord& operator=(SerializedTypeRecord&&) noexcept;
};

struct SerializedObjectInfo
{
    uint32_t byteStart = 0; // from the stream offset, the data offset already added
    uint32_t byteSize = 0;
    int32_t typeID = 0;
    int32_t classID = 0;
    int16_t scriptTypeIndex = -1;
    uint8_t stripped = 0;
};

// The storage of a file's object table: a resize leaves the new entries as the allocation left them,
// since the table's reading writes every field of each before anything looks at it. Other
// constructions are as std::allocator's.
template<class T>
struct ObjectTableAllocator : std::allocator<T>
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    template<class U>
    struct rebind
    {
        using other = ObjectTableAllocator<U>;
    };
    ObjectTableAllocator() = default;
    template<class U>
    ObjectTableAllocator(const ObjectTableAllocator<U>&) noexcept
    {
    }
    template<class U>
    void construct(U*) noexcept
    {
    }
    template<class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// The object table in table order, as (path ID, entry) pairs made on the fly: the table keeps no
// path IDs when they are numbered 1, 2, 3, ... (or from any first one on) as files number them.
class SerializedObjectTableView
{
public:
    using Entry = std::pair<int64_t, const SerializedObjectInfo&>;
    class Iterator
    {
    public:
        Iterator(const SerializedObjectTableView& view, size_t index) : m_View(&view), m_Index(index) {}
        Entry operator*() const { return (*m_View)[m_Index]; }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_Index != other.m_Index; }
        bool operator==(const Iterator& other) const { return m_Index == other.m_Index; }

    private:
        const SerializedObjectTableView* m_View;
        size_t m_Index;
    };

    SerializedObjectTableView(const SerializedObjectInfo* infos, const int64_t* pathIDs, int64_t firstPathID, size_t count)
        : m_Infos(infos), m_PathIDs(pathIDs), m_FirstPathID(firstPathID), m_Count(count)
    {
    }
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    Entry operator[](size_t index) const
    {
        return Entry(m_PathIDs != nullptr ? m_PathIDs[index] : m_FirstPathID + int64_t(index), m_Infos[index]);
    }
    Entry back() const { return (*this)[m_Count - 1]; }
    // Whether the table is numbered in turn from its first path ID: an entry's place then follows from
    // its path ID, and FindNumbered finds it as the file's FindObject would, from the view's copies of
    // the table's fields rather than the file's (a loop over many objects keeps them at hand).
    bool NumberedInTurn() const { return m_PathIDs == nullptr; }
    const SerializedObjectInfo* FindNumbered(int64_t pathID) const
    {
        const uint64_t index = uint64_t(pathID) - uint64_t(m_FirstPathID);
        return index < m_Count ? &m_Infos[size_t(index)] : nullptr;
    }
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, m_Count); }

private:
    const SerializedObjectInfo* m_Infos;
    const int64_t* m_PathIDs; // null: numbered in turn from m_FirstPathID
    int64_t m_FirstPathID;
    size_t m_Count;
};

struct ExternalFileReference
{
    std::string path;
    uint32_t guid[4] = {};
    int32_t type = 0;
};

// Opens the file at the path only to check it: empty when it opens, else why not: the file layer's
// reason when it cannot be opened at all ("is missing", "is a folder, not a file", "cannot be opened
// (Permission denied)"), else the reader's from GetOpenFailure. A file that opens gives the paths of
// the files it refers to, in its order, as stored, when externals is not null. quiet: for a file the
// engine has opened and told about already; the reader's own error reports are left out
// (SetQuietOpen).
std::string SerializedFileOpenFailure(const std::string& path, uint32_t options, std::vector<std::string>* externals = nullptr,
                                      bool quiet = false);

// A file of engine objects: format version, engine version, build target, the type tree of every
// class it uses, the object table keyed by path ID, script references and references to other files.
// Opened read-only; reads one object at a time into an object the persistent manager has produced,
// with the fastest pass that is safe for the object's class. Reference counted.
class SerializedFile
{
public:
    static constexpr uint32_t kNewestFormatVersion = 15;
    // The versions builds write count up by one at each change of the layout: 2 to 15 so far. A stored
    // version past this reader's and up to the bound may be a later build's and is told as newer (the
    // bound leaves room for more changes than the format has had in its life); one above it no build
    // writes, so the header is damaged. Both open as kOpenNewerVersion, which the engine's own message
    // is made from: only the reason tells them apart.
    static constexpr uint32_t kHighestFormatVersion = 31;
    static constexpr int kResourceImageCount = 3; // "resG", "res", "resS"
    static constexpr int32_t kSupportedBuildTarget = 9;
    // The targets builds write are small positive codes (the highest this engine knows of is 25); the
    // bound leaves room for targets added later. A stored value outside them was written by no build:
    // the header is damaged, not made for another target.
    static constexpr int32_t kHighestBuildTarget = 63;
    static constexpr bool IsBuildTarget(int32_t target) { return target >= 1 && target <= kHighestBuildTarget; }
    static constexpr const char* kExpectedEngineVersion = "5.1.2p3";
    static constexpr const char* kDefaultResourcesPath = "library/quarn default resources";
    static constexpr const char* kEditorResourcesPath = "library/quarn editor resources";

    enum OpenResult { kOpenOk = 0, kOpenNewerVersion = 1, kOpenFailed = -1 };

    SerializedFile();

    // Opens the file at the path (or the file embedded at streamOffset of it; streamSize -1 = to the
    // end). Takes over the resource images (null entries allowed) whatever the result. With
    // wholeReadsFollow, for a file whose reads BeginWholeReads is about to begin: its metadata is read
    // into the memory the whole stream will be held in, where it is parsed, and BeginWholeReads then
    // reads only the bytes after it, so that no byte is read twice. EndWholeReads lets go of that memory
    // whether or not BeginWholeReads came; a failed open lets go of it at once. Every result and failure
    // is the same as without.
    int Open(const std::string& path, ResourceImage* resourceImages[kResourceImageCount], int32_t cacheBlockSize,
             uint32_t options, uint32_t streamOffset, int64_t streamSize, bool wholeReadsFollow = false);
    // The same over any stream; the file owns the cacher.
    int OpenFromCacher(std::unique_ptr<CacheReaderBase> cacher, ResourceImage* resourceImages[kResourceImageCount],
                       uint32_t options, uint32_t streamOffset, int64_t streamSize, bool wholeReadsFollow = false);

    void Retain() { m_ReferenceCount.fetch_add(1); }
    // The last release destroys the file.
    void Release();

    bool HasObject(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    // The class ID of the object, -1 when the path ID is absent.
    int32_t GetClassID(int64_t pathID) const;
    int64_t GetHighestID() const { return m_Objects.empty() ? 0 : PathIDAt(m_Objects.size() - 1); }
    // Path IDs of the objects whose class can be produced, in table order.
    void GetAllFileIDs(std::vector<int64_t>& pathIDs) const;
    bool GetObjectInfo(int64_t pathID, int32_t& classID, LocalIdentifier& scriptReference, MemoryLabel& label) const;
    // The same for an entry of this file's object table (FindObject).
    void GetObjectInfo(const SerializedObjectInfo& info, int32_t& classID, LocalIdentifier& scriptReference,
                       MemoryLabel& label) const
    {
        classID = info.classID;
        label = m_MemoryLabel;
        scriptReference = HasScript(info) ? m_ScriptTypes[size_t(info.scriptTypeIndex)] : LocalIdentifier{-1, 0};
    }
    // The class ID of the object when the file gives it no script, else -1 (as for an absent path ID).
    int32_t GetClassIDWithoutScript(int64_t pathID) const;
    int32_t GetClassIDWithoutScript(const SerializedObjectInfo& info) const { return HasScript(info) ? -1 : info.classID; }
    // Reads the object's bytes into the object; does nothing when the path ID is absent.
    void ReadObject(int64_t pathID, int readMode, bool persistent, const TypeTree** storedTree, bool* readByName,
                    PersistentObject& object);
    // The same for an entry of this file's object table (FindObject), which a caller that has looked
    // the object up already passes instead of its path ID.
    void ReadObject(const SerializedObjectInfo& info, int readMode, bool persistent, const TypeTree** storedTree,
                    bool* readByName, PersistentObject& object);
    // Reads of one object after another, each as ReadObject(info, readMode, persistent, nullptr, nullptr,
    // object) reads it with the tables (a stream batch's, which must outlive the reads; may be null)
    // installed as the thread's batch tables for the read. What is the same for every read of a class
    // of the running layout in data of the running byte order is set up once, at the start: the pass's
    // flags, the reader, its resource images and its short cut into the tables. Every other read goes
    // through ReadObject. Used by one thread; the file must outlive it.
    class ObjectReads
    {
    public:
        ObjectReads(SerializedFile& file, int readMode, bool persistent, const BatchReadTables* tables);
        ~ObjectReads();
        ObjectReads(const ObjectReads&) = delete;
        ObjectReads& operator=(const ObjectReads&) = delete;

        void Read(const SerializedObjectInfo& info, PersistentObject& object);

    private:
        SerializedFile& m_File;
        int m_ReadMode;
        bool m_Persistent;
        const BatchReadTables* m_Tables;
        std::unique_ptr<SerializedReader> m_Reader; // null for data of the other byte order
        // The last types found to be read by the plain reader (a type never stops being one), the
        // newest first; kNoType, which no type ID equals, where none is known yet.
        static constexpr int64_t kNoType = INT64_MIN;
        int64_t m_PlainTypeIDs[2] = {kNoType, kNoType};
    };

    // The object's entry in the object table, null when the path ID is absent. Valid while the file is.
    const SerializedObjectInfo* FindObject(int64_t pathID) const
    {
        // Files written by the tools number their objects 1, 2, 3, ...: the table position then follows
        // from the path ID.
        if (m_PathIDs.empty())
        {
            const uint64_t index = uint64_t(pathID) - uint64_t(m_FirstPathID);
            return index < m_ObjectCount ? &m_Objects[size_t(index)] : nullptr;
        }
        return SearchObject(pathID);
    }
    void AddExternalRef(const ExternalFileReference& reference) { m_Externals.push_back(reference); }
    // Around a run of reads over most of the file's objects (a whole-stream load): a file of at most
    // kWholeReadLimit bytes is read whole with one request and its objects are read from memory until
    // the end; larger ones, and streams that cannot, are read block by block as always. Not nested.
    static constexpr int64_t kWholeReadLimit = 16 * 1024 * 1024;
    void BeginWholeReads();
    void EndWholeReads();

    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }
    bool IsBigEndian() const { return m_Endianness == 1; }
    bool HasTypeTrees() const { return m_TypeTreesPresent != 0; }
    uint32_t GetOptions() const { return m_Options; }
    std::string GetPathName() const;
    const std::deque<ExternalFileReference>& GetExternals() const { return m_Externals; }
    const std::vector<LocalIdentifier>& GetScriptTypes() const { return m_ScriptTypes; }
    // GetClassIDWithoutScript for a file of scriptCount script types (GetScriptTypes().size()).
    static int32_t ClassIDWithoutScript(const SerializedObjectInfo& info, size_t scriptCount)
    {
        return info.scriptTypeIndex >= 0 && size_t(info.scriptTypeIndex) < scriptCount ? -1 : info.classID;
    }
    SerializedObjectTableView GetObjects() const
    {
        return SerializedObjectTableView(m_Objects.data(), m_PathIDs.empty() ? nullptr : m_PathIDs.data(), m_FirstPathID,
                                         m_Objects.size());
    }
    const SerializedTypeRecord* GetTypeRecord(int32_t typeID) const;
    ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages[slot]; }

    // Whether a script reference names the built-in behaviour of the default resources.
    bool IsBuiltinScriptReference(const LocalIdentifier& script) const;
    // Why the last open failed, as a clause after the file's name ("is truncated: ...", "has a wrong
    // header: ...", "has an object table out of range: ..."); empty after a good open. Texts of the
    // file in it are escaped (EscapeStoredText).
    const std::string& GetOpenFailure() const { return m_OpenFailure; }
    // Set before Open: what is wrong with the file is kept for GetOpenFailure only, without the error
    // reports an open makes (the build target, the engine version, the object table's order, the script
    // references), so that a second look at a file says nothing twice.
    void SetQuietOpen(bool quiet) { m_QuietOpen = quiet; }

private:
    struct MetadataReader;

    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    int ReadHeader(bool wholeReadsFollow);
    // Keeps the reason and gives the result, kOpenFailed unless told otherwise.
    int FailOpen(std::string reason, int result = kOpenFailed);
    bool ParseMetadata(const uint8_t* begin, const uint8_t* end, bool swap);
    bool ReadTypeRecords(MetadataReader& in);
    bool ReadObjectTable(MetadataReader& in);
    template<bool kSwap, bool kWidePathIDs, bool kStripped>
    bool ReadObjectEntries(MetadataReader& in, int32_t objectCount);
    int64_t PathIDAt(size_t index) const { return m_PathIDs.empty() ? m_FirstPathID + int64_t(index) : m_PathIDs[index]; }
    bool ExtractScriptReferences();
    void PatchLegacyClassIDs();
    // FindObject by binary search.
    const SerializedObjectInfo* SearchObject(int64_t pathID) const;
    bool HasScript(const SerializedObjectInfo& info) const
    {
        return info.scriptTypeIndex >= 0 && size_t(info.scriptTypeIndex) < m_ScriptTypes.size();
    }
    // The record of a type ID, made empty when the file has none. A native class's is found by its
    // type ID once it has been asked for; of the others the last few asked for are kept, since a file
    // stores its objects in runs of a few types (a game object, its components, ...).
    SerializedTypeRecord& RecordForType(int32_t typeID)
    {
        if (uint32_t(typeID) < m_RecordsByTypeID.size() && m_RecordsByTypeID[size_t(typeID)] != nullptr)
            return *m_RecordsByTypeID[size_t(typeID)];
        return RecordForTypeOutsideTable(typeID);
    }
    // RecordForType for a type ID the table does not give (yet).
    SerializedTypeRecord& RecordForTypeOutsideTable(int32_t typeID);
    void ReportLayoutMismatch(int32_t classID, int64_t storedSize, int64_t sizeRead) const;
    // An error report of the open, unless it is quiet.
    void ReportOpenError(const std::string& message) const;

    std::atomic<int32_t> m_ReferenceCount{1};
    std::unique_ptr<CacheReaderBase> m_Cacher;
    uint32_t m_StreamOffset = 0;
    uint32_t m_StreamSize = 0;
    uint32_t m_Options = 0;
    uint32_t m_FormatVersion = 0;
    uint32_t m_DataOffset = 0;
    uint32_t m_FileSize = 0;
    uint32_t m_ObjectLimit = 0;
    std::string m_EngineVersion;
    std::string m_OpenFailure;
    uint8_t m_Endianness = 0;
    uint8_t m_TypeTreesPresent = 0;
    bool m_QuietOpen = false;
    int32_t m_BuildTarget = -2;
    MemoryLabel m_MemoryLabel = kMemBaseObject;
    std::map<int32_t, SerializedTypeRecord> m_Types;
    // The records of type IDs 0 .. kDirectTypeIDs - 1 (native classes) once asked for, by type ID (null:
    // not asked for yet); map nodes stay put. Other type IDs (scripts) go through the recent ones below.
    static constexpr int32_t kDirectTypeIDs = 4096;
    std::vector<SerializedTypeRecord*> m_RecordsByTypeID;
    static constexpr int kRecentTypeCount = 4;
    // Type IDs and their records (null: unused), newest replacing the oldest; map nodes stay put.
    int32_t m_RecentTypeIDs[kRecentTypeCount] = {};
    SerializedTypeRecord* m_RecentTypeRecords[kRecentTypeCount] = {};
    int m_NextRecentType = 0;
    bool m_WholeReads = false;
    bool m_WholeReadAhead = false;   // the open read the metadata ahead of the whole reads, not begun yet
    uint8_t* m_WholeBegin = nullptr; // the held whole stream, block 0 of the cacher, while m_WholeReads
    uint8_t* m_WholeEnd = nullptr;
    int32_t m_WholeBlockSize = 0;    // the cacher's block size while it holds the whole stream
    // The object table in ascending path ID order, and the path IDs beside it; none are kept when they
    // are numbered in turn from m_FirstPathID (the entry of a path ID is then found by subtraction).
    std::vector<SerializedObjectInfo, ObjectTableAllocator<SerializedObjectInfo>> m_Objects;
    size_t m_ObjectCount = 0; // m_Objects.size(), which FindObject would otherwise divide out each time
    std::vector<int64_t> m_PathIDs;
    int64_t m_FirstPathID = 0;
    // Some entry has a class ID that PatchLegacyClassIDs may change.
    bool m_PatchableClassIDs = false;
    // The class IDs of the table's entries, each once, while there are at most kListedClassLimit of
    // them and PatchLegacyClassIDs has none to change; the count is -1 otherwise. GetAllFileIDs asks
    // about these instead of going through the table.
    static constexpr int kListedClassLimit = 8;
    int32_t m_ListedClasses[kListedClassLimit] = {};
    int m_ListedClassCount = 0;
    void NoteListedClass(int32_t classID);
    std::vector<LocalIdentifier> m_ScriptTypes;
    std::deque<ExternalFileReference> m_Externals;
    ResourceImage* m_ResourceImages[kResourceImageCount] = {};
};
