#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bulk bytes that a serialized file keeps in a companion file, held in memory while the file is open.
class ResourceImage
{
public:
    ResourceImage(std::string path, std::vector<uint8_t> bytes) : m_Path(std::move(path)), m_Bytes(std::move(bytes)) {}

    const std::string& GetPath() const { return m_Path; }
    const uint8_t* GetData() const { return m_Bytes.data(); }
    size_t GetSize() const { return m_Bytes.size(); }

private:
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
};
