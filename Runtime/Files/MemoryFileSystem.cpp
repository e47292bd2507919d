/*
 * Keeps files and directories in one sorted map from lowered path keys to nodes; a node with null
 * data is a directory, and the root sits under the empty key. Open finds or creates a node and
 * puts a MemoryFile in the entry's handle, through which reads, writes and seeks go without the
 * tree lock until Close deletes it. Calls that work by path turn it into a key and look the node
 * up under that lock. The reference count of a node's data tells whether anything besides the tree
 * still uses it.
 */
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>
#include <new>
#include <vector>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// Close sets the handle back to null, hence the null tests in the calls that use this.
MemoryFile* FileOf(FileEntry& entry) { return static_cast<MemoryFile*>(entry.m_Handle); }

// Pairs with DeleteFileRecord: the memory comes from the labelled allocator, so a record has to go
// back through it and not through plain delete.
template<class T, class... Args>
T* NewFileRecord(Args&&... args)
{
    void* memory = AllocateWithLabel(sizeof(T), kMemFile, alignof(T), "", __LINE__);
    return new (memory) T(std::forward<Args>(args)...);
}

template<class T>
void DeleteFileRecord(T* record)
{
    if (record == nullptr)
        return;
    record->~T();
    FreeWithLabel(record, kMemFile);
}
}

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix)
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    // The root has null data, which makes it a directory. IsEmpty counts on it being there.
    m_Tree.emplace(std::string(), NewFileRecord<Node>());
}

MemoryFileSystem::~MemoryFileSystem()
{
    Mutex::AutoLock lock(m_Mutex);
    while (!m_Tree.empty())
        FreeNode(m_Tree.begin());
}

std::string MemoryFileSystem::KeyForPath(const char* path) const
{
    // With the prefix "mem:", "mem:/Data/A.txt" gives "data/a.txt" and "mem:" alone gives the
    // root's empty key. A trailing '/' stays in the key.
    std::string key(SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), false));
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

bool MemoryFileSystem::IsDescendant(const std::string& key, const std::string& folder)
{
    if (folder.empty())
        return !key.empty();
    // The length test comes first, so key[folder.size()] is in range. For the folder "data",
    // "data/a" passes, "database" fails on the '/' and "data/" on the length.
    return key.size() > folder.size() + 1 && key.compare(0, folder.size(), folder) == 0 && key[folder.size()] == '/';
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const std::string& key)
{
    Tree::iterator it = m_Tree.find(key);
    return it != m_Tree.end() ? it->second : nullptr;
}

// The caller holds m_Mutex and has checked that the key is free: the assignment would overwrite an
// existing node's pointer without freeing the node.
MemoryFileSystem::Node* MemoryFileSystem::NewFileNode(const std::string& key)
{
    Node* node = NewFileRecord<Node>();
    node->data = NewThreadShared<MultiBlocksMemoryFileData>(kMemFile);
    m_Tree[key] = node;
    return node;
}

// Gives up the tree's reference only, so data that open handles still share outlives its node. The
// iterator is dead afterwards; a loop that walks on takes the next one before calling.
void MemoryFileSystem::FreeNode(Tree::iterator it)
{
    Node* node = it->second;
    if (node->data != nullptr)
        node->data->DropReference();
    DeleteFileRecord(node);
    m_Tree.erase(it);
}

bool MemoryFileSystem::Open(FileEntry& entry, int mode, uint32_t flags)
{
    std::string key = KeyForPath(entry.m_Path);
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (mode == kFileRead)
        {
            Node* node = FindNode(key);
            // A missing file or one open for writing is refused. A directory gets through with
            // null data, and IsValid decides about its handle below.
            if (node == nullptr || (node->data != nullptr && node->openState == kOpenForWriting))
                return false;
            node->openState = kOpenForReading;
            file = NewFileRecord<MemoryFile>(node->data, mode, kMemFile);
        }
        else if (mode == kFileWrite || mode == kFileReadWrite || mode == kFileAppend)
        {
            Node* node = FindNode(key);
            if (node == nullptr)
                node = NewFileNode(key);
            // Directories cannot be written and a second writer is refused. A file open for
            // reading may still be opened here, and its state then changes to writing.
            if (node->data == nullptr || node->openState == kOpenForWriting)
                return false;
            node->openState = kOpenForWriting;
            file = NewFileRecord<MemoryFile>(node->data, mode, kMemFile);
        }
        else
        {
            return false;
        }
    }

    bool ready = true;
    // kFileWrite empties the file and kFileAppend moves to its end, while kFileReadWrite keeps the
    // bytes. The tree lock is already released, since these calls work on the data, which has its
    // own lock.
    if (mode == kFileWrite)
        ready = file->SetLength(0);
    else if (mode == kFileAppend)
        ready = file->Seek(0, kSeekEnd);
    if (!ready || !file->IsValid())
    {
        // The handle goes before the count is read, so that 1 means only the tree still holds the
        // data. The node is looked up again because another thread may have deleted or replaced it
        // while the lock was free.
        DeleteFileRecord(file);
        entry.m_ErrorCode = -1;
        Mutex::AutoLock lock(m_Mutex);
        Node* node = FindNode(key);
        if (node != nullptr && (node->data == nullptr || node->data->GetReferenceCount() == 1))
            node->openState = kClosed;
        return false;
    }
    entry.m_Handle = file;
    entry.m_Owner = this;
    entry.m_Accessor = this;
    return true;
}

