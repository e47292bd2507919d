#pragma once
#include <string>

class DataFolderWriter;

// The GI demo level: the room of MakeGIDemoScene as scene objects (one mesh renderer per quad, its
// real-time lightmap index its atlas), the lightmap settings with the scene mapping of those renderers
// and real-time lightmaps on, a black flat ambient, a point light "GI Light" in the room and a camera
// looking in. The level's GI folder is written beside it by WriteGIDemoFolder.
namespace GIWriter
{
constexpr const char* kGIDemoLightName = "GI Light";
// The renderer of quad q of system s is named "GI Quad <s>.<q>".
std::string GIDemoQuadName(int system, int quad);

bool AddGIDemoLevel(DataFolderWriter& data, const std::string& scenePath, std::string& error);
// The GI folder of a level file in the data folder: "<data folder>/GI/<level file name>".
bool WriteGIDemoFolder(const std::string& dataFolder, const std::string& levelFileName, std::string& error);
} // namespace GIWriter
