#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

// The standard actions' declared fields against the listing kept beside the tests: state data names
// these classes and stores their fields in this order, so a change shows here first.
TEST(DeclaredActionClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kStandardActionsLibrary.assembly});
    std::ifstream file(QUARN_STATE_MACHINE_ACTIONS_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}

// Every concrete action of the library carries a category and a tooltip for the editing tools.
TEST(DeclaredActionClasses, EveryConcreteActionHasACategoryAndATooltip)
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::Assembly* assembly = registry.GetAssembly(FsmStoredNames::kStandardActionsLibrary.assembly);
    ASSERT_NE(assembly, nullptr);
    const scripting::ScriptClass* actionClass = scripting::ClassOf<Quarn::StateMachine::FsmAction>();
    int checked = 0;
    for (const scripting::ScriptClass* scriptClass : assembly->GetClasses())
    {
        if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract() || scriptClass->IsGenericInstance())
            continue;
        ++checked;
        const auto* category = scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << scriptClass->GetFullName();
        EXPECT_FALSE(category->GetCategory().empty()) << scriptClass->GetFullName();
        const auto* tooltip = scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>();
        ASSERT_NE(tooltip, nullptr) << scriptClass->GetFullName();
        EXPECT_FALSE(tooltip->GetText().empty()) << scriptClass->GetFullName();
    }
    EXPECT_GT(checked, 0);
}

// Where the editing tools list the event and machine actions, and which ones they mark obsolete.
TEST(DeclaredActionClasses, MachineActionsCarryTheirCategoryAndTheObsoleteOnesSaySo)
{
    struct Case
    {
        const char* name;
        const char* category;
        bool obsolete;
    };
    const Case cases[] = {
        {"SendEvent", "StateMachine", false},      {"SendEventToFsm", "StateMachine", true}, {"BroadcastEvent", "StateMachine", true},
        {"RunFsm", "StateMachine", false},         {"FsmStateSwitch", "Logic", false},       {"FsmStateTest", "Logic", false},
        {"SetEventHandling", "StateMachine", false},
    };
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    for (const Case& c : cases)
    {
        const scripting::ScriptClass* found = registry.FindClass(std::string(FsmStoredNames::kStandardActionsLibrary.nameSpace) + "." + c.name);
        ASSERT_NE(found, nullptr) << c.name;
        const auto* category = found->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(category->GetCategory(), c.category) << c.name;
        const auto* obsolete = found->GetAttribute<System::ObsoleteAttribute>();
        EXPECT_EQ(obsolete != nullptr, c.obsolete) << c.name;
        if (obsolete != nullptr)
        {
            EXPECT_EQ(obsolete->GetMessage(), "This action is obsolete; use Send Event with Event Target instead.");
        }
    }
}

// The add-on actions and their relay components against their own listing.
TEST(DeclaredActionClasses, AddOnActionsMatchTheirListing)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kAddOnActionsLibrary.assembly});
    std::ifstream file(QUARN_STATE_MACHINE_ADD_ON_ACTIONS_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}

// Where the editing tools list the 2D physics actions; every concrete add-on action has a category and a tooltip.
TEST(DeclaredActionClasses, Physics2dActionsCarryTheirCategories)
{
    struct Case
    {
        const char* name;
        const char* category;
    };
    const Case cases[] = {
        {"Rigidbody2dAddForce", "Physics 2d"},       {"Rigidbody2dInterceptPoint", "Physics 2d"}, {"RigidbodyMovePosition", "Physics"},
        {"Rigidbody2dIsSleeping", "Physics 2d"},     {"Physics2dSetGravity", "Physics 2d"},       {"Physics2dDetectTrigger", "Physics 2d"},
        {"Physics2dIterateOverlapPoint", "Physics 2d"}, {"GetRaycastHit2dInfo", "Physics 2d"},    {"MousePickObject2d", "Input"},
        {"MouseSendEvents2d", "Input"},              {"ScreenPickObject2d", "Input"},             {"TouchSendEvents2d", "Device"},
    };
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    for (const Case& c : cases)
    {
        const scripting::ScriptClass* found = registry.FindClass(std::string(FsmStoredNames::kAddOnActionsLibrary.nameSpace) + "." + c.name);
        ASSERT_NE(found, nullptr) << c.name;
        const auto* category = found->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(category->GetCategory(), c.category) << c.name;
    }
    const scripting::Assembly* assembly = registry.GetAssembly(FsmStoredNames::kAddOnActionsLibrary.assembly);
    ASSERT_NE(assembly, nullptr);
    const scripting::ScriptClass* actionClass = scripting::ClassOf<Quarn::StateMachine::FsmAction>();
    for (const scripting::ScriptClass* scriptClass : assembly->GetClasses())
    {
        if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract())
            continue;
        EXPECT_NE(scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>(), nullptr) << scriptClass->GetFullName();
        EXPECT_NE(scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr) << scriptClass->GetFullName();
    }
}

// The kit actions against their own listing; every concrete one has a category and a tooltip.
TEST(DeclaredActionClasses, KitActionsMatchTheirListing)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kKitActionsLibrary.assembly});
    std::ifstream file(QUARN_STATE_MACHINE_KIT_ACTIONS_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;

    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::Assembly* assembly = registry.GetAssembly(FsmStoredNames::kKitActionsLibrary.assembly);
    ASSERT_NE(assembly, nullptr);
    const scripting::ScriptClass* actionClass = scripting::ClassOf<Quarn::StateMachine::FsmAction>();
    for (const scripting::ScriptClass* scriptClass : assembly->GetClasses())
    {
        if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract() || scriptClass->IsGenericInstance())
            continue;
        const auto* category = scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << scriptClass->GetFullName();
        EXPECT_FALSE(category->GetCategory().empty()) << scriptClass->GetFullName();
        EXPECT_NE(scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr) << scriptClass->GetFullName();
    }
}
