/*
 * Checks classes declared by field lists as the script registry presents them: which fields are
 * public and in what order, the signature hashed from their type names, lookup by full name, and
 * creation with default values. The listing tests compare a text dump of the registered classes
 * with a copy kept on disk, so a changed declaration shows up as a named class. The last tests
 * check the name tables of FsmStoredNames for consistency, without going through the registry.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/ScriptRuntime/DeclaredSamples.h"

using scripting::ClassOf;
using scripting::ScriptClass;
using scripting::ScriptField;
using scripting::ScriptRegistry;

namespace
{
// Takes a full name, or a full name followed by a comma and the assembly. The result is null when
// no class matches, as with a short name alone.
const ScriptClass* DeclaredTestFind(std::string_view name)
{
    return ScriptRegistry::Get().FindType(name);
}

// Binary mode keeps line ends as they are in the file. A file that can't be opened gives an empty
// string, not an error, so an empty result has to be treated as a failed read.
std::string DeclaredTestReadListing()
{
    std::ifstream file(QUARN_DECLARED_LISTING_PATH, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct DeclaredFieldCase
{
    const char* className;
    std::vector<std::pair<std::string, std::string>> publicFields; // name, stored type name
};
} // namespace

TEST(DeclaredClass, PublicFieldsAreTheListedOnesInOrderWithStoredTypeNames)
{
    const DeclaredFieldCase cases[] = {
        {"Quarn.Tests.Actions.Mover",
         {{"speed", "System.Single"}, {"count", "System.Int32"}, {"target", "QuarnEngine.GameObject"}, {"weights", "System.Single[]"}}},
        // Own fields first, then the base's; the bookkeeping of the bases never shows.
        {"Quarn.Tests.Actions.FastMover",
         {{"boost", "System.Boolean"},
          {"mood", "Sample.Mood"},
          {"speed", "System.Single"},
          {"count", "System.Int32"},
          {"target", "QuarnEngine.GameObject"},
          {"weights", "System.Single[]"}}},
        {"Quarn.Tests.Actions.Wait", {}},
        {"Quarn.Tests.Actions.Action", {}},
        {"Quarn.Tests.Actions.MoveTowards", {{"goal", "QuarnEngine.GameObject"}, {"maxSpeed", "System.Single"}}},
        {"Quarn.Tests.Tasks.MoveTowards", {{"goalName", "System.String"}, {"arriveDistance", "System.Double"}}},
    };
    for (const DeclaredFieldCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.className);
        const ScriptClass* scriptClass = DeclaredTestFind(testCase.className);
        ASSERT_NE(scriptClass, nullptr);
        EXPECT_NE(scriptClass->GetFlags() & scripting::kClassDeclaredFields, 0u);
        std::vector<std::pair<std::string, std::string>> actual;
        for (const ScriptField* field : scriptClass->GetPublicInstanceFields())
            actual.emplace_back(field->GetName(), field->GetType()->GetFullName());
        // Comparing vectors makes the order count: two swapped fields fail as surely as a missing
        // one. The signature tested below depends on that order too.
        EXPECT_EQ(actual, testCase.publicFields);
    }
}

TEST(DeclaredClass, BookkeepingIsRegisteredButNotPublic)
{
    const ScriptClass* action = ClassOf<declaredsample::Action>();
    std::vector<std::string> names;
    for (const ScriptField* field : action->GetDeclaredFields())
    {
        names.push_back(field->GetName());
        EXPECT_FALSE(field->IsPublic()) << field->GetName();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"name", "enabled", "isOpen", "active", "finished", "owner", "entered"}));
    // The access bits are cut out of the flags before comparing; a protected field reads back as
    // family, a private one as private. Both binding flags are passed because the lookup is for
    // non-public instance fields.
    EXPECT_EQ(action->GetField("enabled", scripting::kBindingInstance | scripting::kBindingNonPublic)->GetFlags() &
                  scripting::kFieldAccessMask,
              scripting::kFieldFamily);
    EXPECT_EQ(action->GetField("entered", scripting::kBindingInstance | scripting::kBindingNonPublic)->GetFlags() &
                  scripting::kFieldAccessMask,
              scripting::kFieldPrivate);
    // A derived class's protected bookkeeping stays out of its stored parameters too.
    const ScriptField* travelled = ClassOf<declaredsample::Mover>()->GetField("travelled", scripting::kBindingInstance | scripting::kBindingNonPublic);
    ASSERT_NE(travelled, nullptr);
    EXPECT_FALSE(travelled->IsPublic());
}

// The signature covers the types of the public fields, own ones before inherited ones, joined
// without separators. FastMover therefore starts with Boolean and Mood and ends with the four
// types of Mover. Field names take no part, so a renamed field keeps the signature; the listing
// comparison further down catches that case.
TEST(DeclaredClass, SignatureIsTheHashOfTheConcatenatedTypeNames)
{
    struct
    {
        const char* className;
        const char* text;
        int32_t signature; // computed by hand from the text
    } cases[] = {
        {"Quarn.Tests.Actions.Mover", "System.SingleSystem.Int32QuarnEngine.GameObjectSystem.Single[]", 316127951},
        {"Quarn.Tests.Actions.FastMover", "System.BooleanSample.MoodSystem.SingleSystem.Int32QuarnEngine.GameObjectSystem.Single[]",
         -20560639},
        {"Quarn.Tests.Tasks.MoveTowards", "System.StringSystem.Double", -455853632},
        {"Quarn.Tests.Actions.Wait", "", 0},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.className);
        const ScriptClass* scriptClass = DeclaredTestFind(testCase.className);
        ASSERT_NE(scriptClass, nullptr);
        EXPECT_EQ(scripting::FieldSignatureText(scriptClass), testCase.text);
        EXPECT_EQ(scripting::FieldSignature(scriptClass), testCase.signature);
    }
}

// The hash starts at 0 and takes in each unit as hash * 31 + unit, kept in 32 bits: ab gives 97 *
// 31 + 98 = 3105. The last case is one character but two units, 0xD83D and 0xDE00, and gives 55357
// * 31 + 56832 = 1772899.
TEST(DeclaredClass, TypeNameHashRunsOverUtf16UnitsAndWraps)
{
    struct
    {
        const char* text;
        int32_t hash;
    } cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 * 31 + 98},
        {"System.Single", 1515311335},
        // Wraps past 2^31 and reads back signed.
        {"System.StringSystem.Double", -455853632},
        // One unit for a character of the basic plane, two (a surrogate pair) above it; never UTF-8 bytes.
        {"\xC3\x84", 196},
        {"\xF0\x9F\x98\x80", 0xD83D * 31 + 0xDE00},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(scripting::HashTypeNames(testCase.text), testCase.hash) << testCase.text;
}

TEST(DeclaredClass, CreatedByFullNameWithTheDeclaredDefaultsAndAttributes)
{
    const ScriptClass* fastMover = DeclaredTestFind("Quarn.Tests.Actions.FastMover");
    ASSERT_NE(fastMover, nullptr);
    scripting::Ref<scripting::ScriptObject> object = fastMover->CreateObject();
    auto* created = dynamic_cast<declaredsample::FastMover*>(object.Get());
    ASSERT_NE(created, nullptr);
    // The defaults come from three field lists: speed, count, target and weights from Mover, boost
    // and mood from FastMover, enabled, isOpen and entered from Action. An entry with an empty
    // default, such as weights, leaves a null reference.
    EXPECT_EQ(created->speed, 2.5f);
    EXPECT_EQ(created->count, 3);
    EXPECT_EQ(created->target, nullptr);
    EXPECT_EQ(created->weights, nullptr);
    EXPECT_TRUE(created->boost);
    EXPECT_EQ(created->mood, sample::Mood::Angry);
    EXPECT_TRUE(created->IsEnabled());
    EXPECT_TRUE(created->IsOpen());
    EXPECT_FALSE(created->IsEntered());

    // Reflection reaches the same members the C++ code sees.
    const ScriptField* speed = fastMover->GetField("speed");
    ASSERT_NE(speed, nullptr);
    speed->SetValue(object.Get(), scripting::Value(7.0f));
    EXPECT_EQ(created->speed, 7.0f);
    EXPECT_EQ(fastMover->GetField("count")->GetValue(object.Get()).ToInt64(), 3);

    // The attribute calls of a list entry land on that field; class attributes on the class.
    auto tags = speed->GetAttributes(ClassOf<sample::TagAttribute>());
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(static_cast<sample::TagAttribute*>(tags[0].Get())->text, "metres");
    EXPECT_FALSE(fastMover->GetField("count")->HasAttribute(ClassOf<sample::TagAttribute>()));
    // This one is the tag from the registration body of Mover; the tag on its speed field is not
    // counted with it.
    EXPECT_EQ(ClassOf<declaredsample::Mover>()->GetCustomAttributes(ClassOf<sample::TagAttribute>(), false).size(), 1u);

    scripting::Ref<scripting::ScriptObject> task = DeclaredTestFind("Quarn.Tests.Tasks.MoveTowards")->CreateObject();
    EXPECT_EQ(static_cast<declaredsample::tasks::MoveTowards*>(task.Get())->goalName, "home");
}

TEST(DeclaredClass, LikeNamedClassesOfTwoLibrariesAreFoundOnlyByFullName)
{
    const ScriptClass* action = DeclaredTestFind("Quarn.Tests.Actions.MoveTowards");
    const ScriptClass* task = DeclaredTestFind("Quarn.Tests.Tasks.MoveTowards");
    ASSERT_NE(action, nullptr);
    ASSERT_NE(task, nullptr);
    EXPECT_NE(action, task);
    EXPECT_EQ(action, ClassOf<declaredsample::actions::MoveTowards>());
    EXPECT_EQ(task, ClassOf<declaredsample::tasks::MoveTowards>());
    // The libraries are declared with a .dll ending, which the assembly name leaves out. The
    // qualified lookups below use the name without it.
    EXPECT_EQ(action->GetAssembly()->GetName(), "Quarn.Tests.Actions");
    EXPECT_EQ(task->GetAssembly()->GetName(), "Quarn.Tests.Tasks");
    EXPECT_EQ(DeclaredTestFind("Quarn.Tests.Tasks.MoveTowards, Quarn.Tests.Tasks"), task);
    // The class exists, but in the other assembly: the qualifier is binding, and the lookup does
    // not fall back to the full name.
    EXPECT_EQ(DeclaredTestFind("Quarn.Tests.Tasks.MoveTowards, Quarn.Tests.Actions"), nullptr);
    EXPECT_EQ(DeclaredTestFind("MoveTowards"), nullptr);

    // Each full name stored data may carry names exactly one class in the whole program.
    for (const char* fullName : {"Quarn.Tests.Actions.MoveTowards", "Quarn.Tests.Tasks.MoveTowards"})
    {
        // Counted over all assemblies, because FindType returns one class and would not show a
        // second one with the same full name.
        int matches = 0;
        for (const scripting::Assembly* assembly : ScriptRegistry::Get().GetAssemblies())
        {
            for (const ScriptClass* scriptClass : assembly->GetClasses())
                matches += scriptClass->GetFullName() == fullName ? 1 : 0;
        }
        EXPECT_EQ(matches, 1) << fullName;
    }
}

TEST(DeclaredClass, FloatArrayFieldTypeIsFoundByStoredNameAndCreatedByElementType)
{
    const ScriptClass* floatArray = DeclaredTestFind("System.Single[]");
    ASSERT_NE(floatArray, nullptr);
    // Class objects are compared by address: the stored name, the C++ type and the field's type
    // must all lead to the same ScriptClass.
    EXPECT_EQ(floatArray, ClassOf<declaredsample::FloatArray>());
    EXPECT_EQ(floatArray, ClassOf<declaredsample::Mover>()->GetField("weights")->GetType());
    EXPECT_EQ(floatArray->GetElementClass(), ClassOf<float>());

    // As a loader would: the element type by name, its array class, an array of a given length.
    const ScriptClass* arrayClass = DeclaredTestFind("System.Single")->GetArrayClass();
    ASSERT_EQ(arrayClass, floatArray);
    scripting::Ref<scripting::ScriptObject> made = arrayClass->GetCollectionOps()->createArray(3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(arrayClass->GetCollectionOps()->count(made.Get()), 3);

    declaredsample::Mover mover;
    ClassOf<declaredsample::Mover>()->GetField("weights")->SetValue(&mover, scripting::Value(made));
    ASSERT_NE(mover.weights, nullptr);
    EXPECT_EQ(mover.weights->Length(), 3);
}

TEST(DeclaredClassListing, RegistryMatchesTheListingKeptInTheRepository)
{
    std::string kept = DeclaredTestReadListing();
    // Without this check an unreadable file would look like a registry full of new classes.
    ASSERT_FALSE(kept.empty()) << QUARN_DECLARED_LISTING_PATH;
    // The .dll ending is optional here: one library is given without it, the other with it.
    std::string current = scripting::ListDeclaredClasses({"Quarn.Tests.Actions", "Quarn.Tests.Tasks.dll"});
    EXPECT_EQ(scripting::CompareDeclaredClassListings(kept, current), "") << "current listing:\n" << current;
}

TEST(DeclaredClassListing, ComparisonNamesEachClassThatDiffers)
{
    // Each entry is a header with class, assembly and signature, then one indented line for each
    // field. Class and assembly together are the key, so a move to another library reads as one
    // missing and one new class. The reordered and the renamed case keep signature 1 and still
    // count as changed, which shows that the field lines are compared too.
    const std::string kept = "# comment\n"
                             "A.Mover, A signature 1\n"
                             "    speed System.Single\n"
                             "    count System.Int32\n"
                             "\n"
                             "A.Wait, A signature 0\n";
    struct
    {
        const char* what;
        std::string current;
        std::string problems;
    } cases[] = {
        {"same, comments and blank lines aside", "A.Mover, A signature 1\n    speed System.Single\n    count System.Int32\nA.Wait, A signature 0\n", ""},
        {"field type changed", "A.Mover, A signature 2\n    speed System.Single\n    count System.Int64\nA.Wait, A signature 0\n",
         "changed A.Mover, A\n"},
        {"fields reordered", "A.Mover, A signature 1\n    count System.Int32\n    speed System.Single\nA.Wait, A signature 0\n",
         "changed A.Mover, A\n"},
        {"field renamed", "A.Mover, A signature 1\n    speed System.Single\n    amount System.Int32\nA.Wait, A signature 0\n",
         "changed A.Mover, A\n"},
        {"class gone", "A.Wait, A signature 0\n", "missing A.Mover, A\n"},
        {"class added", "A.Mover, A signature 1\n    speed System.Single\n    count System.Int32\nA.Wait, A signature 0\nA.Jump, A signature 0\n",
         "new A.Jump, A\n"},
        {"class moved to another library", "A.Mover, A signature 1\n    speed System.Single\n    count System.Int32\nA.Wait, B signature 0\n",
         "missing A.Wait, A\nnew A.Wait, B\n"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(scripting::CompareDeclaredClassListings(kept, testCase.current), testCase.problems) << testCase.what;
}

TEST(DeclaredClassListing, ChangedFieldTypeInTheRegistryFailsAgainstTheKeptListing)
{
    // What a changed declaration looks like to the check: the kept listing says Int32 where the
    // class now has something else.
    std::string kept = DeclaredTestReadListing();
    std::string current = scripting::ListDeclaredClasses({"Quarn.Tests.Actions", "Quarn.Tests.Tasks"});
    // The leading line break and the comma pin the match to the header line of Mover itself.
    // Searching for count from there on keeps an earlier entry's line from being edited instead.
    size_t block = kept.find("\nQuarn.Tests.Actions.Mover, ");
    ASSERT_NE(block, std::string::npos);
    size_t at = kept.find("    count System.Int32\n", block);
    ASSERT_NE(at, std::string::npos);
    std::string edited = kept;
    // 22 is the length of the line without its break: 4 spaces, 5 letters, 1 space and 12 for
    // System.Int32. The signature in the header stays as it was, so the field line alone must give
    // the difference.
    edited.replace(at, 22, "    count System.Int64");
    EXPECT_EQ(scripting::CompareDeclaredClassListings(edited, current), "changed Quarn.Tests.Actions.Mover, Quarn.Tests.Actions\n");
}

TEST(StoredNames, BuiltInEventNamesAreUpperCaseDistinctAndKeepTheGivenOnes)
{
    std::set<std::string> seen;
    for (const char* name : FsmStoredNames::kBuiltInEventNames)
    {
        std::string text = name;
        EXPECT_FALSE(text.empty());
        for (char c : text)
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ') << text;
        EXPECT_TRUE(seen.insert(text).second) << "duplicate " << text;
    }
    const std::pair<int, const char*> given[] = {{3, "COLLISION ENTER"}, {4, "COLLISION EXIT"}, {5, "COLLISION STAY"},
                                                 {7, "FINISHED"},        {15, "TRIGGER ENTER"},  {16, "TRIGGER EXIT"},
                                                 {17, "TRIGGER STAY"}};
    // The given numbers count from 1, the array from 0: FINISHED, number 7, sits at index 6. A
    // name inserted ahead of these would shift them and fail here.
    for (const auto& [number, name] : given)
        EXPECT_STREQ(FsmStoredNames::kBuiltInEventNames[number - 1], name);
}

TEST(StoredNames, RenameTableMapsFormerNamesOnceToCurrentActionNames)
{
    std::set<std::string> former;
    std::set<std::string> current;
    for (const FsmStoredNames::RenamedClass& pair : FsmStoredNames::kRenamedClasses)
    {
        // Former names must be unique, so that each leads to one current name. Current names go
        // into the set without that check, so two former names may share one.
        EXPECT_TRUE(former.insert(pair.formerName).second) << pair.formerName;
        current.insert(pair.currentName);
        EXPECT_STRNE(pair.formerName, pair.currentName);
        // rfind with start 0 matches only at the beginning, which makes this a prefix test.
        EXPECT_EQ(std::string(pair.currentName).rfind(FsmStoredNames::kRenamedClassPrefix, 0), 0u) << pair.currentName;
    }
    // No chains: a current name is never itself a former one.
    for (const std::string& name : current)
        EXPECT_EQ(former.count(name), 0u) << name;
    std::string prefix = FsmStoredNames::kRenamedClassPrefix;
    EXPECT_EQ(prefix, std::string(FsmStoredNames::kStandardActionsLibrary.nameSpace) + FsmStoredNames::kTypeSeparator);
}

TEST(StoredNames, LibrariesHaveDistinctNamespacesAndTheirOwnAssemblies)
{
    std::set<std::string> namespaces;
    for (const scripting::ScriptLibrary* library : FsmStoredNames::kStoredLibraries)
    {
        std::string nameSpace = library->nameSpace;
        EXPECT_TRUE(namespaces.insert(nameSpace).second) << nameSpace;
        EXPECT_EQ(std::string(library->assembly), nameSpace + ".dll");
    }
    // The lookup qualifiers name libraries where action classes live.
    for (const char* qualifier : {FsmStoredNames::kTypeQualifierActions, FsmStoredNames::kTypeQualifierGame})
    {
        std::string text = qualifier;
        // This is an ASSERT because the next line cuts off as many characters as the separator
        // has, and substr throws when the text is shorter. What remains must be one of the
        // namespaces gathered above.
        ASSERT_EQ(text.rfind(FsmStoredNames::kModuleSeparator, 0), 0u) << text;
        EXPECT_EQ(namespaces.count(text.substr(std::string(FsmStoredNames::kModuleSeparator).size())), 1u) << text;
    }
}
