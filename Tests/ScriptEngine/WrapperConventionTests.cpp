// The wrappers' side of the binding table: every registration string the script API calls resolves,
// one slot per string, and a string with no native raises the missing-method error on every call.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "LaterNativesTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Transform.h"

namespace
{
int AnswerSevenForWrapperTest()
{
    return 7;
}

class WrapperConvention : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterLaterNativesForTests(); }
};

TEST_F(WrapperConvention, EveryRegistrationStringOfTheScriptApiResolves)
{
    // Naming a member of each class keeps its slots in this program; the empty asm is a use the
    // optimiser cannot see through.
    const auto keep = std::make_tuple(&QuarnEngine::Transform::get_childCount, &QuarnEngine::GameObject::get_layer,
                                      &QuarnEngine::Resources::UnloadAsset, &QuarnEngine::ScriptableObject::CreateInstanceFromType,
                                      &QuarnEngine::TextAsset::get_text);
    asm volatile("" : : "g"(&keep) : "memory");
    std::map<std::string, int> slotsPerString;
    for (auto* each = QuarnEngine::detail::FirstWrapperSignature(); each != nullptr; each = each->Next())
    {
        const std::string signature = each->Get();
        ++slotsPerString[signature];
        const size_t colons = signature.find("::");
        const size_t open = signature.find('(');
        EXPECT_TRUE(colons != std::string::npos && open != std::string::npos && colons < open && signature.back() == ')' &&
                    signature.find(' ') == std::string::npos)
            << "not a registration string: " << signature;
        EXPECT_NE(scripting::ResolveInternalCall(signature), nullptr) << signature;
    }
    for (const char* listed : {"QuarnEngine.Object::ToString()", "QuarnEngine.Component::get_gameObject()",
                               "QuarnEngine.GameObject::get_layer()", "QuarnEngine.Transform::INTERNAL_get_position(QuarnEngine.Vector3&)",
                               "QuarnEngine.Resources::UnloadAsset(QuarnEngine.Object)", "QuarnEngine.TextAsset::get_text()",
                               "QuarnEngine.ScriptableObject::CreateInstanceFromType(System.Type)"})
        EXPECT_EQ(slotsPerString.count(listed), 1u) << listed << " is not among the listed slots";
    for (const auto& [signature, count] : slotsPerString)
        EXPECT_EQ(count, 1) << "one slot per string: " << signature;
    // Both destroy forms call the one string, so they share its slot.
    EXPECT_EQ(slotsPerString.count("QuarnEngine.Object::Destroy(QuarnEngine.Object,System.Single)"), 1u);
}

TEST_F(WrapperConvention, AFullStringResolvesToTheBareRegistration)
{
    const void* bare = scripting::ResolveInternalCall("QuarnEngine.Transform::INTERNAL_get_position");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(scripting::ResolveInternalCall("QuarnEngine.Transform::INTERNAL_get_position(QuarnEngine.Vector3&)"), bare);
}

TEST_F(WrapperConvention, AnUnregisteredStringFailsOnEveryCallUntilItIsRegistered)
{
    static QuarnEngine::detail::WrapperSlot<int (*)()> s_Slot("ScriptEngineTests.Probe::Answer()");
    for (int call = 0; call < 2; ++call)
    {
        try
        {
            s_Slot()();
            ADD_FAILURE() << "call " << call << " reached no native";
        }
        catch (const System::MissingMethodException& e)
        {
            EXPECT_NE(e.GetMessage().find("ScriptEngineTests.Probe::Answer()"), std::string::npos) << e.GetMessage();
        }
    }
    // The slot stayed empty, so a later registration is found.
    scripting::RegisterInternalCall("ScriptEngineTests.Probe::Answer", &AnswerSevenForWrapperTest);
    EXPECT_EQ(s_Slot()(), 7);
}
} // namespace
