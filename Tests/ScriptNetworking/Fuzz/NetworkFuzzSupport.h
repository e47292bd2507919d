#pragma once
// What the dispatch fuzz targets over the object model share: each input runs on a headless player
// started for it on the network test scene (its prefab and scene object) and shut down after it, so
// that nothing an input made outlives it; the log is quiet, the library's sends go nowhere and its
// clock stands at 0.
#include <cstdint>
#include <functional>
#include <vector>

class SceneHarness;

// From LLVMFuzzerInitialize, once: writes the scene's data folder.
void StartNetworkFuzzProcess(int* argc, char*** argv);
// Starts the player, runs the body, puts the library back at its start and stops the player.
void RunNetworkFuzzInput(const std::function<void(SceneHarness&)>& body);
// One framed message.
std::vector<uint8_t> NetworkFuzzFrame(int16_t type, const std::vector<uint8_t>& payload);
// Writes each block as seed-<n> into the folder QUARN_FUZZ_SEEDS names, when it is set.
void WriteNetworkFuzzSeeds(const std::vector<std::vector<uint8_t>>& blocks);
