/*
 * Checks the declared side of the task library through the script registry, without running a
 * tree. The first test compares the whole library with a stored text listing, the second looks up
 * single classes with their notes, and the third walks whole categories to check the order of
 * fields. All three depend on the library's classes being registered under their full names.
 */
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

// The task library's declared fields against the listing kept beside the tests: stored trees name
// these classes and fields, so a change shows here first.
TEST(DeclaredTaskClasses, MatchTheListingKeptInTheRepository)
{
    // The listing is limited to the task library's assembly, so classes registered by others do
    // not affect the comparison.
    const std::string actual = scripting::ListDeclaredClasses({TreeStoredNames::kTaskLibrary.assembly});
    std::ifstream file(QUARN_BEHAVIOUR_TREE_TASKS_LISTING_PATH);
    // A missing file fails with the current listing in the message, ready to be compared or
    // stored.
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    // The comparison returns an empty text when both listings agree; otherwise its text is shown
    // as the failure, followed by the full current listing.
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}

TEST(DeclaredTaskClasses, LikeNamedTasksOfTwoCategoriesAreDistinctClassesWithTheirCategory)
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    struct Case
    {
        const char* fullName;
        const char* category;
    };
    // Lerp appears in three namespaces and GetAngle in two, so a lookup that went by the short
    // name would return one class for several rows.
    const Case cases[] = {
        {"Quarn.BehaviourTree.Tasks.Basic.Vector2.Lerp", "Basic/Vector2"},
        {"Quarn.BehaviourTree.Tasks.Basic.Vector3.Lerp", "Basic/Vector3"},
        {"Quarn.BehaviourTree.Tasks.Basic.Quaternion.Lerp", "Basic/Quaternion"},
        {"Quarn.BehaviourTree.Tasks.Basic.Vector3.GetAngle", "Basic/Vector3"},
        {"Quarn.BehaviourTree.Tasks.Basic.Quaternion.GetAngle", "Basic/Quaternion"},
        {"Quarn.BehaviourTree.Tasks.Basic.Math.CombineInts", "Basic/Math"},
        {"Quarn.BehaviourTree.Tasks.Basic.SharedVariable.CompareSharedGameObjectList", "Basic/SharedVariable"},
        {"Quarn.BehaviourTree.Tasks.Basic.SharedVariable.SetTransformListValues", "Basic/SharedVariable"},
    };
    std::set<const scripting::ScriptClass*> seen;
    for (const Case& c : cases)
    {
        const scripting::ScriptClass* found = registry.FindClass(c.fullName);
        ASSERT_NE(found, nullptr) << c.fullName;
        // The insertion reports false for a pointer that is already in the set, which catches two
        // full names leading to the same class.
        EXPECT_TRUE(seen.insert(found).second) << c.fullName;
        const auto* category = found->GetAttribute<Quarn::BehaviourTree::CategoryNote>();
        ASSERT_NE(category, nullptr) << c.fullName;
        EXPECT_EQ(category->GetCategory(), c.category);
        EXPECT_NE(found->GetAttribute<Quarn::BehaviourTree::DescriptionNote>(), nullptr) << c.fullName;
        EXPECT_NE(found->GetAttribute<Quarn::BehaviourTree::HelpLinkNote>(), nullptr) << c.fullName;
    }
    // One field is checked down to its tooltip, because notes on fields are stored apart from the
    // notes on classes tested above.
    const scripting::ScriptClass* clamp = registry.FindClass("Quarn.BehaviourTree.Tasks.Basic.Math.ClampFloat");
    ASSERT_NE(clamp, nullptr);
    const scripting::ScriptField* maxValue = clamp->GetField("maxValue");
    ASSERT_NE(maxValue, nullptr);
    ASSERT_NE(maxValue->GetAttribute<Quarn::BehaviourTree::TooltipNote>(), nullptr);
    EXPECT_EQ(maxValue->GetAttribute<Quarn::BehaviourTree::TooltipNote>()->GetTooltip(), "The maximum value of the float");
}

// The component categories' tasks list their target first, whatever base declares the cache: stored
// trees and the editor show a class's fields in this order.
TEST(DeclaredTaskClasses, ComponentTasksListTheirTargetFirst)
{
    // Each entry is the last part of a namespace as well as a category, so the strings must match
    // the namespaces exactly.
    const char* categories[] = {"Animation",        "Animator",       "AudioSource", "BoxCollider", "BoxCollider2D",
                                "CapsuleCollider",  "CharacterController", "CircleCollider2D", "Light", "ParticleSystem",
                                "Renderer",         "Rigidbody",      "Rigidbody2D", "SphereCollider", "Transform"};
    const scripting::Assembly* library = scripting::ScriptRegistry::Get().GetAssembly(TreeStoredNames::kTaskLibrary.assembly);
    ASSERT_NE(library, nullptr);
    for (const char* category : categories)
    {
        SCOPED_TRACE(category);
        const std::string nameSpace = std::string("Quarn.BehaviourTree.Tasks.Basic.") + category;
        int tasks = 0;
        for (const scripting::ScriptClass* task : library->GetClasses())
        {
            // The one task of a category that works on no component.
            if (task->GetNamespace() != nameSpace || task->GetFullName() == nameSpace + ".StringToHash")
                continue;
            // The count guards the loop itself: a misspelled category would match no class and
            // otherwise pass without a single check.
            ++tasks;
            // The list includes inherited fields, so the order seen here depends on the base
            // classes as well as on the task.
            const std::vector<const scripting::ScriptField*> fields = task->GetPublicInstanceFields();
            ASSERT_FALSE(fields.empty()) << task->GetFullName();
            EXPECT_EQ(fields.front()->GetName(), "targetGameObject") << task->GetFullName();
            // Being first is not enough. A task that declared the target again beside its base's
            // field would list it twice, and a name in a stored tree would then fit two fields.
            EXPECT_EQ(std::count_if(fields.begin(), fields.end(), [](const scripting::ScriptField* f) { return f->GetName() == "targetGameObject"; }), 1)
                << task->GetFullName();
        }
        EXPECT_GT(tasks, 0);
    }
}
