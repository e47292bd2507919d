/*
 * Checks how type names are turned into script classes, and how dotted member paths are resolved,
 * read and written on live objects. The sample classes are registered near the top so that the
 * lookups under test can find them by text. A fixture swaps the platform lookup for one that
 * records its requests in a shared list, and the caching tests compare the length of that list
 * before and after a repeated call. The path tests need no such fixture: they resolve a path on a
 * class first, then pass the resolved members together with a root value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmLabels.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"
#include "StateMachineTestSupport.h"

using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

namespace lookupsample
{
// A holder whose members cover what paths meet: a value-type property and field, a property and
// a field of one name, a reference to another holder.
class Probe : public scripting::ScriptObject
{
public:
    QuarnEngine::Vector3 velocity;
    // Registered under the same name as the int32_t property, so the type that a lookup of "size"
    // returns, float or int32_t, tells which of the two was chosen.
    float size = 1.5f;
    // Null in a fresh Probe. A path through it can therefore resolve on the class and still fail
    // on an instance.
    Ref<Probe> child;
    // Returns a copy, so a change to x on the result reaches the holder only when the whole vector
    // is passed to set_position.
    QuarnEngine::Vector3 get_position() const { return m_Position; }
    void set_position(QuarnEngine::Vector3 value) { m_Position = value; }
    int32_t get_size() const { return m_SizeSteps; }
    QuarnEngine::Vector3 m_Position;
    int32_t m_SizeSteps = 3;
};

class Unrelated : public scripting::ScriptObject
{
};

// Found only under an assembly-qualified name by the lookup the tests put in place.
class Hidden : public scripting::ScriptObject
{
};
} // namespace lookupsample

SCRIPT_REGISTER_CLASS(lookupsample::Probe, "Quarn.Tests.Lookup.dll", "LookupSample", "Probe")
{
    // The listing test depends on the order of these registrations.
    c.Field("velocity", &lookupsample::Probe::velocity);
    c.Field("size", &lookupsample::Probe::size);
    c.Field("child", &lookupsample::Probe::child);
    c.Property<&lookupsample::Probe::get_position, &lookupsample::Probe::set_position>("position");
    // Bound to a getter alone, which makes the property readable but not writable.
    c.Property<&lookupsample::Probe::get_size>("size");
    // The same getter bound as a method gives the tests a member that can be found by name but is
    // neither a field nor a property.
    c.Method<&lookupsample::Probe::get_size>("Steps");
}
SCRIPT_REGISTER_CLASS(lookupsample::Unrelated, "Quarn.Tests.Lookup.dll", "LookupSample", "Unrelated") {}
SCRIPT_REGISTER_CLASS(lookupsample::Hidden, "Quarn.Tests.Lookup.dll", "LookupSample", "Hidden") {}

namespace
{
// Requested texts in call order. The recording lookup is a free function with no object to write
// to, so the list lives at namespace scope and SetUp clears it.
std::vector<std::string> g_LookupAsked;

// Counts the platform asks and answers as the registry does, except that the hidden class is
// found only under the game's qualifier.
const scripting::ScriptClass* LookupCountingFind(std::string_view typeText)
{
    g_LookupAsked.emplace_back(typeText);
    // The prefix catches the class under any qualifier. A request such as "LookupSample.Hidden,
    // Quarn.StateMachine.Actions" ends in null here and never reaches the registry, where the
    // class is registered.
    if (typeText.starts_with("LookupSample.Hidden"))
        return typeText == "LookupSample.Hidden, Quarn.Game" ? scripting::ClassOf<lookupsample::Hidden>() : nullptr;
    return scripting::ScriptRegistry::Get().FindType(typeText);
}

// Puts the recording lookup in place for the length of one test. The cache inside FsmTypeLookup is
// not cleared, so tests that look for names which can be found must accept a first call that makes
// no request.
class FsmTypeLookupCounting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_LookupAsked.clear();
        // The setter hands back the lookup it replaces; TearDown needs it to restore the earlier
        // state for later tests.
        m_Previous = FsmTypeLookup::SetPlatformLookup(&LookupCountingFind);
    }
    void TearDown() override { FsmTypeLookup::SetPlatformLookup(m_Previous); }

private:
    FsmTypeLookup::PlatformLookup m_Previous = nullptr;
};

TEST_F(FsmTypeLookupCounting, KnownNameIsAskedForOnce)
{
    // No other test uses the name; only a repeated run in one process has it cached already.
    EXPECT_EQ(FsmTypeLookup::FindType("LookupSample.Unrelated"), scripting::ClassOf<lookupsample::Unrelated>());
    const size_t first = g_LookupAsked.size();
    // Calling back() on an empty vector is undefined, so the last request is examined only if
    // there was one.
    if (first != 0)
        EXPECT_EQ(g_LookupAsked.back(), "LookupSample.Unrelated, " + scripting::ClassOf<lookupsample::Unrelated>()->GetAssembly()->GetName())
            << "found under its own module's name";
    EXPECT_EQ(FsmTypeLookup::FindType("LookupSample.Unrelated"), scripting::ClassOf<lookupsample::Unrelated>());
    EXPECT_EQ(g_LookupAsked.size(), first);
}

// The name is never asked for bare: first with the qualifier of the action libraries, then with the
// game's, then under each module's name in the registry's order.
TEST_F(FsmTypeLookupCounting, UnknownNameIsSearchedWholeOnEveryCall)
{
    const auto& assemblies = scripting::ScriptRegistry::Get().GetAssemblies();
    EXPECT_EQ(FsmTypeLookup::FindType("LookupSample.Nowhere"), nullptr);
    // A full search makes two requests with fixed qualifiers and one for each registered assembly.
    // With three assemblies that is five requests, and ten after the second call, because a miss
    // is not remembered.
    ASSERT_EQ(g_LookupAsked.size(), 2 + assemblies.size());
    EXPECT_EQ(g_LookupAsked[0], "LookupSample.Nowhere, Quarn.StateMachine.Actions");
    EXPECT_EQ(g_LookupAsked[1], "LookupSample.Nowhere, Quarn.Game");
    for (size_t i = 0; i < assemblies.size(); ++i)
        EXPECT_EQ(g_LookupAsked[2 + i], "LookupSample.Nowhere, " + assemblies[i]->GetName()) << i;
    EXPECT_EQ(FsmTypeLookup::FindType("LookupSample.Nowhere"), nullptr);
    EXPECT_EQ(g_LookupAsked.size(), 2 * (2 + assemblies.size()));
}

TEST_F(FsmTypeLookupCounting, QualifiedFindIsCachedUnderTheBareName)
{
    EXPECT_EQ(FsmTypeLookup::FindType("LookupSample.Hidden"), scripting::ClassOf<lookupsample::Hidden>());
    const size_t first = g_LookupAsked.size();
    // The search stops at its first hit, so the modules' own names are not tried. Zero requests
    // means that an earlier run in this process had already cached the name.
    EXPECT_TRUE(first == 2u || first == 0u) << "the actions' qualifier, then the game's: " << first;
    EXPECT_EQ(FsmTypeLookup::FindType("LookupSample.Hidden"), scripting::ClassOf<lookupsample::Hidden>());
    EXPECT_EQ(g_LookupAsked.size(), first);
}

TEST(FsmTypeLookup, MemberTypesFollowPropertiesThenFields)
{
    const scripting::ScriptClass* probe = scripting::ClassOf<lookupsample::Probe>();
    struct Case
    {
        const char* path;
        const scripting::ScriptClass* type;
    };
    // Paths are resolved on classes, without an instance. For that reason child.child.position.y
    // ends at float although child is null in a new Probe: the steps go from Probe to Probe, to
    // Vector3, to float.
    const Case cases[] = {
        {"position", scripting::ClassOf<QuarnEngine::Vector3>()},
        {"position.x", scripting::ClassOf<float>()},
        {"velocity.z", scripting::ClassOf<float>()},
        {"size", scripting::ClassOf<int32_t>()}, // the property, not the float field
        {"child.child.position.y", scripting::ClassOf<float>()},
        {"position.w", nullptr},
        {"missing", nullptr},
        {"", nullptr},
        {"Steps", nullptr}, // a method is neither
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FsmTypeLookup::GetMemberType(probe, c.path), c.type) << c.path;
        // Both functions must agree on whether a path resolves.
        EXPECT_EQ(FsmTypeLookup::GetMemberPath(probe, c.path).has_value(), c.type != nullptr) << c.path;
    }
    // With a null class they differ: asking for the path gives an empty optional, asking for the
    // type throws.
    EXPECT_FALSE(FsmTypeLookup::GetMemberPath(nullptr, "position"));
    EXPECT_THROW(FsmTypeLookup::GetMemberType(nullptr, "position"), System::NullReferenceException);
    // The path holds one member per segment: child, position and x.
    EXPECT_EQ(FsmTypeLookup::GetMemberPath(probe, "child.position.x")->size(), 3u);
}

TEST(FsmTypeLookup, SetValueAlongPathWritesValueTypesBackOneLevel)
{
    Ref<lookupsample::Probe> root = MakeRef<lookupsample::Probe>();
    const scripting::ScriptClass* probe = scripting::ClassOf<lookupsample::Probe>();

    // Dereferencing the optional is valid only because this path is known to resolve on Probe.
    FsmTypeLookup::SetValueAlongPath(*FsmTypeLookup::GetMemberPath(probe, "position.x"), scripting::Value(root), 4.0f);
    EXPECT_EQ(root->m_Position.x, 4.0f) << "the changed vector goes back through the property";
    FsmTypeLookup::SetValueAlongPath(*FsmTypeLookup::GetMemberPath(probe, "velocity.y"), scripting::Value(root), 5.0f);
    EXPECT_EQ(root->velocity.y, 5.0f) << "and through a field";

    // The walk now goes through the instance, so the child must exist before the write.
    root->child = MakeRef<lookupsample::Probe>();
    FsmTypeLookup::SetValueAlongPath(*FsmTypeLookup::GetMemberPath(probe, "child.velocity.z"), scripting::Value(root), 6.0f);
    EXPECT_EQ(root->child->velocity.z, 6.0f);
    EXPECT_EQ(FsmTypeLookup::GetValueAlongPath(*FsmTypeLookup::GetMemberPath(probe, "child.velocity.z"), scripting::Value(root)).ToDouble(),
              6.0);

    // The root itself a boxed vector: its box is written.
    scripting::Value boxed = scripting::Box(QuarnEngine::Vector3(1, 2, 3));
    const scripting::ScriptClass* vector = scripting::ClassOf<QuarnEngine::Vector3>();
    FsmTypeLookup::SetValueAlongPath(*FsmTypeLookup::GetMemberPath(vector, "y"), boxed, 9.0f);
    EXPECT_EQ(scripting::Unbox<QuarnEngine::Vector3>(boxed).y, 9.0f);
}

TEST(FsmTypeLookup, PathFailuresAreScriptErrors)
{
    const scripting::ScriptClass* probe = scripting::ClassOf<lookupsample::Probe>();
    Ref<lookupsample::Probe> root = MakeRef<lookupsample::Probe>();
    EXPECT_THROW(FsmTypeLookup::SetValueAlongPath({}, scripting::Value(root), 1.0f), System::IndexOutOfRangeException);
    // The path resolves on the class, so the optional holds a value; the exception comes from the
    // null child met during the write.
    EXPECT_THROW(FsmTypeLookup::SetValueAlongPath(*FsmTypeLookup::GetMemberPath(probe, "child.size"), scripting::Value(root), 1.0f),
                 System::NullReferenceException)
        << "no child to hold the member";

    // A method can be wrapped as a member, so it is the calls that read, write or ask for the type
    // that reject it.
    const FsmMember method = FsmMember::Of(probe->FindMethod("Steps"));
    EXPECT_FALSE(FsmTypeLookup::CanRead(method));
    EXPECT_FALSE(FsmTypeLookup::CanWrite(method));
    EXPECT_THROW(FsmTypeLookup::GetValueType(method), System::ArgumentException);
    EXPECT_THROW(FsmTypeLookup::GetMemberValue(method, scripting::Value(root)), System::ArgumentException);
    scripting::Value target(root);
    EXPECT_THROW(FsmTypeLookup::SetMemberValue(method, target, 1), System::ArgumentException);

    const FsmMember readOnly = FsmMember::Of(probe->GetProperty("size"));
    EXPECT_TRUE(FsmTypeLookup::CanRead(readOnly));
    EXPECT_FALSE(FsmTypeLookup::CanWrite(readOnly));
    EXPECT_THROW(FsmTypeLookup::GetMemberValue(readOnly, scripting::Value(MakeRef<lookupsample::Unrelated>())), System::ArgumentException);
    // A property read on no object is the caller's argument, with the cause inside.
    try
    {
        // The inner exception has to be inspected, which EXPECT_THROW gives no access to. The
        // failure after the call covers the case where nothing is thrown.
        FsmTypeLookup::GetMemberValue(readOnly, scripting::Value());
        ADD_FAILURE() << "no exception";
    }
    catch (const System::ArgumentException& error)
    {
        ASSERT_NE(error.GetInnerException(), nullptr);
        EXPECT_EQ(error.GetInnerException()->GetClassName(), "System.NullReferenceException");
    }
}

TEST(FsmTypeLookup, FieldAndPropertyListings)
{
    const scripting::ScriptClass* probe = scripting::ClassOf<lookupsample::Probe>();
    // Fields come first and properties after them, in registration order, so index 2 is child and
    // index 3 is position. Both members named size are counted, which brings the total to five.
    const std::vector<FsmMember> members =
        FsmTypeLookup::GetFieldsAndPropertiesOf<lookupsample::Probe>(scripting::kBindingPublic | scripting::kBindingInstance);
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0].field, probe->GetField("velocity"));
    EXPECT_EQ(members[2].field, probe->GetField("child"));
    EXPECT_EQ(members[3].property, probe->GetProperty("position"));
    EXPECT_EQ(FsmTypeLookup::GetPublicFields(probe).size(), 3u);
    EXPECT_EQ(FsmTypeLookup::GetPublicProperties(probe).size(), 2u);
}

TEST(FsmLabels, ShortTypeNameKeepsThePartAfterTheLastSeparator)
{
    struct Case
    {
        FsmNameArg name;
        std::string expected;
    };
    // An empty name and a name that ends in the separator both give an empty text. An absent name
    // is a different input and gives the placeholder kNoTypeText.
    const Case cases[] = {
        {FsmNameArg("Quarn.StateMachine.Actions.Wait"), "Wait"},
        {FsmNameArg("Wait"), "Wait"},
        {FsmNameArg(""), ""},
        {FsmNameArg("Trailing."), ""},
        {std::nullopt, FsmLabels::kNoTypeText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FsmLabels::ShortTypeName(c.name), c.expected);
}
} // namespace
