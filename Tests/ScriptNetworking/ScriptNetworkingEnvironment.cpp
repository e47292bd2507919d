// The test program starts its bindings as the player does (the library logs through the engine's
// log entry), then the object model and script runtime.
#include <gtest/gtest.h>

#include "Runtime/Bindings/RegistrationLists.h"
#include "Tests/Support/ScriptingEnvironment.h"

namespace
{
class ScriptNetworkingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterInternalCalls();
        EnsureScriptingEnvironment();
    }
};

::testing::Environment* const g_ScriptNetworkingEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptNetworkingEnvironment);
} // namespace
