/*
 * Checks what the script registry reports about the action classes of the standard, add-on and kit
 * libraries. A helper compares a library's whole declared listing with a stored text file, while
 * other tests look classes up by full name or walk an assembly and read the category, tooltip and
 * obsolete attributes. The last test covers actions that share a C++ body: their registered
 * parent, the order of their declared fields, and whether a registered field leads to the address
 * of the real member. No fixture is needed, as each test fetches the registry or calls the helper
 * itself.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/StateMachine/Actions/Physics2D/Rigidbody2dActions.h"
#include "Scripts/StateMachine/Actions/RectTransform/RectTransformPropertyActions.h"
#include "Scripts/StateMachine/Actions/TouchControls/InputButtonActions.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace
{
// One library's declared classes against the listing kept beside the tests.
void ExpectLibraryMatchesListing(const char* assembly, const char* listingPath)
{
    // Built before the file is opened, so that a missing file still produces a failure message
    // with the complete text the file should hold.
    const std::string actual = scripting::ListDeclaredClasses({assembly});
    std::ifstream file(listingPath);
    // A failed ASSERT returns from this helper and not from the test that called it, so
    // KitActionsMatchTheirListing still goes on to its own checks of each class.
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    // Reads the whole file in one step, line ends included. An empty file sets the fail bit on the
    // stream, but str() still returns an empty string, so the comparison below runs all the same.
    expected << file.rdbuf();
    // The comparison returns a text that is empty when the listings agree. Otherwise that text is
    // shown together with the full current listing, which is what the file would have to contain
    // for the new registration to match.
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
    // The loop below calls through this pointer, so a library that is not registered has to end
    // the test here.
    ASSERT_NE(assembly, nullptr);
    const scripting::ScriptClass* actionClass = scripting::ClassOf<Quarn::StateMachine::FsmAction>();
    int checked = 0;
    for (const scripting::ScriptClass* scriptClass : assembly->GetClasses())
    {
        // The rule is for actions that can be used as they stand. Classes that are not actions,
        // abstract bases and instances of generic classes are passed over and need no texts.
        if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract() || scriptClass->IsGenericInstance())
            continue;
        ++checked;
        const auto* category = scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        // The pointer is used on the next line, so the test stops at the first class without a
        // category and classes later in the assembly are not reported in that run. An empty
        // category text is reported without stopping.
        ASSERT_NE(category, nullptr) << scriptClass->GetFullName();
        EXPECT_FALSE(category->GetCategory().empty()) << scriptClass->GetFullName();
        const auto* tooltip = scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>();
        ASSERT_NE(tooltip, nullptr) << scriptClass->GetFullName();
        EXPECT_FALSE(tooltip->GetText().empty()) << scriptClass->GetFullName();
    }
    // If the filter let no class through, the loop would check nothing and pass. The count turns
    // that into a failure.
    EXPECT_GT(checked, 0);
}

// Where the editing tools list the event and machine actions, and which ones they mark obsolete.
TEST(DeclaredActionClasses, MachineActionsCarryTheirCategoryAndTheObsoleteOnesSaySo)
{
    // The obsolete flag is compared in both directions, so marking another of the listed actions
    // obsolete fails the test just as removing the mark from one of the two does.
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
        // The table holds short names while the registry is searched by full name, so the
        // library's namespace and a dot are put in front.
        const scripting::ScriptClass* found = registry.FindClass(std::string(FsmStoredNames::kStandardActionsLibrary.nameSpace) + "." + c.name);
        ASSERT_NE(found, nullptr) << c.name;
        const auto* category = found->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(category->GetCategory(), c.category) << c.name;
        const auto* obsolete = found->GetAttribute<System::ObsoleteAttribute>();
        EXPECT_EQ(obsolete != nullptr, c.obsolete) << c.name;
        if (obsolete != nullptr)
        {
            // Both obsolete actions, SendEventToFsm and BroadcastEvent, must carry this same
            // message word for word.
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
    // The category cannot be read off the name. RigidbodyMovePosition is listed under Physics,
    // without the 2d, and the actions that pick objects or send events are grouped as Input or
    // Device although their names end in 2d.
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
    // The table above samples some actions; the walk from here on covers the whole library, but
    // asks just that both attributes exist and does not look at their texts.
    const scripting::Assembly* assembly = registry.GetAssembly(FsmStoredNames::kAddOnActionsLibrary.assembly);
    ASSERT_NE(assembly, nullptr);
    const scripting::ScriptClass* actionClass = scripting::ClassOf<Quarn::StateMachine::FsmAction>();
    for (const scripting::ScriptClass* scriptClass : assembly->GetClasses())
    {
        // Instances of generic classes are not passed over here, unlike in the walks over the
        // standard and kit libraries, so such an action in this library would need both attributes
        // too.
        if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract())
            continue;
        // The pointers are compared and not used, so EXPECT is enough, and one run names every
        // class that lacks an attribute.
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
    // An action joins a family by its name alone: a new class whose name starts with UiSlider has
    // to be listed under qGui. No prefix here is the start of another, so a class belongs to one
    // family at most.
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
            // With 0 as the position, rfind tests for the prefix at the very start of the name, so
            // a class with Vector2 in the middle of its name is not drawn into that family.
            if (!scriptClass->IsSubclassOf(actionClass) || scriptClass->IsAbstract() || scriptClass->GetName().rfind(c.prefix, 0) != 0)
                continue;
            // Listed with the debug actions.
            if (scriptClass->GetName() == "Vector2LogValue")
                continue;
            // Counted after the exception above, so Vector2LogValue on its own cannot make the
            // Vector2 family look filled.
            ++members;
            const auto* category = scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
            ASSERT_NE(category, nullptr) << scriptClass->GetName();
            EXPECT_EQ(category->GetCategory(), c.category) << scriptClass->GetName();
        }
        // A prefix that matches no class would otherwise pass without a check, for instance after
        // a family is renamed.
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
            // The missing category is itself checked, so giving this action one fails the test
            // until the exception is taken out.
            EXPECT_EQ(scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>(), nullptr);
            EXPECT_NE(scriptClass->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr);
            // Needed because the ASSERT on the category below would fail for this class and end
            // the walk.
            continue;
        }
        const auto* category = scriptClass->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << scriptClass->GetFullName();
        EXPECT_FALSE(category->GetCategory().empty()) << scriptClass->GetFullName();
        // The category decides which rule applies. An action in this one must have no tooltip, so
        // adding one fails; a kit action moved to a different category must gain one.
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
    // The start of a name does not settle the category: InputGetMobileMode and InputSetMobileMode
    // are under Misc and not Input, and the Rig actions are split between RV2 Rig and RV2 Rig
    // Switches.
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
    // Adds the kit's namespace to a short name. It serves both the table and the single lookup of
    // TouchControlShow after the loop.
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
    // Asserted first because the next line calls GetText through the same lookup and would
    // dereference null if the class had no tooltip.
    ASSERT_NE(show->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr);
    EXPECT_EQ(show->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>()->GetText(), "Show or hide RV2 Touch Control.");
    // Tooltips can sit on a field as well as on a class. This one is read from the field's own
    // attributes, separately from the text checked above.
    const scripting::ScriptField* skip = show->GetField("skipAnimation");
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(skip->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>(), nullptr);
    EXPECT_EQ(skip->GetAttribute<Quarn::StateMachine::FsmTooltipAttribute>()->GetText(), "Skip animated fade-out/fade-in?");
}

// Action families written over one shared C++ class register each action directly under its script
// base, with the shared fields as the action's own, after its own fields: reflection shows no class
// between them, and the stored field order is unchanged.
TEST(DeclaredActionClasses, SharedBodyActionsHaveTheirScriptBaseAndOwnTheSharedFields)
{
    struct Case
    {
        // Points at one of the local strings addOn and kit, so a row can choose its library
        // without copying the name.
        const std::string* nameSpace;
        const char* name;
        // Full name of the direct parent. The rows take it from c_str() of cached, updateType and
        // action, so those strings must stay alive and unchanged for as long as the table is used.
        const char* parent;
        std::vector<std::string> fields; // declared on the class, public and private, in order
    };
    const std::string addOn = FsmStoredNames::kAddOnActionsLibrary.nameSpace;
    const std::string kit = FsmStoredNames::kKitActionsLibrary.nameSpace;
    const std::string cached = addOn + ".Rigidbody2dCachedAction";
    const std::string updateType = addOn + ".UpdateTypeAction";
    const std::string action = "Quarn.StateMachine.FsmAction";
    const std::vector<std::string> switchTest = {"gameObject", "trueEvent", "falseEvent", "store", "everyFrame"};
    // buttonId is private but still belongs in the list, since the declared fields include private
    // ones. The key and mouse button actions have no counterpart to it.
    const std::vector<std::string> buttonEdge = {"buttonName", "sendEvent", "storeResult", "buttonId"};
    const std::vector<std::string> keyEdge = {"key", "sendEvent", "storeResult"};
    const std::vector<std::string> mouseEdge = {"button", "sendEvent", "storeResult"};
    // Wraps an action's own fields in the shared ones: {"pivot", "x", "y"} becomes gameObject,
    // pivot, x, y, cachedRectTransform. The list is taken by value, so it can be changed in place
    // and returned.
    auto rect = [](std::vector<std::string> own) {
        own.insert(own.begin(), "gameObject");
        own.push_back("cachedRectTransform");
        return own;
    };
    // updateType is missing from the RectTransform rows on purpose. Those actions inherit it, and
    // the lists hold what a class declares itself. everyFrame, in contrast, is declared by the
    // three Rigidbody2d actions and so stands in their list.
    const Case cases[] = {
        {&addOn, "Rigidbody2dIsFixedAngle", cached.c_str(), switchTest},
        {&addOn, "Rigidbody2dIsKinematic", cached.c_str(), switchTest},
        {&addOn, "Rigidbody2dIsSleeping", cached.c_str(), switchTest},
        {&addOn, "RectTransformGetAnchorMax", updateType.c_str(), rect({"anchorMax", "x", "y"})},
        {&addOn, "RectTransformGetAnchorMin", updateType.c_str(), rect({"anchorMin", "x", "y"})},
        {&addOn, "RectTransformGetAnchoredPosition", updateType.c_str(), rect({"anchoredPosition", "x", "y"})},
        {&addOn, "RectTransformGetPivot", updateType.c_str(), rect({"pivot", "x", "y"})},
        {&addOn, "RectTransformGetSizeDelta", updateType.c_str(), rect({"sizeDelta", "x", "y"})},
        {&addOn, "RectTransformGetOffsetMax", updateType.c_str(), rect({"offsetMax", "x", "y"})},
        {&addOn, "RectTransformGetOffsetMin", updateType.c_str(), rect({"offsetMin", "x", "y"})},
        {&addOn, "RectTransformGetRect", updateType.c_str(), rect({"rect", "x", "y", "width", "height"})},
        {&addOn, "RectTransformGetLocalPosition", updateType.c_str(), rect({"reference", "position", "position2d", "x", "y", "z"})},
        {&addOn, "RectTransformGetEulerAngles", updateType.c_str(), rect({"rotation", "x", "y", "z"})},
        {&addOn, "RectTransformSetAnchorMax", updateType.c_str(), rect({"anchorMax", "x", "y"})},
        {&addOn, "RectTransformSetAnchorMin", updateType.c_str(), rect({"anchorMin", "x", "y"})},
        {&addOn, "RectTransformSetAnchoredPosition", updateType.c_str(), rect({"anchoredPosition", "x", "y"})},
        {&addOn, "RectTransformSetPivot", updateType.c_str(), rect({"pivot", "x", "y"})},
        {&addOn, "RectTransformSetSizeDelta", updateType.c_str(), rect({"sizeDelta", "x", "y"})},
        {&addOn, "RectTransformSetOffsetMax", updateType.c_str(), rect({"offsetMax", "x", "y"})},
        {&addOn, "RectTransformSetOffsetMin", updateType.c_str(), rect({"offsetMin", "x", "y"})},
        {&addOn, "RectTransformSetLocalPosition", updateType.c_str(), rect({"position", "position3d", "x", "y", "z"})},
        {&addOn, "RectTransformSetEulerAngles", updateType.c_str(), rect({"rotation", "x", "y", "z"})},
        {&addOn, "RectTransformSetAnchorRectPosition", updateType.c_str(), rect({"anchorReference", "normalized", "position", "x", "y"})},
        {&kit, "InputButtonDownEvent", action.c_str(), buttonEdge},
        {&kit, "InputButtonUpEvent", action.c_str(), buttonEdge},
        {&kit, "InputKeyDownEvent", action.c_str(), keyEdge},
        {&kit, "InputKeyUpEvent", action.c_str(), keyEdge},
        {&kit, "InputMouseButtonDownEvent", action.c_str(), mouseEdge},
        {&kit, "InputMouseButtonUpEvent", action.c_str(), mouseEdge},
    };
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    for (const Case& c : cases)
    {
        // Adds the class name to every failure in this round of the loop, which is why the checks
        // below carry no message of their own.
        SCOPED_TRACE(c.name);
        const std::string fullName = *c.nameSpace + "." + c.name;
        const scripting::ScriptClass* found = registry.FindClass(fullName);
        ASSERT_NE(found, nullptr);
        ASSERT_NE(found->GetParent(), nullptr);
        // Compares the direct parent, so a shared C++ class that got registered between the action
        // and its script base would show up here by its own name.
        EXPECT_EQ(found->GetParent()->GetFullName(), c.parent);
        std::vector<std::string> fields;
        for (const scripting::ScriptField* field : found->GetDeclaredFields())
            fields.push_back(field->GetName());
        // Vector equality covers the number of fields, their names and their order, so swapping x
        // and y fails just as a missing field does.
        EXPECT_EQ(fields, c.fields);
    }
    // The private bookkeeping stays private on the action that now declares it.
    const scripting::ScriptClass* down = registry.FindClass(kit + ".InputButtonDownEvent");
    ASSERT_NE(down, nullptr);
    const scripting::ScriptField* buttonId = down->GetField("buttonId");
    ASSERT_NE(buttonId, nullptr);
    // The mask keeps the access bits alone, so other flags set on the field do not disturb the
    // comparison.
    EXPECT_EQ(buttonId->GetFlags() & scripting::kFieldAccessMask, static_cast<uint32_t>(scripting::kFieldPrivate));
    // Finding the field through GetField does not prove that the action declares it, because
    // GetField also finds inherited fields, as the updateType row below relies on.
    EXPECT_EQ(buttonId->GetDeclaringClass(), down);

    // A shared field registered on the action reaches the action's own member, where stored values go.
    namespace Actions = Quarn::StateMachine::Actions;
    // These references keep the three objects alive while the table below holds raw pointers to
    // them and to their members.
    const auto sleeping = scripting::MakeRef<Actions::Rigidbody2dIsSleeping>();
    const auto pivot = scripting::MakeRef<Actions::RectTransformSetPivot>();
    const auto up = scripting::MakeRef<Actions::InputMouseButtonUpEvent>();
    struct Member
    {
        scripting::ScriptObject* object;
        const char* field;
        // The member's address as C++ sees it through the concrete type, to be compared with the
        // one the registry works out from the object.
        const void* address;
    };
    // Takes two fields from one action of each kind: a Rigidbody2d test, a RectTransform setter
    // and a mouse button event. updateType is the inherited one, so a field of the parent class is
    // covered as well.
    const Member members[] = {
        {sleeping.Get(), "store", &sleeping->store},  {sleeping.Get(), "gameObject", &sleeping->gameObject},
        {pivot.Get(), "pivot", &pivot->pivot},        {pivot.Get(), "updateType", &pivot->updateType},
        {up.Get(), "storeResult", &up->storeResult}, {up.Get(), "button", &up->button},
    };
    for (const Member& m : members)
    {
        const scripting::ScriptField* field = m.object->GetClass()->GetField(m.field);
        ASSERT_NE(field, nullptr) << m.field;
        // The object is passed as a plain ScriptObject pointer, yet the result must be the member
        // inside the concrete action. A wrong offset would give another address, and stored values
        // would then end up in the wrong place.
        EXPECT_EQ(field->GetAddress(m.object), m.address) << m.field;
    }
}
