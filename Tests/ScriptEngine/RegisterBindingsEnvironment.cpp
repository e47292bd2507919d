// The test program starts its bindings the way the player does (through the binding list), then the
// object model and script runtime its tests share.
#include <gtest/gtest.h>

#include "EngineApiRecorders.h"
#include "EngineSceneTestSupport.h"
#include "ScreenGUIStandIns.h"
#include "Runtime/Bindings/RegistrationLists.h"

namespace
{
class ScriptEngineBindingListEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterInternalCalls();
        // Before any wrapper resolves its native.
        RegisterEngineApiRecorders();
        RegisterScreenGUIStandIns();
        // Every test of the program sees the same object model, whichever test runs first.
        EnsureScriptEngineTestEnvironment();
    }
};

::testing::Environment* const g_ScriptEngineBindingListEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptEngineBindingListEnvironment);
}
