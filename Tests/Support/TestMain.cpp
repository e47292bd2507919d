// Shared main of every test executable: the engine core is started as the player starts it, so
// tests run with the main thread recorded, its memory set up and the start-up pass done.
#include <gtest/gtest.h>

#include "Runtime/Core/EngineCore.h"

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    StopEngineCore();
    return result;
}
