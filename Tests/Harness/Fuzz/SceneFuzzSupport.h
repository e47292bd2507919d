#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DataFolderWriter;

// What the fuzz targets over stored scenes share: the input is the first scene ("mainData") of a
// player data folder whose other files come from a template; each run starts the headless player on
// it, steps a few frames and shuts the player down, with the log quiet.
//
// The template is written by the harness from the first fill, or copied from a data folder the build
// wrote. With QUARN_FUZZ_SEEDS naming a folder, the "mainData" of every fill (or of the copied folder)
// is written there as seed-<prefix>-<n>.
using SceneFuzzFill = std::function<void(DataFolderWriter&)>;

// From LLVMFuzzerInitialize, once.
void SceneFuzzInitialize(int* argc, char*** argv, const std::vector<SceneFuzzFill>& fills, const std::string& prefix);
void SceneFuzzInitializeFromFolder(int* argc, char*** argv, const std::string& dataFolder, const std::string& prefix);

// Stores the input as the template's "mainData", starts the player on the folder, steps the frames
// and stops it.
void SceneFuzzRun(const uint8_t* data, size_t size, int frames);
