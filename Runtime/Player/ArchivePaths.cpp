#include "Runtime/Player/ArchivePaths.h"

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/PathString.h"

std::string ArchiveRootForSource(const std::string& sourcePath)
{
    return "archive:/" + ArchiveFolderForSource(sourcePath);
}

std::string ArchiveFolderForSource(const std::string& sourcePath)
{
    if (StartsWith(sourcePath, "CustomAssetBundle") || StartsWith(sourcePath, "CAB"))
        return sourcePath + "/";
    if (StartsWith(sourcePath, "BuildPlayer"))
        return DeletePathExtension(LastPathComponent(sourcePath)) + "/";
    return std::string();
}
