// The test program starts its bindings the way the player does: through the binding list.
#include <gtest/gtest.h>

#include "Runtime/Bindings/RegistrationLists.h"

namespace
{
class BindingListEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RegisterInternalCalls(); }
};

::testing::Environment* const g_BindingListEnvironment = ::testing::AddGlobalTestEnvironment(new BindingListEnvironment);
}