bool MemoryFileSystem::ReadAt(FileEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->ReadAt(position, count, buffer, bytesRead);
}

bool MemoryFileSystem::Read(FileEntry& entry, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Read(count, buffer, bytesRead);
}

bool MemoryFileSystem::WriteAt(FileEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->WriteAt(position, count, buffer, bytesWritten);
}

bool MemoryFileSystem::Write(FileEntry& entry, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Write(count, buffer, bytesWritten);
}

bool MemoryFileSystem::Close(FileEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    // Deleted first, so that its share of the data no longer counts below. With two readers open,
    // the first Close finds a count of 2 and leaves the state, the second finds 1 and sets
    // kClosed.
    DeleteFileRecord(file);
    entry.m_Handle = nullptr;
    entry.m_ErrorCode = 0;
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyForPath(entry.m_Path));
    if (node != nullptr && (node->data == nullptr || node->data->GetReferenceCount() == 1))
        node->openState = kClosed;
    return true;
}

bool MemoryFileSystem::Seek(FileEntry& entry, int64_t offset, int origin)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileEntry& entry)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileEntry& entry, uint64_t length)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    if (MemoryFile* file = FileOf(entry))
        return file->Size();
    // Without a handle the size comes from the node; a missing path and a directory both give 0.
    // The data's lock is taken inside the tree lock here, so code holding a data lock must not
    // wait for the tree.
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyForPath(entry.m_Path));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::IsHandled(const char* path) { return std::strstr(path, m_Prefix.c_str()) != nullptr; }

std::string MemoryFileSystem::ToAbsolutePath(const char* path) { return JoinPath(m_Prefix, path); }

bool MemoryFileSystem::IsAbsolutePath(const char* path) { return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }

void MemoryFileSystem::InitEntry(FileEntry& entry)
{
    entry.m_Owner = this;
    entry.m_Accessor = this;
}

// The parent text is set even when the answer is false. "mem:/a" gives "mem:", whose key is the
// root, so the answer is true; "mem:/x/a" needs a node at "x", which creating the file does not
// make.
bool MemoryFileSystem::ParentPath(const char* path, std::string& parent)
{
    parent = DirectoryOfPath(path);
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyForPath(parent.c_str())) != nullptr;
}

bool MemoryFileSystem::IsDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyForPath(entry.m_Path));
    return node != nullptr && node->data == nullptr;
}

FileTime MemoryFileSystem::LastWriteTime(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyForPath(entry.m_Path));
    return node != nullptr ? node->lastWriteTime : 0;
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyForPath(entry.m_Path));
    return node != nullptr && node->data != nullptr && node->openState == kOpenForWriting;
}

bool MemoryFileSystem::MakeEmptyFile(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    std::string key = KeyForPath(entry.m_Path);
    if (FindNode(key) != nullptr)
        return false;
    NewFileNode(key);
    return true;
}

bool MemoryFileSystem::MakeDirectory(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    std::string key = KeyForPath(entry.m_Path);
    if (FindNode(key) != nullptr)
        return false;
    m_Tree[key] = NewFileRecord<Node>();
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    std::string key = KeyForPath(entry.m_Path);
    // The empty key is the root, which has to stay for IsEmpty and for parent lookups of top-level
    // paths.
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    Tree::iterator it = m_Tree.find(key);
    if (it == m_Tree.end())
        return false;
    if (it->second->data != nullptr)
    {
        FreeNode(it);
        return true;
    }
    // With the '/' added, lower_bound passes siblings such as "data.txt" and "data-old", which
    // sort between "data" and "data/". Keys that start with "data/" then form one unbroken run.
    std::string folder = key + "/";
    Tree::iterator first = m_Tree.lower_bound(folder);
    bool hasDescendants = first != m_Tree.end() && IsDescendant(first->first, key);
    if (hasDescendants && !recursive)
        return false;
    while (first != m_Tree.end() && IsDescendant(first->first, key))
    {
        Tree::iterator next = std::next(first);
        FreeNode(first);
        first = next;
    }
    FreeNode(m_Tree.find(key));
    return true;
}

