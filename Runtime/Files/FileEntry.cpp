/*
 * Forwards file operations to the handlers that path resolution stored in an entry. Questions
 * about the path, and creating or deleting it, go to the owner; size, reads and writes go to the
 * accessor handler. An entry lacking the needed handler answers false or zero, so callers need not
 * test for it first. FileAccessor works on its own copy of the entry, which carries the handle
 * between its open and its close.
 */
#include "Runtime/Files/FileEntry.h"

#include <cstring>

#include "Runtime/Files/FileSystem.h"

FileEntry::FileEntry(const char* path) { Set(path); }

FileEntry::FileEntry(const FileEntry& other) { *this = other; }

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this == &other)
        return *this;
    std::memcpy(m_Path, other.m_Path, kPathBufferSize);
    m_Owner = other.m_Owner;
    m_Accessor = other.m_Accessor;
    // The handle stays with the source, so two entries never close the same one. The owner is
    // called last, once the copy's other fields are set.
    m_Handle = nullptr;
    m_ErrorCode = 0;
    if (m_Owner != nullptr)
        m_Owner->InitEntry(*this);
    return *this;
}

FileEntry::~FileEntry()
{
    if (m_Owner != nullptr)
        m_Owner->ReleaseEntry(*this);
}

void FileEntry::Set(const char* path)
{
    // Without a file system there is nothing to resolve against, so the entry becomes empty
    // instead of keeping its former path.
    if (!IsFileSystemCreated() || path == nullptr)
    {
        Reset();
        return;
    }
    GetFileSystem().ResolveEntry(*this, path);
}

void FileEntry::Reset()
{
    m_Path[0] = '\0';
    m_Owner = nullptr;
    m_Accessor = nullptr;
    m_Handle = nullptr;
    m_ErrorCode = 0;
}

bool FileEntry::SetPathText(const char* text)
{
    size_t length = std::strlen(text);
    if (length > kMaxPathLength)
    {
        Reset();
        return false;
    }
    // The extra byte is the terminator. memmove allows the text to lie inside this entry's own
    // buffer.
    std::memmove(m_Path, text, length + 1);
    return true;
}

const char* FileEntry::FileName() const
{
    // A backslash counts only when the path has no '/': "a/b\c" gives "b\c". A path ending in '/'
    // gives an empty name.
    const char* slash = std::strrchr(m_Path, '/');
    if (slash == nullptr)
        slash = std::strrchr(m_Path, '\\');
    return slash != nullptr ? slash + 1 : m_Path;
}

bool FileEntry::IsDirectory() { return m_Owner != nullptr && m_Owner->IsDirectory(*this); }
bool FileEntry::Exists() { return m_Owner != nullptr && m_Owner->Exists(*this); }
bool FileEntry::IsLocked() { return m_Owner != nullptr && m_Owner->IsLocked(*this); }
bool FileEntry::SetFileFlags(uint32_t mask, uint32_t value) { return m_Owner != nullptr && m_Owner->SetFileFlags(*this, mask, value); }
bool FileEntry::MakeEmptyFile() { return m_Owner != nullptr && m_Owner->MakeEmptyFile(*this); }
bool FileEntry::MakeDirectory() { return m_Owner != nullptr && m_Owner->MakeDirectory(*this); }
bool FileEntry::Delete(bool recursive) { return m_Owner != nullptr && m_Owner->Delete(*this, recursive); }
uint64_t FileEntry::Size() { return m_Accessor != nullptr ? m_Accessor->Size(*this) : 0; }

FileAccessor::~FileAccessor()
{
    // Closing here comes before the entry member is destroyed, so the handler still sees a
    // complete entry. A failure goes unreported; call Close to learn of it.
    if (m_Opened)
        Close();
}

bool FileAccessor::Open(const FileEntry& entry, int mode, uint32_t flags)
{
    // Reopening must not leak the handle of the previous open.
    if (m_Opened)
        Close();
    m_Entry = entry;
    // Set before the handler is asked, so even a failed open is followed by a handler close. The
    // entry stays readable through Entry, for instance to find out why the open failed.
    m_Opened = true;
    if (m_Entry.m_Accessor == nullptr)
        return false;
    return m_Entry.m_Accessor->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const char* path, int mode, uint32_t flags)
{
    FileEntry entry(path);
    return Open(entry, mode, flags);
}

// Without a handler, bytesRead is left untouched, so callers should set it to zero beforehand. The
// other transfer methods treat their counts the same way.
bool FileAccessor::Read(uint64_t count, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.m_Accessor != nullptr && m_Entry.m_Accessor->Read(m_Entry, count, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.m_Accessor != nullptr && m_Entry.m_Accessor->ReadAt(m_Entry, position, count, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.m_Accessor != nullptr && m_Entry.m_Accessor->Write(m_Entry, count, buffer, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten)
{
    return m_Entry.m_Accessor != nullptr && m_Entry.m_Accessor->WriteAt(m_Entry, position, count, buffer, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, int origin)
{
    return m_Entry.m_Accessor != nullptr && m_Entry.m_Accessor->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Size() { return m_Entry.m_Accessor != nullptr ? m_Entry.m_Accessor->Size(m_Entry) : 0; }

bool FileAccessor::Close()
{
    if (!m_Opened)
        return true;
    // Cleared before the handler runs, so a close that fails is not tried again by a second Close
    // or the destructor.
    m_Opened = false;
    if (m_Entry.m_Accessor == nullptr)
        return true;
    return m_Entry.m_Accessor->Close(m_Entry);
}
