/*
 * Makes a uniquely named folder with mkdtemp and deletes it with its contents on destruction.
 */
#include "Tests/Support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

TemporaryFolder::TemporaryFolder(const std::string& purpose)
{
    std::error_code error;
    const std::filesystem::path root = std::filesystem::temp_directory_path(error);
    if (error)
        throw std::runtime_error("no temporary folder: " + error.message());
    const std::string pattern = (root / ("quarn-" + purpose + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    m_Path = buffer.data();
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
}
