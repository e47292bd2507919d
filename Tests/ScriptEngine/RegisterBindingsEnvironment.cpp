// The test program starts its bindings the way the player does: through the binding list.
#include <gtest/gtest.h>

#include "Runtime/Bindings/RegistrationLists.h"

namespace
{
class ScriptEngineBindingListEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RegisterInternalCalls(); }
};

::testing::Environment* const g_ScriptEngineBindingListEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptEngineBindingListEnvironment);
}
