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

namespace
{
// One library's declared classes against the listing kept beside the tests.
void ExpectLibraryMatchesListing(const char* assembly, const char* listingPath)
{
    const std::string actual = scripting::ListDeclaredClasses({assembly});
    std::ifstream file(listingPath);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
} // namespace

// The standard actions' declared fields against the listing kept beside the tests: state data names
// these classes and stores their fields in this order, so a change shows here first.
TEST(DeclaredActionClasses, MatchTheListingKeptInTheRepository)
{
    ExpectLibraryMatchesListing(FsmStoredNames::kStandardActionsLibrary.assembly, QUARN_STATE_MACHINE_ACTIONS_LISTING_PATH);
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
    ExpectLibraryMatchesListing(FsmStoredNames::kAddOnActionsLibrary.assembly, QUARN_STATE_MACHINE_ADD_ON_ACTIONS_LISTING_PATH);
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

// Families of add-on actions listed together: every concrete action whose name begins with the prefix
// carries the family's category, and the family is not empty.
TEST(DeclaredActionClasses, AddOnActionFamiliesCarryTheirCategories)
{
    struct Case
    {
        const char* prefix;
        const char* category;
    };
    const Case cases[] = {
        {"Animator", "Animator"},       {"UiInputField", "qGui"}, {"UiSlider", "qGui"},
        {"ParticleSystem", "Sparrane"}, {"Vector2", "Vector2"},   {"RectTransform", "RectTransform"},
    };
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::Assembly* assembly = registry.GetAssembly(FsmStoredNames::kAddOnActionsLibrary.assembly);
    ASSERT_NE(assembly, nullptr);
    const scripting::ScriptClass* actionClass = scripting::ClassOf<Quarn::StateMachine::FsmAction>();
    for (const Case& c : cases)
    {
        int members = 0;
        for (const scripting::ScriptClass* scriptClass : assembly->GetClasses())
        {
            if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract() || scriptClass->GetName().rfind(c.prefix, 0) != 0)
                continue;
            // Listed with the debug actions.
            if (scriptClass->GetName() == "Vector2LogValue")
                continue;
            ++members;
            const auto* category = scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
            ASSERT_NE(category, nullptr) << scriptClass->GetName();
            EXPECT_EQ(category->GetCategory(), c.category) << scriptClass->GetName();
        }
        EXPECT_GT(members, 0) << c.prefix;
    }
}

// The kit actions against their own listing; every concrete one has a category and, but for the
// dungeon kit's actions (which carry no texts), a tooltip.
TEST(DeclaredActionClasses, KitActionsMatchTheirListing)
{
    ExpectLibraryMatchesListing(FsmStoredNames::kKitActionsLibrary.assembly, QUARN_STATE_MACHINE_KIT_ACTIONS_LISTING_PATH);

    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::Assembly* assembly = registry.GetAssembly(FsmStoredNames::kKitActionsLibrary.assembly);
    ASSERT_NE(assembly, nullptr);
    const scripting::ScriptClass* actionClass = scripting::ClassOf<Quarn::StateMachine::FsmAction>();
    for (const scripting::ScriptClass* scriptClass : assembly->GetClasses())
    {
        if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract() || scriptClass->IsGenericInstance())
            continue;
        // The level screens' drag check is listed under no category; it carries its tooltip.
        if (scriptClass->GetName() == "PelCheckDragging")
        {
            EXPECT_EQ(scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>(), nullptr);
            EXPECT_NE(scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr);
            continue;
        }
        const auto* category = scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << scriptClass->GetFullName();
        EXPECT_FALSE(category->GetCategory().empty()) << scriptClass->GetFullName();
        if (category->GetCategory() == "Tessik")
            EXPECT_EQ(scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr) << scriptClass->GetFullName();
        else
            EXPECT_NE(scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr) << scriptClass->GetFullName();
    }
}

// Where the editing tools list the touch-control kit's actions, and the texts the touch control action
// shows.
TEST(DeclaredActionClasses, TouchKitActionsCarryTheirCategoriesAndTexts)
{
    struct Case
    {
        const char* name;
        const char* category;
    };
    const Case cases[] = {
        {"InputAxisEvents", "RV2 Input"},         {"InputGetAxis", "RV2 Input"},
        {"InputGetAxisVector", "RV2 Input"},      {"InputGetButton", "RV2 Input"},
        {"InputButtonDownEvent", "RV2 Input"},    {"InputButtonUpEvent", "RV2 Input"},
        {"InputGetKey", "RV2 Input"},             {"InputKeyDownEvent", "RV2 Input"},
        {"InputKeyUpEvent", "RV2 Input"},         {"InputGetMouseButton", "RV2 Input"},
        {"InputMouseButtonDownEvent", "RV2 Input"}, {"InputMouseButtonUpEvent", "RV2 Input"},
        {"InputGetMousePosition", "RV2 Input"},
        {"InputMouseLook", "RV2 Input"},          {"InputMouseLook2", "RV2 Input"},
        {"InputGetMobileMode", "RV2 Misc"},       {"InputSetMobileMode", "RV2 Misc"},
        {"RigShowTouchControls", "RV2 Rig"},      {"RigGetSwitch", "RV2 Rig Switches"},
        {"RigResetSwitches", "RV2 Rig Switches"}, {"RigSetAllSwitches", "RV2 Rig Switches"},
        {"RigSetSwitch", "RV2 Rig Switches"},     {"TouchControlShow", "RV2 Touch Controls"},
        {"ButtonSpriteAnimatorSetState", "RV2 Sprite Animators"},    {"JoystickSpriteAnimatorSetState", "RV2 Sprite Animators"},
        {"WheelSpriteAnimatorSetState", "RV2 Sprite Animators"},     {"TouchZoneSpriteAnimatorSetState", "RV2 Sprite Animators"},
        {"TrackPadSpriteAnimatorSetState", "RV2 Sprite Animators"},
    };
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    auto find = [&](const char* name) { return registry.FindClass(std::string(FsmStoredNames::kKitActionsLibrary.nameSpace) + "." + name); };
    for (const Case& c : cases)
    {
        const scripting::ScriptClass* found = find(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        const auto* category = found->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(category->GetCategory(), c.category) << c.name;
    }
    const scripting::ScriptClass* show = find("TouchControlShow");
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr);
    EXPECT_EQ(show->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>()->GetText(), "Show or hide RV2 Touch Control.");
    const scripting::ScriptField* skip = show->GetField("skipAnimation");
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(skip->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr);
    EXPECT_EQ(skip->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>()->GetText(), "Skip animated fade-out/fade-in?");
}