bool MemoryFileSystem::Enumerate(FileEntry& entry, DirectoryListing& listing, bool recursive, uint32_t filter)
{
    bool absolute = IsAbsolutePath(entry.m_Path);
    std::string key = KeyForPath(entry.m_Path);
    if (!key.empty() && key.back() == '/')
        key.pop_back();

    Mutex::AutoLock lock(m_Mutex);
    if (!key.empty() && FindNode(key) == nullptr)
        return false;
    Tree::iterator it = key.empty() ? m_Tree.begin() : m_Tree.lower_bound(key + "/");
    for (; it != m_Tree.end(); ++it)
    {
        const std::string& nodeKey = it->first;
        if (!IsDescendant(nodeKey, key))
        {
            // When listing from the root, only the root's own key fails the test, and it comes
            // first in the map. For another folder the first failure ends its run.
            if (key.empty())
                continue;
            break;
        }
        // Without recursion, a '/' after the folder part marks a deeper node: for "data" the
        // search starts at 5, so "data/sub" is listed and "data/sub/x" skipped.
        size_t restStart = key.empty() ? 0 : key.size() + 1;
        if (!recursive && nodeKey.find('/', restStart) != std::string::npos)
            continue;

        DirectoryListingEntry record;
        // Listed paths run from the root of the tree, show the lowered key, and carry the prefix
        // only if the caller's path began with it: "mem:/Data" lists "mem:/data/a.txt".
        std::string path = absolute ? m_Prefix + "/" + nodeKey : nodeKey;
        // A record holds at most kMaxPathLength characters: a longer path is listed cut to them.
        if (path.size() > kMaxPathLength)
            path.resize(kMaxPathLength);
        record.SetPath(path);
        record.m_IsDirectory = it->second->data == nullptr;
        record.m_LastWriteTime = it->second->lastWriteTime;
        // The filter bits name what to leave out, so 0 lists everything.
        if (filter != 0)
        {
            if ((filter & (record.m_IsDirectory ? kFilterDirectories : kFilterFiles)) != 0)
                continue;
            if ((filter & kFilterDotNames) != 0 && LastPathComponent(record.m_Path).compare(0, 1, ".") == 0)
                continue;
        }
        listing.push_back(record);
    }
    return true;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyForPath(entry.m_Path)) != nullptr;
}

bool MemoryFileSystem::MountMemoryFile(const char* path, void* bytes, uint64_t length, bool takeOwnership)
{
    std::string key = KeyForPath(path);
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(key);
    if (node == nullptr)
    {
        node = NewFileRecord<Node>();
        m_Tree[key] = node;
    }
    // An existing node stays and only its data is swapped: handles opened earlier go on with the
    // old bytes, and a directory becomes a file.
    if (node->data != nullptr)
        node->data->DropReference();
    // The length goes in twice, as the size of the given bytes and as the room to reserve when
    // there are none.
    node->data = NewThreadShared<SingleBlockMemoryFileData>(kMemFile, bytes, length, takeOwnership, length);
    return true;
}

bool MemoryFileSystem::IsEmpty()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Tree.size() == 1;
}

bool MemoryFileSystem::ReplaceNode(FileEntry& from, FileEntry& to)
{
    std::string fromKey = KeyForPath(from.m_Path);
    std::string toKey = KeyForPath(to.m_Path);
    if (fromKey.empty() || toKey.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    if (m_Tree.find(fromKey) == m_Tree.end())
        return false;
    // Has to come before the target is cleared, which would free the source itself.
    if (fromKey == toKey)
        return true;

    Tree::iterator old = m_Tree.find(toKey);
    if (old != m_Tree.end())
    {
        // The old target is freed before the move, because the assignments at the end would
        // overwrite node pointers without freeing the nodes.
        for (Tree::iterator child = m_Tree.lower_bound(toKey + "/"); child != m_Tree.end() && IsDescendant(child->first, toKey);)
        {
            Tree::iterator next = std::next(child);
            FreeNode(child);
            child = next;
        }
        FreeNode(m_Tree.find(toKey));
    }

    // Nodes are collected first and inserted after the walk. Moving "a" to "a/z" turns "a/c" into
    // "a/z/c", which sorts later and would be met again if inserted at once.
    std::vector<std::pair<std::string, Node*>> moved;
    Tree::iterator self = m_Tree.find(fromKey);
    moved.emplace_back(toKey, self->second);
    m_Tree.erase(self);
    for (Tree::iterator child = m_Tree.lower_bound(fromKey + "/"); child != m_Tree.end() && IsDescendant(child->first, fromKey);)
    {
        // Only the leading part changes: from "tmp/x" to "data", "tmp/x/a" becomes "data" + "/a".
        // The node pointer moves, so bytes and open state come along.
        moved.emplace_back(toKey + child->first.substr(fromKey.size()), child->second);
        child = m_Tree.erase(child);
    }
    for (auto& [key, node] : moved)
        m_Tree[key] = node;
    return true;
}

MemoryFileData* MemoryFileSystem::AcquireData(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyForPath(path));
    if (node == nullptr || node->data == nullptr)
        return nullptr;
    // Added under the lock, so that a Delete on another thread cannot drop the last reference
    // between the lookup and this line. While it is held, Close finds a count above 1 and leaves
    // the open state.
    node->data->AddReference();
    return node->data;
}
