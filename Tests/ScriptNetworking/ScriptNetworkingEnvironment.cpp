// The test program sets up the engine as the player assembles it (the headless scene harness's
// process set-up, which the object tests' harnesses share), then the player's bindings (the library
// logs through the engine's log entry) and the script runtime.
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"
#include "Tests/Harness/SceneHarness.h"

namespace
{
class ScriptNetworkingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        {
            // Its constructor assembles the engine once for the process.
            SceneHarness assemble;
        }
        RegisterInternalCalls();
        if (!scripting::IsScriptRuntimeInitialized())
        {
            const char* arguments[] = {""};
            StartScriptRuntime("Data/Managed", "Data/Managed", 1, arguments, &RegisterInternalCalls);
        }
    }
};

::testing::Environment* const g_ScriptNetworkingEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptNetworkingEnvironment);
} // namespace
