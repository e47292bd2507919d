#pragma once
#include <string>

// Where the scenes streamed from an archive live, from the archive's source path.

// "archive:/" followed by ArchiveFolderForSource.
std::string ArchiveRootForSource(const std::string& sourcePath);
// For a source starting (with case) "CustomAssetBundle" or "CAB": the source and "/"; for one starting
// "BuildPlayer": its last component without extension and "/"; else the empty text.
std::string ArchiveFolderForSource(const std::string& sourcePath);
