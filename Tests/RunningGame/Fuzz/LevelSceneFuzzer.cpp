// libFuzzer target over the game's level data: the input is the first scene of the demo's data folder
// (the level the player starts on: bodies, colliders, sprites, the controls' canvas, machines and
// trees), with the folder's other files as the build wrote them. Each run starts the headless player
// on it and runs five frames. With QUARN_FUZZ_SEEDS naming a folder, the level as the build wrote it
// is the seed.
#include <cstdint>

#include "Tests/Harness/Fuzz/SceneFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SceneFuzzInitializeFromFolder(argc, argv, QUARN_DEMO_DATA_FOLDER, "level");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneFuzzRun(data, size, 5);
    return 0;
}
