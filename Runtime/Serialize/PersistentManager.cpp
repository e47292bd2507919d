/*
 * Finds the serialized file and object behind an instance ID and opens files when they are first
 * needed. InsertPathName gives each path a stream index, which is valid in m_Streams and in both
 * file ID tables. GetStream opens the file, and RegisterExternals gives the paths it refers to
 * indices of their own. References being read go through m_LocalToGlobal to an instance ID, and
 * those being written come back through m_GlobalToLocal. m_StreamMutex guards this state; methods
 * holding it call others that lock it again, so it must allow nested locking by one thread.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Serialize/Internal/CacherFileAccess.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeConverter.h"

namespace
{
// Set by the constructor, so it names the manager constructed last.
PersistentManager* g_PersistentManager = nullptr;

bool CacherFileExists(const std::string& path)
{
    // The returned flag decides, not the length, so an empty file exists.
    uint64_t length = 0;
    return GetCacherFileLength(path, length);
}

// Whether something stands at the path that the file layer cannot open for reading (no read permission
// on it or its folder, a pipe, a device or a socket in the file's place).
bool StreamFileCannotBeOpened(const std::string& path)
{
    const FileReadFailure failure = FileOpenFailure(path);
    return !failure.reason.empty() && !failure.missing;
}

// m_PathRemaps is kept sorted in this order, ignoring case. Entries inserted in another order
// would be missed by the binary searches.
bool PathRemapLess(const std::pair<std::string, std::string>& entry, const std::string& path)
{
    return CompareCaseInsensitive(entry.first, path) < 0;
}
}

PersistentManager::PersistentManager()
{
    g_PersistentManager = this;
    RegisterPrimitiveConverters();
}

PersistentManager::~PersistentManager()
{
    {
        Mutex::AutoLock lock(m_StreamMutex);
        for (StreamEntry& entry : m_Streams)
            ReleaseStreamEntry(entry, true);
        m_Remapper = InstanceIDRemapper();
        ClearTypeConverters();
    }
    // If another manager was constructed meanwhile, the pointer is that one's and must stay.
    if (g_PersistentManager == this)
        g_PersistentManager = nullptr;
}

// Grows the three per-stream tables together, so that one stream index fits each of them.
void PersistentManager::AddStreamSlots()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// Keeps the table sorted with one pair per key, which FindTableEntry's binary search relies on. An
// existing key gets the new value.
void PersistentManager::SetTableEntry(NameSpaceTable& table, int32_t key, int32_t value)
{
    auto at = std::lower_bound(table.begin(), table.end(), key, [](const auto& entry, int32_t k) { return entry.first < k; });
    if (at != table.end() && at->first == key)
        at->second = value;
    else
        table.insert(at, {key, value});
}

bool PersistentManager::FindTableEntry(const NameSpaceTable& table, int32_t key, int32_t& value)
{
    auto at = std::lower_bound(table.begin(), table.end(), key, [](const auto& entry, int32_t k) { return entry.first < k; });
    if (at == table.end() || at->first != key)
        return false;
    value = at->second;
    return true;
}

// An empty target removes the remap. A path that already has one keeps its target until it is
// removed.
void PersistentManager::SetPathRemap(const std::string& path, const std::string& target)
{
    Mutex::AutoLock lock(m_StreamMutex);
    auto at = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, PathRemapLess);
    bool present = at != m_PathRemaps.end() && CompareCaseInsensitive(at->first, path) == 0;
    if (target.empty())
    {
        if (present)
            m_PathRemaps.erase(at);
    }
    else if (!present)
        m_PathRemaps.insert(at, {path, target});
}

// A remap target is returned just as it was given; only a path without a remap is made absolute.
std::string PersistentManager::RemapPath(const std::string& path) const
{
    auto at = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, PathRemapLess);
    if (at != m_PathRemaps.end() && CompareCaseInsensitive(at->first, path) == 0)
        return at->second;
    return ToCacherAbsolutePath(path);
}

// Tells a real remap from RemapPath's fallback, which returns a path in both cases.
bool PersistentManager::HasPathRemap(const std::string& path) const
{
    auto at = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, PathRemapLess);
    return at != m_PathRemaps.end() && CompareCaseInsensitive(at->first, path) == 0;
}

// Opens the stream's file if it is not loaded and returns the entry. Its file stays null when that
// fails, so callers must check it, and the next call tries again. The index must be valid. No lock
// is taken here; the callers hold m_StreamMutex.
StreamEntry& PersistentManager::GetStream(int32_t streamIndex, bool wholeReadsFollow)
{
    StreamEntry& entry = m_Streams[size_t(streamIndex)];
    if (entry.file != nullptr)
        return entry;
    std::string path = PathNameForStream(streamIndex);
    if (path.empty())
        return entry;
    std::string remapped = RemapPath(path);
    // Missing, or a folder in the file's place: the error code stays what it was.
    if (!CacherFileExists(remapped))
        return entry;

    // A file there that cannot be opened is a failed open like any other, but it is not handed to the
    // reader at all: the reader's failed reads of it would be told as damage.
    if (StreamFileCannotBeOpened(remapped))
    {
        entry.errorCode = SerializedFile::kOpenFailed;
        return entry;
    }

    uint32_t options = 0;
    // Compares the registered path, not the remapped one, so a built-in file keeps its option
    // wherever a remap sends it.
    if (CompareCaseInsensitive(path, SerializedFile::kDefaultResourcesPath) == 0 ||
        CompareCaseInsensitive(path, SerializedFile::kEditorResourcesPath) == 0)
        options = kTransferBuiltinResourceFile;

    SerializedFile* file = new SerializedFile();
    ResourceImage* images[SerializedFile::kResourceImageCount] = {};
    // Companion files share the main file's name: for data/level they are data/level.resG,
    // data/level.res and data/level.resS. The slot of an absent one stays null.
    const char* const extensions[SerializedFile::kResourceImageCount] = {"resG", "res", "resS"};
    for (int slot = 0; slot < SerializedFile::kResourceImageCount; ++slot)
    {
        std::string imagePath = remapped + "." + extensions[slot];
        if (CacherFileExists(imagePath))
            images[slot] = new ResourceImage(imagePath, slot == 2);
    }
    int result = file->Open(remapped, images, kCacheBlockSize, options, 0, -1, wholeReadsFollow);
    entry.errorCode = result;
    if (result != SerializedFile::kOpenOk)
    {
        file->Release();
        return m_Streams[size_t(streamIndex)];
    }
    // Stored before the call below, because RegisterExternals takes the file from the entry.
    entry.file = file;
    RegisterExternals(streamIndex);
    // Looked up again, since registering the externals may have added streams and moved the
    // entries.
    return m_Streams[size_t(streamIndex)];
}

void PersistentManager::RegisterExternals(int32_t streamIndex)
{
    SerializedFile* file = m_Streams[size_t(streamIndex)].file;
    // Copied first: inserting paths can grow the tables.
    std::vector<std::string> paths;
    for (const ExternalFileReference& external : file->GetExternals())
        paths.push_back(external.path);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        // File IDs are positions in the externals list counted from 1, as 0 is the file itself. If
        // the second external has stream index 7, the tables get 7 -> 2 and 2 -> 7.
        int32_t fileID = int32_t(i + 1);
        int32_t global = InsertPathName(paths[i], true);
        // When two externals name one path, the later file ID wins here, while both IDs still lead
        // to the stream in the other table.
        SetTableEntry(m_GlobalToLocal[size_t(streamIndex)], global, fileID);
        SetTableEntry(m_LocalToGlobal[size_t(streamIndex)], fileID, global);
    }
    // The file's own entries win over an external that names the file itself.
    SetTableEntry(m_GlobalToLocal[size_t(streamIndex)], streamIndex, 0);
    SetTableEntry(m_LocalToGlobal[size_t(streamIndex)], 0, streamIndex);
}

// When the destroyed list is not freed it outlives the file, and its objects stay hidden after the
// stream is opened again.
void PersistentManager::ReleaseStreamEntry(StreamEntry& entry, bool freeDestroyedList)
{
    if (freeDestroyedList)
        entry.destroyed.reset();
    if (entry.file != nullptr)
        entry.file->Release();
    entry.file = nullptr;
    entry.externallyLoaded = false;
}

// The file ID tables are emptied because their numbers belong to this file's externals; the next
// open fills them anew. The path keeps its stream index, so global identifiers that use it remain
// valid.
void PersistentManager::CloseStream(int32_t streamIndex, bool freeDestroyedList)
{
    ReleaseStreamEntry(m_Streams[size_t(streamIndex)], freeDestroyedList);
    m_GlobalToLocal[size_t(streamIndex)].clear();
    m_LocalToGlobal[size_t(streamIndex)].clear();
}

// Opens filePath, or a part of it, under the name path. Later GetStream calls for that name find
// the file already loaded and do not look for one at the path itself.
bool PersistentManager::LoadExternalStream(const std::string& path, const std::string& filePath, uint32_t options,
                                           uint32_t startOffset, int64_t size)
{
    Mutex::AutoLock lock(m_StreamMutex);
    int32_t index = InsertPathName(path, true);
    if (m_Streams[size_t(index)].file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!CacherFileExists(ToCacherAbsolutePath(filePath)))
        return false;
    SerializedFile* file = new SerializedFile();
    int result = file->Open(filePath, nullptr, kCacheBlockSize, options, startOffset, size);
    m_Streams[size_t(index)].errorCode = result;
    if (result != SerializedFile::kOpenOk)
    {
        file->Release();
        return false;
    }
    m_Streams[size_t(index)].file = file;
    m_Streams[size_t(index)].externallyLoaded = true;
    RegisterExternals(index);
    // The set has its own mutex, so IsExternalStream need not wait while a file is being opened
    // under m_StreamMutex. Both places that need the two take m_StreamMutex first; the opposite
    // order could deadlock.
    Mutex::AutoLock setLock(m_ExternalSetMutex);
    m_ExternalStreams.insert(path);
    return true;
}

void PersistentManager::UnloadStream(const std::string& path, bool freeDestroyedList)
{
    Mutex::AutoLock lock(m_StreamMutex);
    // Looked up without creating, so an unknown path does not leave a stream slot behind.
    int32_t index = InsertPathName(path, false);
    if (index < 0 || m_Streams[size_t(index)].file == nullptr)
        return;
    CloseStream(index, freeDestroyedList);
    Mutex::AutoLock setLock(m_ExternalSetMutex);
    m_ExternalStreams.erase(path);
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_StreamMutex);
    int released = 0, kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamEntry& entry = m_Streams[i];
        if (entry.file == nullptr)
            continue;
        // Externally loaded streams stay because GetStream might not find their file under the
        // registered path. Streams with destroyed objects stay because closing them here would
        // free the list, and the objects would reappear on the next open.
        if (entry.externallyLoaded || (entry.destroyed != nullptr && !entry.destroyed->empty()))
        {
            ++kept;
            continue;
        }
        CloseStream(int32_t(i), true);
        ++released;
    }
    LogPrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", released, kept);
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    int32_t index = InsertPathName(path, false);
    return index >= 0 && m_Streams[size_t(index)].file != nullptr;
}

bool PersistentManager::IsExternalStream(const std::string& path)
{
    Mutex::AutoLock setLock(m_ExternalSetMutex);
    return m_ExternalStreams.count(path) != 0;
}

// Tries to open the stream if it is not loaded, so the answer covers an attempt made now. A
// missing file leaves the code of the previous attempt in place.
std::string PersistentManager::GetLoadError(const std::string& path)
{
    Mutex::AutoLock lock(m_StreamMutex);
    int32_t index = InsertPathName(path, true);
    const StreamEntry& entry = GetStream(index);
    switch (entry.errorCode)
    {
    case 0: return std::string();
    case 1:
        return FormatToString("Failed to load '%s' because its serialized file version is higher than what this version of "
                              "Quarn supports.",
                              EscapeStoredText(path).c_str());
    default: return FormatToString("Unknown error occurred while loading '%s'.", EscapeStoredText(path).c_str());
    }
}

bool PersistentManager::InstanceIDToGlobalIdentifier(int32_t instanceID, GlobalIdentifier& identifier)
{
    Mutex::AutoLock lock(m_StreamMutex);
    return m_Remapper.InstanceIDToGlobalIdentifier(instanceID, identifier);
}

// The path gets a stream index without its file being opened, so an ID can be handed out before
// the file is first read.
int32_t PersistentManager::PathAndPathIDToInstanceID(const std::string& path, int64_t pathID)
{
    Mutex::AutoLock lock(m_StreamMutex);
    int32_t index = InsertPathName(path, true);
    return m_Remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{index, pathID});
}

// Path ID 0 is the null reference, and file ID 0 means the stream itself. If stream 4 maps file ID
// 2 to stream 7, then (2, 11) names object 11 of stream 7 and (0, 11) names object 11 of stream 4.
int32_t PersistentManager::LocalIdentifierToInstanceID(int32_t streamIndex, const LocalIdentifier& local)
{
    if (local.pathID == 0)
        return 0;
    int32_t global = streamIndex;
    if (local.fileID != 0)
    {
        // Outside a read (no stream) a file ID names nothing.
        if (streamIndex < 0 || size_t(streamIndex) >= m_LocalToGlobal.size() ||
            !FindTableEntry(m_LocalToGlobal[size_t(streamIndex)], local.fileID, global))
            return 0;
    }
    return m_Remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{global, local.pathID});
}

bool PersistentManager::IsOfActiveReadStream(int32_t instanceID) const
{
    // With -1 there is no restriction, and even an ID the remapper does not know passes.
    if (m_ActiveReadStream == -1)
        return true;
    GlobalIdentifier global;
    return m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global) && global.streamIndex == m_ActiveReadStream;
}

LocalIdentifier PersistentManager::InstanceIDToLocalIdentifier(int32_t instanceID)
{
    GlobalIdentifier global;
    // An object that belongs to no file has no entry in the remapper, so a reference to it is
    // written as null.
    if (instanceID == 0 || !m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global))
        return LocalIdentifier{0, 0};
    int32_t writeStream = m_ActiveWriteStream;
    // Outside a write there is no file to be relative to.
    if (writeStream < 0 || size_t(writeStream) >= m_Streams.size())
        return LocalIdentifier{0, 0};
    int32_t fileID = 0;
    if (FindTableEntry(m_GlobalToLocal[size_t(writeStream)], global.streamIndex, fileID))
        return LocalIdentifier{fileID, global.pathID};
    SerializedFile* file = m_Streams[size_t(writeStream)].file;
    if (file == nullptr)
        return LocalIdentifier{0, 0};
    ExternalFileReference reference;
    reference.path = PathNameForStream(global.streamIndex);
    file->AddExternalRef(reference);
    // The new external is the last in the list, so its file ID is the new count: a file that had
    // two externals gets 3.
    fileID = int32_t(file->GetExternals().size());
    // With both tables updated, the next reference to that stream finds this file ID and adds no
    // second external.
    SetTableEntry(m_GlobalToLocal[size_t(writeStream)], global.streamIndex, fileID);
    SetTableEntry(m_LocalToGlobal[size_t(writeStream)], fileID, global.streamIndex);
    return LocalIdentifier{fileID, global.pathID};
}

void PersistentManager::RaiseInstanceIDFloors()
{
    {
        Mutex::AutoLock lock(m_StreamMutex);
        m_Remapper.RaiseHighestInstanceID(kInstanceIDFloor);
    }
    // Called after the block above has given up its lock, so this method does not hold
    // m_StreamMutex while the object model runs.
    if (PersistentObjectModel* model = GetPersistentObjectModel())
        model->ReserveRunTimeInstanceIDs();
}

bool PersistentManager::IsDestroyed(const StreamEntry& entry, int64_t pathID) const
{
    return entry.destroyed != nullptr && entry.destroyed->count(pathID) != 0;
}

// May open the file to answer. Returns null for an index out of range, a file that did not open,
// an unknown path ID, and an object marked destroyed although the file still contains it.
SerializedFile* PersistentManager::FileHoldingObject(int32_t streamIndex, int64_t pathID)
{
    if (streamIndex < 0 || size_t(streamIndex) >= m_Streams.size())
        return nullptr;
    StreamEntry& entry = GetStream(streamIndex);
    if (entry.file == nullptr || !entry.file->HasObject(pathID) || IsDestroyed(entry, pathID))
        return nullptr;
    return entry.file;
}

SerializedFileRef PersistentManager::StreamForObject(int32_t streamIndex, int64_t pathID)
{
    if (streamIndex < 0)
        return SerializedFileRef();
    Mutex::AutoLock lock(m_StreamMutex);
    // Wrapped while the lock is held, so an unload on another thread cannot come between finding
    // the file and taking the reference.
    return SerializedFileRef(FileHoldingObject(streamIndex, pathID));
}

int32_t PersistentManager::GetSerializedClassID(int32_t instanceID)
{
    Mutex::AutoLock lock(m_StreamMutex);
    GlobalIdentifier global;
    if (!m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global))
        return -1;
    SerializedFileRef file = StreamForObject(global.streamIndex, global.pathID);
    return file ? file->GetClassID(global.pathID) : -1;
}

bool PersistentManager::IsObjectOnDisk(int32_t instanceID)
{
    int32_t classID = GetSerializedClassID(instanceID);
    PersistentObjectModel* model = GetPersistentObjectModel();
    // Being stored in a file is not enough: the answer is also false without an object model or
    // when the model does not count the class as concrete.
    return classID != -1 && model != nullptr && model->IsConcreteClass(classID);
}

void PersistentManager::GetObjectPathIDs(const std::string& path, std::vector<int64_t>& pathIDs)
{
    Mutex::AutoLock lock(m_StreamMutex);
    int32_t index = InsertPathName(path, true);
    StreamEntry& entry = GetStream(index);
    // A stream that cannot be opened adds nothing and reports no error; GetLoadError gives the
    // reason.
    if (entry.file == nullptr)
        return;
    // A stream nothing was destroyed in lists every object of its file.
    if (entry.destroyed == nullptr || entry.destroyed->empty())
    {
        entry.file->GetAllFileIDs(pathIDs);
        return;
    }
    std::vector<int64_t> all;
    entry.file->GetAllFileIDs(all);
    for (int64_t pathID : all)
    {
        if (!IsDestroyed(entry, pathID))
            pathIDs.push_back(pathID);
    }
}

void PersistentManager::GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs,
                                                    std::vector<int32_t>& classIDs)
{
    Mutex::AutoLock lock(m_StreamMutex);
    int32_t index = InsertPathName(path, true);
    StreamEntry& entry = GetStream(index);
    if (entry.file == nullptr)
        return;
    std::vector<int64_t> all;
    entry.file->GetAllFileIDs(all);
    for (int64_t pathID : all)
    {
        if (IsDestroyed(entry, pathID))
            continue;
        // Both lists grow in step, so equal positions describe the same object if the caller
        // passed lists of equal length.
        pathIDs.push_back(pathID);
        classIDs.push_back(entry.file->GetClassID(pathID));
    }
}

// Cuts the tie between an instance ID and its file. Mode 1 also marks the path ID destroyed, which
// hides the object from lookups and listings; with other modes it can still be found in the file
// by its path ID.
void PersistentManager::MakeObjectUnpersistent(int32_t instanceID, int mode)
{
    PersistentObjectModel* model = GetPersistentObjectModel();
    PersistentObject* object = model != nullptr ? model->FindObject(instanceID) : nullptr;
    // An object in memory that is not persistent has nothing to undo. An ID with no object in
    // memory goes on, as its mapping may still exist.
    if (object != nullptr && !object->IsPersistent())
        return;
    {
        Mutex::AutoLock lock(m_StreamMutex);
        GlobalIdentifier global;
        if (mode == 1 && m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global) && global.streamIndex >= 0 &&
            size_t(global.streamIndex) < m_Streams.size())
        {
            StreamEntry& entry = GetStream(global.streamIndex);
            if (entry.file != nullptr)
            {
                if (entry.destroyed == nullptr)
                    entry.destroyed = std::make_unique<std::unordered_set<int64_t>>();
                // A set, not a sorted list: unloading a scene destroys its objects in any order, and
                // every object of a stream that is loaded again is looked up in it.
                entry.destroyed->insert(global.pathID);
            }
        }
        // Must follow the lookup above: once the mapping is gone, the ID no longer leads to a
        // stream and path ID.
        m_Remapper.Remove(instanceID);
    }
    if (object != nullptr)
        object->SetPersistent(false);
}

int32_t PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    Mutex::AutoLock lock(GetStreamMutex());
    std::string key = path;
    // Only A to Z are folded, so Data/Level and data/level share one index, while m_Paths keeps
    // the spelling that came first.
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    auto at = std::lower_bound(m_PathIndex.begin(), m_PathIndex.end(), key,
                               [](const std::pair<std::string, int32_t>& entry, const std::string& k) { return entry.first < k; });
    if (at != m_PathIndex.end() && at->first == key)
        return at->second;
    if (!create)
        return -1;
    // Indices are given in order of arrival and do not change when m_PathIndex is re-sorted by an
    // insertion. Each new path needs exactly one AddStreamSlots call, or indices would stop
    // matching m_Streams.
    int32_t index = int32_t(m_Paths.size());
    m_PathIndex.insert(at, {key, index});
    m_Paths.push_back(path);
    AddStreamSlots();
    return index;
}

std::string PathNamePersistentManager::PathNameForStream(int32_t streamIndex) const
{
    // Another thread may be adding a path and moving the strings, so the name is copied out under
    // the lock. An index out of range gives an empty string.
    Mutex::AutoLock lock(const_cast<PathNamePersistentManager*>(this)->GetStreamMutex());
    return streamIndex >= 0 && size_t(streamIndex) < m_Paths.size() ? m_Paths[size_t(streamIndex)] : std::string();
}

// The pointer is not lost: the constructor stores it in g_PersistentManager.
void CreatePersistentManager() { new PathNamePersistentManager(); }

PersistentManager* GetPersistentManagerPtr() { return g_PersistentManager; }

// Valid only between creation and cleanup, since the pointer is not checked.
// GetPersistentManagerPtr returns null outside that time.
PersistentManager& GetPersistentManager() { return *g_PersistentManager; }

void CleanupPersistentManager()
{
    // Deleting null does nothing, so cleanup may also run when no manager was created.
    delete g_PersistentManager;
    g_PersistentManager = nullptr;
    // The manager's files read through the asynchronous reader; with them gone it stops too.
    StopAsyncReader();
}
