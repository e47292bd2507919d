#pragma once
// A file without read permission that a test process run as root cannot read either.
#include <linux/capability.h>
#include <string>

// Lowers the calling thread's power to read any file (a root test process has it), so that a file
// without read permission cannot be read here either; raised again at the end. Capabilities are the
// thread's own: a thread started while they are lowered starts with them lowered, and keeps them so.
class WithoutReadOverride
{
public:
    WithoutReadOverride();
    ~WithoutReadOverride();
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

    bool Lowered() const { return m_Lowered; }
    // Whether an open of the path for reading fails on this thread now (a test without it skips).
    bool CannotRead(const std::string& path) const;

private:
    __user_cap_header_struct m_Header{};
    __user_cap_data_struct m_Saved[2]{};
    bool m_Lowered = false;
};

// Gives a folder whose permissions a test took away its mode 0755 back when it goes, however the test
// ends, so that its temporary folder can be removed.
class FolderReopenedAtEnd
{
public:
    explicit FolderReopenedAtEnd(std::string path);
    ~FolderReopenedAtEnd();
    FolderReopenedAtEnd(const FolderReopenedAtEnd&) = delete;
    FolderReopenedAtEnd& operator=(const FolderReopenedAtEnd&) = delete;

private:
    std::string m_Path;
};
