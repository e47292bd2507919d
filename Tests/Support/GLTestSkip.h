#pragma once
// How a test ends on a machine where no OpenGL ES context can be made.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

// True when the run requires OpenGL ES (QUARN_REQUIRE_GL=1, as CI sets it).
inline bool OpenGLESRequired()
{
    const char* require = std::getenv("QUARN_REQUIRE_GL");
    return require != nullptr && std::strcmp(require, "1") == 0;
}

// Ends the current test, from its body or SetUp, when no OpenGL ES context could be made: a failure
// when the run requires OpenGL ES, a skip otherwise. `reason` says why the context could not be made.
#define QUARN_END_TEST_WITHOUT_GLES(reason)                                                                    \
    do                                                                                                         \
    {                                                                                                          \
        if (OpenGLESRequired())                                                                                \
            FAIL() << "QUARN_REQUIRE_GL=1 but no OpenGL ES context: " << (reason);                            \
        GTEST_SKIP() << "no OpenGL ES context on this machine: " << (reason);                                  \
    } while (0)
