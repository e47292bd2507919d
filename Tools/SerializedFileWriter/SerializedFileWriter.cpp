/*
 * Collects objects, type records, references, externals and script types, then lays them out as
 * one serialized file in the chosen format version and byte order. An object comes in either as
 * ready bytes or through a write pass run under temporary reference hooks, and both ways end in
 * AddObjectData. Write then builds the object data first, because the object table in the metadata
 * needs the offsets, and puts the header in front. WriteFile adds the resource images filled
 * during the write passes and replaces the targets by renaming. A sticky error raised at any of
 * these steps makes every later Write fail.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/SerializedWriter.h"
#include "Runtime/Serialize/TypeTreeBuilder.h"

namespace
{
// The reference hook is a plain function with no context argument, so StoreReference finds its
// writer here. Being thread-local, it shows each thread only the writer whose pass runs on that
// thread.
thread_local SerializedFileWriter* t_ActiveWriter = nullptr;

// Turns an instance ID into the file ID and path ID to be stored. ID 0 is the null reference and
// becomes {0, 0} without a lookup. An unmapped ID also yields {0, 0}, so the pass can run to its
// end, but leaves a sticky error that stops Write.
void StoreReference(int32_t instanceID, int32_t& fileID, int64_t& pathID)
{
    LocalIdentifier local;
    if (instanceID == 0)
        local = LocalIdentifier{0, 0};
    else if (t_ActiveWriter == nullptr || !t_ActiveWriter->FindReference(instanceID, local))
    {
        if (t_ActiveWriter != nullptr)
            t_ActiveWriter->SetError("reference to instance ID " + std::to_string(instanceID) + " has no mapping");
        local = LocalIdentifier{0, 0};
    }
    fileID = local.fileID;
    pathID = local.pathID;
}

// Installs the writer's reference mapping for the duration of one write pass.
class ReferenceScope
{
public:
    explicit ReferenceScope(SerializedFileWriter& writer) : m_Previous(GetObjectReferenceHooks())
    {
        // Starts from a copy of the current hooks, so that the other entries stay in force and
        // only the instance ID translation changes. The destructor puts the saved set back on
        // every way out, including the early return after a failed pass.
        ObjectReferenceHooks hooks = m_Previous;
        hooks.instanceIDToLocalIdentifier = &StoreReference;
        SetObjectReferenceHooks(&hooks);
        t_ActiveWriter = &writer;
    }
    ~ReferenceScope()
    {
        t_ActiveWriter = nullptr;
        SetObjectReferenceHooks(&m_Previous);
    }

private:
    ObjectReferenceHooks m_Previous;
};

// The header numbers are stored most significant byte first whatever byte order the file has:
// 0x0102 becomes 00 00 01 02. That is why they do not go through Put.
void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void PutCString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Alignment is counted from the start of the vector, so the vector must itself begin at an aligned
// place. With a size of 13 and an alignment of 8, three zeros are added; a size of 16 stays as it
// is.
void PadTo(std::vector<uint8_t>& out, size_t alignment)
{
    while (out.size() % alignment != 0)
        out.push_back(0);
}
}

SerializedFileWriter::SerializedFileWriter(uint32_t formatVersion, bool bigEndian)
    : m_Version(formatVersion), m_BigEndian(bigEndian)
{
    // An unsupported version does not throw. It leaves a sticky error, so the writer can still be
    // filled but Write returns false.
    if (formatVersion < 2 || formatVersion > SerializedFile::kNewestFormatVersion)
        SetError("format version " + std::to_string(formatVersion) + " is not one the reader supports");
}

SerializedFileWriter::~SerializedFileWriter() = default;

void SerializedFileWriter::SetError(const std::string& error, bool sticky)
{
    // The first sticky error keeps its message; later ones no longer replace it. Before that, the
    // message of each refused addition overwrites the last. Nothing resets the failed state, so a
    // new writer is needed after a sticky error.
    if (!m_Failed)
        m_Error = error;
    m_Failed = m_Failed || sticky;
}

bool SerializedFileWriter::FindReference(int32_t instanceID, LocalIdentifier& local) const
{
    // On a miss the output is left untouched, and the caller has to fill it.
    auto found = m_References.find(instanceID);
    if (found == m_References.end())
        return false;
    local = found->second;
    return true;
}

int32_t SerializedFileWriter::AddExternal(const ExternalFileReference& reference)
{
    // The ID is the size after the append, so the first external gets 1 and none ever gets 0.
    // WriteMetadata must keep this order, since references name an external by its place.
    m_Externals.push_back(reference);
    return int32_t(m_Externals.size());
}

int16_t SerializedFileWriter::AddScriptType(const LocalIdentifier& script)
{
    // Formats before 14 store path IDs in 32 bits. The script is appended even when it does not
    // fit, so the error is sticky to keep the cut value from being written.
    if (m_Version < 14 && (script.pathID < INT32_MIN || script.pathID > INT32_MAX))
        SetError("script path ID does not fit the 32 bits of format version " + std::to_string(m_Version));
    m_ScriptTypes.push_back(script);
    return int16_t(m_ScriptTypes.size() - 1);
}

void SerializedFileWriter::EnableResourceImage(int slot)
{
    // A slot out of range is ignored. Enable a slot before adding the objects that use it: their
    // write passes get a sink only for slots enabled at that time.
    if (slot >= 0 && slot < SerializedFile::kResourceImageCount)
        m_ImageEnabled[slot] = true;
}

void SerializedFileWriter::AddType(int32_t typeID, const TypeTree* tree, const ObjectOptions& options)
{
    // A repeated type ID keeps its first options and tree, even if that first record had no tree.
    // AddObjectData relies on this and calls in for every object.
    if (m_Types.count(typeID) != 0)
        return;
    StoredType& type = m_Types[typeID];
    type.options = options;
    // The tree is copied, so the caller's may be a local, as it is in AddObjectWithPasses.
    if (tree != nullptr)
        type.tree = std::make_unique<TypeTree>(*tree);
}

int32_t SerializedFileWriter::TypeIDForLayout(int32_t classID, const TypeTree* tree) const
{
    // One class can store objects of several layouts: every script component is of one class, and its
    // fields are those of its script. The reader reads an object by its type's tree, so a layout other
    // than the one already stored under the class ID gets a type of its own, numbered -1, -2, ...; an
    // object of a layout already stored shares that type.
    auto sameLayout = [tree](const StoredType& type) { return type.tree == nullptr || EqualTypeTrees(*type.tree, *tree); };
    // The lambda dereferences the tree, so the null test in the condition below must come before
    // it. A stored record without a tree matches every layout. The type tree switch is read here,
    // as objects are added, so it should be set before the first of them.
    auto stored = m_Types.find(classID);
    if (!m_TypeTrees || tree == nullptr || stored == m_Types.end() || sameLayout(stored->second))
        return classID;
    // The map is walked from the highest key down, so the negative IDs come as -1, -2 and so on.
    // With -1 and -2 stored and neither matching, the candidate goes from -1 to -2 and then to -3,
    // which is returned as the free ID. Nothing is stored here; AddType enters the new record.
    int32_t typeID = -1;
    for (auto it = m_Types.rbegin(); it != m_Types.rend(); ++it)
    {
        if (it->first >= 0)
            continue;
        if (it->second.tree != nullptr && EqualTypeTrees(*it->second.tree, *tree))
            return it->first;
        typeID = std::min(typeID, it->first - 1);
    }
    return typeID;
}

bool SerializedFileWriter::AddObjectData(int64_t pathID, int32_t classID, std::vector<uint8_t> bytes, const TypeTree* tree,
                                         const ObjectOptions& options)
{
    // The three checks come before anything is stored, so a refused object leaves no type record
    // behind. Their errors are not sticky: the caller may go on, and Write still works without
    // that object.
    if (m_Version < 14 && (pathID < INT32_MIN || pathID > INT32_MAX))
    {
        SetError("path ID " + std::to_string(pathID) + " does not fit the 32 bits of format version " + std::to_string(m_Version), false);
        return false;
    }
    if (m_Objects.count(pathID) != 0)
    {
        SetError("path ID " + std::to_string(pathID) + " is used twice", false);
        return false;
    }
    if (classID < 0 || classID > 0xFFFF)
    {
        SetError("class ID " + std::to_string(classID) + " does not fit 16 bits", false);
        return false;
    }
    // INT32_MIN means that the caller named no type. The ID has to be worked out before AddType
    // runs: the first object of a class finds no record and takes the class ID, and its tree then
    // becomes the layout that later objects are compared with.
    int32_t typeID = options.typeID == INT32_MIN ? TypeIDForLayout(classID, tree) : options.typeID;
    AddType(typeID, tree, options);
    m_Objects[pathID] = StoredObject{classID, typeID, options, std::move(bytes)};
    return true;
}

bool SerializedFileWriter::AddObjectWithPasses(int64_t pathID, int32_t classID, void (*write)(SerializedWriter&, void*),
                                               const TypeTreeRoot& root, void (*typeTree)(TypeTreeBuilder&, void*),
                                               void* object, const ObjectOptions& options)
{
    std::vector<uint8_t> bytes;
    {
        // The inner block ends the hooks, the cacher and the writer before the type-tree pass
        // starts and before the bytes are moved away.
        ReferenceScope references(*this);
        MemoryCacheWriter cacher(bytes);
        uint32_t flags = kTransferFileLocalReferences | (m_BigEndian ? kTransferSwapByteOrder : 0u);
        SerializedWriter writer(flags, SerializedFile::kSupportedBuildTarget);
        // Slots that are not enabled get a null sink, so an earlier choice by the caller decides
        // which fields can leave the object's own bytes.
        for (int slot = 0; slot < SerializedFile::kResourceImageCount; ++slot)
            writer.SetResourceImageSink(slot, m_ImageEnabled[slot] ? &m_Images[slot] : nullptr);
        writer.GetCursor().BeginWriting(cacher);
        write(writer, object);
        // The position is taken while the cursor is still writing. EndWriting must then succeed,
        // and the byte count must equal that position, or the object is dropped with a sticky
        // error.
        int64_t end = writer.GetCursor().GetPosition();
        if (!writer.GetCursor().EndWriting() || end != int64_t(bytes.size()))
        {
            SetError("the object's write pass failed");
            return false;
        }
    }
    TypeTree tree;
    // The tree is built even when type trees are off; it is then stored in the type record but not
    // written.
    GenerateTypeTree(tree, kTransferNone, root, typeTree, object);
    return AddObjectData(pathID, classID, std::move(bytes), &tree, options);
}

template<class T>
void SerializedFileWriter::Put(std::vector<uint8_t>& out, T value) const
{
    // Values are copied from memory below, so this swap presumes a little-endian host. The
    // template argument fixes the stored width, which is why callers name it.
    if (m_BigEndian)
        value = SwapBytes(value);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The starts must be in the order of the object map, one for each object, as Write builds them.
// The version tests decide which fields exist, so each field has to stay in its place in the
// sequence.
void SerializedFileWriter::WriteMetadata(std::vector<uint8_t>& out, const std::vector<std::pair<int64_t, uint32_t>>& starts) const
{
    uint32_t v = m_Version;
    // Padding is counted from the metadata start.
    auto padFromStart = [&out, base = out.size()]() {
        while ((out.size() - base) % 4 != 0)
            out.push_back(0);
    };

    if (v >= 7)
        PutCString(out, m_EngineVersion);
    if (v >= 8)
        Put<int32_t>(out, m_BuildTarget);
    if (v >= 13)
    {
        out.push_back(m_TypeTrees ? 1 : 0);
        // From format 13 on, the type records are written even without trees, since they also
        // carry the script ID and the hash. Dereferencing the tree below relies on Write having
        // refused null trees while trees are on.
        Put<int32_t>(out, int32_t(m_Types.size()));
        for (const auto& [typeID, type] : m_Types)
        {
            Put<int32_t>(out, typeID);
            if (typeID < 0)
                out.insert(out.end(), type.options.scriptID, type.options.scriptID + 16);
            out.insert(out.end(), type.options.typeHash, type.options.typeHash + 16);
            if (m_TypeTrees)
                type.tree->WriteFlat(out, m_BigEndian);
        }
    }
    else
    {
        // In older formats a type record is little more than its tree, so with trees off the count
        // is 0 and the loop ends at once.
        Put<int32_t>(out, m_TypeTrees ? int32_t(m_Types.size()) : 0);
        for (const auto& [typeID, type] : m_Types)
        {
            if (!m_TypeTrees)
                break;
            Put<int32_t>(out, typeID);
            const TypeTree& tree = *type.tree;
            if (TypeTree::UsesFlatForm(int(v)))
                tree.WriteFlat(out, m_BigEndian);
            else
                tree.WriteNested(out, int(v), m_BigEndian);
        }
    }
    if (v >= 7 && v <= 13)
        Put<uint32_t>(out, 0);

    Put<int32_t>(out, int32_t(m_Objects.size()));
    size_t index = 0;
    for (const auto& [pathID, object] : m_Objects)
    {
        if (v >= 14)
        {
            // A format 15 record is 8 + 4 + 4 + 4 + 2 + 2 + 1 = 25 bytes, so three zeros usually
            // come before the next path ID. Text of uneven length before the table also makes this
            // needed.
            padFromStart();
            Put<int64_t>(out, pathID);
        }
        else
            Put<int32_t>(out, int32_t(pathID));
        // The index runs beside the map iteration; both go by ascending path ID.
        Put<uint32_t>(out, starts[index++].second);
        Put<uint32_t>(out, uint32_t(object.bytes.size()));
        Put<int32_t>(out, object.typeID);
        Put<uint16_t>(out, uint16_t(object.classID));
        Put<int16_t>(out, v >= 11 ? object.options.scriptTypeIndex : int16_t(0));
        if (v >= 15)
            out.push_back(object.options.stripped);
    }

    if (v >= 11)
    {
        Put<int32_t>(out, int32_t(m_ScriptTypes.size()));
        // Objects name a script type by its index, so the order of AddScriptType is kept.
        for (const LocalIdentifier& script : m_ScriptTypes)
        {
            Put<int32_t>(out, script.fileID);
            if (v >= 14)
            {
                padFromStart();
                Put<int64_t>(out, script.pathID);
            }
            else
                Put<int32_t>(out, int32_t(script.pathID));
        }
    }

    Put<int32_t>(out, int32_t(m_Externals.size()));
    for (const ExternalFileReference& external : m_Externals)
    {
        if (v >= 5)
        {
            if (v >= 6)
                PutCString(out, "");
            for (uint32_t word : external.guid)
                Put<uint32_t>(out, word);
            Put<int32_t>(out, external.type);
        }
        PutCString(out, external.path);
    }
    if (v >= 5)
        PutCString(out, "");
}

bool SerializedFileWriter::Write(std::vector<uint8_t>& out)
{
    out.clear();
    // Checked here and not in AddType, because type trees can be switched after types were added.
    for (const auto& [typeID, type] : m_Types)
    {
        if (m_TypeTrees && type.tree == nullptr)
            SetError("type " + std::to_string(typeID) + " has no type tree; add one or turn type trees off");
    }
    if (m_Failed)
        return false;

    // Object data, each object 8-byte aligned relative to the data start.
    std::vector<uint8_t> data;
    std::vector<std::pair<int64_t, uint32_t>> starts;
    for (const auto& [pathID, object] : m_Objects)
    {
        PadTo(data, 8);
        // The offset is taken after padding. Objects of 5 and 10 bytes start at 0 and 8, and the
        // data ends at 18 with no padding behind the last one.
        starts.emplace_back(pathID, uint32_t(data.size()));
        data.insert(data.end(), object.bytes.begin(), object.bytes.end());
    }

    std::vector<uint8_t> metadata;
    if (m_Version >= 9)
    {
        WriteMetadata(metadata, starts);
        // The 20 header bytes and the metadata are rounded up to a multiple of 16. With 100 bytes
        // of metadata, 20 + 100 + 15 = 135 becomes 128, and the resize below fills bytes 120 to
        // 127 with zeros.
        size_t dataOffset = (20 + metadata.size() + 15) & ~size_t(15);
        size_t fileSize = dataOffset + data.size();
        PutBigEndian32(out, uint32_t(metadata.size()));
        PutBigEndian32(out, uint32_t(fileSize));
        PutBigEndian32(out, m_Version);
        PutBigEndian32(out, uint32_t(dataOffset));
        out.push_back(m_BigEndian ? 1 : 0);
        // Four numbers, the endianness byte and these three zeros make up the 20 bytes counted
        // above.
        out.insert(out.end(), 3, 0);
        out.insert(out.end(), metadata.begin(), metadata.end());
        out.resize(dataOffset, 0);
        out.insert(out.end(), data.begin(), data.end());
        return true;
    }

    // Older files: a 16-byte header, the objects, then the endianness byte and the metadata.
    constexpr uint32_t kDataStart = 16;
    // These formats have no data offset in use, so the object offsets count from the file start.
    // Adding 16 keeps the 8-byte alignment.
    for (auto& start : starts)
        start.second += kDataStart;
    WriteMetadata(metadata, starts);
    size_t metadataAt = kDataStart + data.size();
    size_t fileSize = metadataAt + 1 + metadata.size();
    // The size includes the endianness byte, so file size minus this number gives that byte's
    // position. With 24 data bytes and 80 of metadata: position 40, file size 121, stored size 81.
    PutBigEndian32(out, uint32_t(1 + metadata.size()));
    PutBigEndian32(out, uint32_t(fileSize));
    PutBigEndian32(out, m_Version);
    PutBigEndian32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(m_BigEndian ? 1 : 0);
    out.insert(out.end(), metadata.begin(), metadata.end());
    return true;
}

bool SerializedFileWriter::WriteFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!Write(bytes))
        return false;
    // Every file goes to a temporary name first and is renamed into place only when all of them
    // were written, so that a failed write never destroys what was there.
    struct Pending
    {
        std::string target;
        std::string temporary;
        const std::vector<uint8_t>* content;
    };
    // The entries only point at the contents, which stay alive in this function and in the writer.
    // An empty temporary name means that there is no temporary file to remove.
    std::vector<Pending> pending{{path, std::string(), &bytes}};
    const char* const extensions[SerializedFile::kResourceImageCount] = {"resG", "res", "resS"};
    for (int slot = 0; slot < SerializedFile::kResourceImageCount; ++slot)
        if (m_ImageEnabled[slot])
            pending.push_back({path + "." + extensions[slot], std::string(), &m_Images[slot]});

    auto removeTemporaries = [&pending]() {
        for (const Pending& file : pending)
            if (!file.temporary.empty())
                unlink(file.temporary.c_str());
    };
    for (Pending& file : pending)
    {
        struct stat info;
        // A rename onto a folder would fail only after all the files were written, so this is
        // found out first. A failing stat is normal, as the target need not exist.
        if (stat(file.target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
            SetError("'" + file.target + "' is a folder");
            removeTemporaries();
            return false;
        }
        // The temporary lies beside its target, so the rename stays within one file system. The
        // process ID keeps two processes from writing to the same temporary.
        file.temporary = file.target + ".tmp." + std::to_string(getpid());
        int fd = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            SetError("could not write '" + file.target + "': " + std::strerror(errno));
            // Nothing was opened under this name, so the clean-up must not unlink it.
            file.temporary.clear();
            removeTemporaries();
            return false;
        }
        const uint8_t* data = file.content->data();
        size_t left = file.content->size();
        int error = 0;
        while (left > 0 && error == 0)
        {
            // A write may take only part of the data, so the loop advances by what was taken. An
            // interrupted call is repeated, and a result of 0 counts as an I/O error so that the
            // loop cannot spin.
            ssize_t n = write(fd, data, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                error = n < 0 ? errno : EIO;
            else
            {
                data += n;
                left -= static_cast<size_t>(n);
            }
        }
        // Closing can report a write error that came late. An earlier error is kept, as it is
        // nearer the cause.
        if (close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
        {
            SetError("could not write '" + file.target + "': " + std::strerror(error));
            removeTemporaries();
            return false;
        }
    }
    for (Pending& file : pending)
    {
        if (std::rename(file.temporary.c_str(), file.target.c_str()) != 0)
        {
            SetError("could not write '" + file.target + "': " + std::strerror(errno));
            removeTemporaries();
            return false;
        }
        // The temporary no longer exists after the rename, so its name is cleared and a later
        // failure removes only what is left.
        file.temporary.clear();
    }
    return true;
}
