#pragma once
#include <cstdint>
#include <string>

class DataFolderWriter;

// The built-in file's light-volume meshes, under the local IDs the default resource table lists.
constexpr int64_t kIcosphereLocalID = 10211;
constexpr int64_t kIcosahedronLocalID = 10212;
constexpr int64_t kPyramidLocalID = 10213;
bool AddBuiltinLightVolumes(DataFolderWriter& data, std::string& error);
