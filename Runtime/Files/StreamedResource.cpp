/*
 * Turns the source name stored with an asset into a path to open, or refuses it with a logged
 * error. The ".." test runs first and so covers archive names too; these then pass unchanged, an
 * absolute path has to start with the data folder, and other names are joined to it. The output is
 * written only on success, and an empty source fails without a message.
 */
#include "Runtime/Files/StreamedResource.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/PathString.h"

namespace
{
constexpr const char* kArchivePrefix = "archive:/";

bool ClimbsUp(const std::string& path)
{
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i)
    {
        if (i == path.size() || path[i] == '/' || path[i] == '\\')
        {
            // A ".." component counts even where the path would stay inside, as in "a/../b"; a
            // name such as "..a" does not.
            if (path.compare(start, i - start, "..") == 0 && i - start == 2)
                return true;
            start = i + 1;
        }
    }
    return false;
}

std::string DataFolderForResources()
{
    std::string folder = GetCurrentDirectory();
    if (folder.empty() && IsFileSystemCreated())
        folder = GetFileSystem().GetLocalFileSystem()->DataFolder();
    return folder;
}

bool Refuse(const std::string& source)
{
    ErrorString(FormatToString("The streamed resource '%s' lies outside the data folder and is not opened.", EscapeStoredText(source).c_str()));
    return false;
}
}

bool StreamedResource::ResolveSourcePath(std::string& path) const
{
    if (m_Source.empty())
        return false;
    if (ClimbsUp(m_Source))
        return Refuse(m_Source);
    if (m_Source.compare(0, std::char_traits<char>::length(kArchivePrefix), kArchivePrefix) == 0)
    {
        path = m_Source;
        return true;
    }
    std::string dataFolder = DataFolderForResources();
    if (m_Source[0] == '/' || m_Source[0] == '\\')
    {
        // The size test keeps the index in range. With "/app/data" as the folder,
        // "/app/database/x" is refused because the byte at 9 is 'b' and not '/'. An unknown data
        // folder refuses every absolute path.
        bool inside = !dataFolder.empty() && m_Source.size() > dataFolder.size() &&
                      m_Source.compare(0, dataFolder.size(), dataFolder) == 0 &&
                      (dataFolder.back() == '/' || m_Source[dataFolder.size()] == '/');
        if (!inside)
            return Refuse(m_Source);
        path = m_Source;
        return true;
    }
    path = JoinPath(dataFolder, m_Source);
    return true;
}
