#pragma once

class SerializedFile;

// One counted reference to a serialized file: the file stays open while it is held, even when its
// stream is unloaded meanwhile. Move-only; releases on destruction.
class SerializedFileRef
{
public:
    SerializedFileRef() = default;
    // Takes a new reference of the file (null allowed).
    explicit SerializedFileRef(SerializedFile* file);
    SerializedFileRef(SerializedFileRef&& other) noexcept : m_File(other.m_File) { other.m_File = nullptr; }
    SerializedFileRef& operator=(SerializedFileRef&& other) noexcept;
    SerializedFileRef(const SerializedFileRef&) = delete;
    SerializedFileRef& operator=(const SerializedFileRef&) = delete;
    ~SerializedFileRef() { Reset(); }

    void Reset();
    SerializedFile* Get() const { return m_File; }
    SerializedFile* operator->() const { return m_File; }
    explicit operator bool() const { return m_File != nullptr; }

private:
    SerializedFile* m_File = nullptr;
};
