#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bulk bytes that a serialized file keeps in a companion file ("resG", "res" or "resS" next to it).
// The first two are held in memory while the file is open; the streamed kind keeps only its path.
class ResourceImage
{
public:
    // Reads the whole file at the path unless the image is streamed. A file that cannot be read gives
    // an empty image and an error report.
    ResourceImage(const std::string& path, bool streamed);
    // An image whose bytes are already in memory.
    ResourceImage(std::string path, std::vector<uint8_t> bytes) : m_Path(std::move(path)), m_Bytes(std::move(bytes)) {}
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const std::string& GetPath() const { return m_Path; }
    const uint8_t* GetData() const { return m_Bytes.data(); }
    size_t GetSize() const { return m_Bytes.size(); }
    bool IsStreamed() const { return m_Streamed; }

private:
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
    bool m_Streamed = false;
};
