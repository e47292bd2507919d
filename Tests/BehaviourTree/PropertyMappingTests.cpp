// Shared variables whose value lives in a property of a component: the binding made at load time in
// play, its type check, the errors that reach the loader and the cases that bind nothing.
#include <functional>
#include <string>
#include <utility>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tools/TreeWriter/TreeWriter.h"
#include "TreeSceneTestSupport.h"

using namespace Quarn::BehaviourTree;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

namespace Quarn::BehaviourTree::TestTasks
{
// A component with properties of several types and accessor forms. Each accessor notes whether it
// ran under an invocation by name (a script frame of its own) or as a direct call.
class MappingProbe : public QuarnEngine::ScriptBehaviour
{
public:
    Vector3 GetTarget()
    {
        // The Target accessors are the ones that report how they were called; the other properties
        // only supply types and accessor forms.
        NoteCall("get_Target");
        return target;
    }
    void SetTarget(const Vector3& value)
    {
        NoteCall("set_Target");
        target = value;
    }
    // Has no setter, which makes the property read-only.
    Vector3 GetAnchor() { return anchor; }
    int32_t GetCount() { return count; }
    void SetCount(int32_t value) { count = value; }
    // Gives a reference while its setter takes a value, unlike the Target pair, so that binding
    // has to cope with both forms.
    const std::string& GetLabel() { return label; }
    void SetLabel(std::string value) { label = std::move(value); }
    Ref<QuarnEngine::GameObject> GetLeader() { return leader; }
    void SetLeader(Ref<QuarnEngine::GameObject> value) { leader = std::move(value); }
    float GetHidden() { return 1.0f; }
    void SetHidden(float) {}

    // An invocation by name puts a script frame with the accessor's name on the stack trace, a
    // direct call does not. The flag is never reset, so one check at the end of a test covers
    // every access before it.
    void NoteCall(const char* accessor) { invokedByName = invokedByName || scripting::CurrentScriptStackTrace().find(accessor) != std::string::npos; }

    // Each default differs from what the tests write, so a value read back shows whether it came
    // from the component or from the variable.
    Vector3 target{1.0f, 2.0f, 3.0f};
    Vector3 anchor{7.0f, 8.0f, 9.0f};
    int32_t count = 4;
    std::string label = "north";
    Ref<QuarnEngine::GameObject> leader;
    bool invokedByName = false;
};
} // namespace Quarn::BehaviourTree::TestTasks

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TestTasks::MappingProbe, "Quarn.BehaviourTree.TestTasks.dll", "Quarn.BehaviourTree.TestTasks",
                      "MappingProbe")
{
    using Quarn::BehaviourTree::TestTasks::MappingProbe;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Property<&MappingProbe::GetTarget, &MappingProbe::SetTarget>("Target");
    // Registered with a getter alone: a mapping to it binds a getter and no setter.
    c.Property<&MappingProbe::GetAnchor>("Anchor");
    c.Property<&MappingProbe::GetCount, &MappingProbe::SetCount>("Count");
    c.Property<&MappingProbe::GetLabel, &MappingProbe::SetLabel>("Label");
    c.Property<&MappingProbe::GetLeader, &MappingProbe::SetLeader>("Leader");
    // The C++ methods are public; this flag is what makes the property private to the script
    // runtime, and so not open to a mapping.
    c.Property<&MappingProbe::GetHidden, &MappingProbe::SetHidden>("Hidden", scripting::kMethodPrivate);
}

namespace
{
using Quarn::BehaviourTree::TestTasks::MappingProbe;

// The component's full class name, the first half of a mapping. Used alone, it is the mapping that
// lacks a property name.
constexpr const char* kProbe = "Quarn.BehaviourTree.TestTasks.MappingProbe";

// Joins class and property with a slash: "Target" gives
// "Quarn.BehaviourTree.TestTasks.MappingProbe/Target".
std::string MappingTo(const char* property)
{
    return std::string(kProbe) + "/" + property;
}

// Which accessors a variable has bound.
struct MappingBound
{
    // Both default to false, so MappingBound{} reads as "nothing bound" in the comparisons.
    bool getter = false;
    bool setter = false;
    bool operator==(const MappingBound&) const = default;
};

// The accessors are typed by the variable's value, so the concrete class V has to be named. A
// variable of another class makes the reference cast throw std::bad_cast.
template<class V>
MappingBound MappingBoundOf(SharedVariable& variable)
{
    auto& typed = dynamic_cast<V&>(variable);
    return {static_cast<bool>(typed.GetGetter()), static_cast<bool>(typed.GetSetter())};
}

// Play mode for one scope.
class MappingPlayMode
{
public:
    // Keeps the whole environment as it was and changes only isPlaying in a copy, so the other
    // settings stay in force and the destructor can put everything back, also when a test leaves
    // early.
    explicit MappingPlayMode(bool playing) : m_Outside(GetPlayEnvironment())
    {
        PlayEnvironment environment = m_Outside;
        environment.isPlaying = playing;
        SetPlayEnvironment(environment);
    }
    ~MappingPlayMode() { SetPlayEnvironment(m_Outside); }

private:
    PlayEnvironment m_Outside;
};
} // namespace

class PropertyMappingTest : public TreeSceneTest
{
protected:
    void SetUp() override
    {
        // The scene has to be set up before behaviours can be added to objects in it.
        TreeSceneTest::SetUp();
        owner = AddBehaviour<TreeOwnerBehavior>("Guard");
        ASSERT_NE(owner, nullptr);
        owner->SetStartOnEnable(false);
        // Sits on the tree owner's own object, which is where a mapping without a mapping owner
        // looks for its component.
        probe = AddBehaviourTo<MappingProbe>(owner->get_gameObject());
        ASSERT_NE(probe, nullptr);
    }

public:
    // Describes a mapping without binding it; that happens in InitializePropertyMapping or as a
    // tree loads. It is public because the lambdas of the case table call it through a
    // PropertyMappingTest reference, which protected access would refuse even inside a derived
    // test.
    template<class V>
    Ref<V> Mapped(const std::string& mapping, Ref<QuarnEngine::GameObject> mappingOwner = nullptr)
    {
        Ref<V> variable = MakeRef<V>();
        // The load tests look variables up by this name.
        variable->SetName("mapped");
        variable->SetPropertyMapping(mapping);
        // Null means the tree owner's object.
        variable->SetPropertyMappingOwner(std::move(mappingOwner));
        return variable;
    }

protected:
    Ref<TreeOwnerBehavior> owner;
    Ref<MappingProbe> probe;
};

// A Vector3 variable mapped to a read-write Vector3 property reads and writes the component's
// property through its accessors, each a direct call; its stored value stays as it was.
TEST_F(PropertyMappingTest, AMappedVariableReadsAndWritesTheComponentsPropertyDirectly)
{
    // Has to come before the binding: outside play InitializePropertyMapping binds nothing.
    MappingPlayMode playing(true);
    Ref<SharedVector3> spot = Mapped<SharedVector3>(MappingTo("Target"));
    spot->InitializePropertyMapping(owner->GetSource().Get());
    EXPECT_EQ(MappingBoundOf<SharedVector3>(*spot), (MappingBound{true, true}));

    EXPECT_EQ(spot->ReadValue(), Vector3(1.0f, 2.0f, 3.0f));
    spot->WriteValue(Vector3(-4.0f, 5.0f, 0.5f));
    EXPECT_EQ(probe->target, Vector3(-4.0f, 5.0f, 0.5f));
    // Changes the component behind the variable's back; the next read shows it, so no value is
    // cached in between.
    probe->target = Vector3(0.0f, 0.0f, 9.0f);
    EXPECT_EQ(spot->ReadValue(), Vector3(0.0f, 0.0f, 9.0f));
    // The boxed, untyped way of writing ends in the same bound setter.
    spot->SetValue(scripting::Box(Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(probe->target, Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(probe->invokedByName) << "every access is a direct call of the accessor";

    // The text accessors of other C++ forms (a getter giving a reference, a setter taking a value).
    Ref<SharedString> label = Mapped<SharedString>(MappingTo("Label"));
    label->InitializePropertyMapping(owner->GetSource().Get());
    EXPECT_EQ(label->ReadValue(), "north");
    label->WriteValue("south");
    EXPECT_EQ(probe->label, "south");

    // A mapping owner names the object whose component is taken, not the tree owner's own.
    Ref<MappingProbe> elsewhere = AddBehaviour<MappingProbe>("Elsewhere");
    elsewhere->target = Vector3(6.0f, 6.0f, 6.0f);
    Ref<SharedVector3> far = Mapped<SharedVector3>(MappingTo("Target"), elsewhere->get_gameObject());
    far->InitializePropertyMapping(owner->GetSource().Get());
    EXPECT_EQ(far->ReadValue(), Vector3(6.0f, 6.0f, 6.0f));
    far->WriteValue(Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(elsewhere->target, Vector3(2.0f, 2.0f, 2.0f));
    // Still the value from the boxed write above: the write through far reached the other object's
    // component only.
    EXPECT_EQ(probe->target, Vector3(1.0f, 1.0f, 1.0f));
}

// A read-only property binds only the getter: writes land in the variable's own value while reads
// keep coming from the component. A reference variable takes a getter of a derived class, but a
// setter that would accept less than the variable's type fails, and the getter stays bound.
TEST_F(PropertyMappingTest, APropertyBindsTheAccessorsThatFitAndKeepsThoseBoundBeforeAFailure)
{
    MappingPlayMode playing(true);
    Ref<SharedVector3> anchor = Mapped<SharedVector3>(MappingTo("Anchor"));
    anchor->InitializePropertyMapping(owner->GetSource().Get());
    EXPECT_EQ(MappingBoundOf<SharedVector3>(*anchor), (MappingBound{true, false}));
    // Without a setter the value goes into the variable's own storage, where the bound getter
    // hides it from reads.
    anchor->WriteValue(Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(anchor->ReadValue(), Vector3(7.0f, 8.0f, 9.0f));
    // Dropping the getter uncovers the stored value and proves that the write above was kept.
    anchor->SetGetter(nullptr);
    EXPECT_EQ(anchor->ReadValue(), Vector3(0.0f, 1.0f, 0.0f));

    probe->leader = owner->get_gameObject();
    Ref<SharedObject> leader = Mapped<SharedObject>(MappingTo("Leader"));
    // Each GameObject is an Object, so the getter fits. The setter accepts only a GameObject while
    // the variable may hold any Object, so it is refused. The getter is bound first and survives
    // the throw.
    EXPECT_THROW(leader->InitializePropertyMapping(owner->GetSource().Get()), System::ArgumentException);
    EXPECT_EQ(MappingBoundOf<SharedObject>(*leader), (MappingBound{true, false}));
    EXPECT_EQ(leader->ReadValue().Get(), owner->get_gameObject().Get());

    // The same property binds both ways for a variable of exactly its type.
    Ref<SharedGameObject> exact = Mapped<SharedGameObject>(MappingTo("Leader"));
    exact->InitializePropertyMapping(owner->GetSource().Get());
    EXPECT_EQ(MappingBoundOf<SharedGameObject>(*exact), (MappingBound{true, true}));
    // A null reference passes through the setter like any other value and clears the leader set
    // earlier in this test.
    exact->WriteValue(nullptr);
    EXPECT_EQ(probe->leader, nullptr);
}

// What binds nothing, silently or with an error that passes to the caller.
TEST_F(PropertyMappingTest, MappingsThatCannotBindLeaveTheVariableOnItsStoredValue)
{
    Ref<ExternalTreeAsset> asset = MakeRef<ExternalTreeAsset>();
    // A source whose owner is an asset and not a component, so there is no game object to take a
    // component from.
    Ref<TreeSource> assetSource = MakeRef<TreeSource>(asset.Get());
    Ref<MappingProbe> gone = AddBehaviour<MappingProbe>("Gone");
    Ref<QuarnEngine::GameObject> goneObject = gone->get_gameObject();
    // The reference stays non-null while the object behind it is destroyed, which is what the
    // mapping owner case needs: a plain null would fall back to the tree owner's object.
    QuarnEngine::Object::DestroyImmediate(goneObject);

    enum class Source
    {
        Owner,
        Asset,
        None,
    };
    // The outcome expected of the binding. Bind stands for the ArgumentException of an accessor
    // whose type does not fit.
    enum class Error
    {
        None,
        NullReference,
        Index,
        Bind,
    };
    struct Case
    {
        const char* what;
        bool playing;
        Source source;
        std::string mapping;
        std::function<Ref<SharedVariable>(PropertyMappingTest&, const std::string&)> make;
        // Looks at the accessors through the concrete class that make created, so the two have to
        // agree in each row.
        std::function<MappingBound(SharedVariable&)> bound;
        Error error;
        // Defaults to null, so only the row with the destroyed owner has to name one.
        Ref<QuarnEngine::GameObject> mappingOwner = nullptr;
    };
    // Returns the base reference, so that variables of different value types fit the one function
    // type of the table.
    const auto vector3 = [](PropertyMappingTest& test, const std::string& mapping) { return Ref<SharedVariable>(test.Mapped<SharedVector3>(mapping)); };
    const auto number = [](PropertyMappingTest& test, const std::string& mapping) { return Ref<SharedVariable>(test.Mapped<SharedFloat>(mapping)); };
    // A property that is missing, spelled in another case or not public is passed over silently,
    // while a class or component that cannot be found raises an error. The missing tree is noticed
    // even with an empty mapping, which with a tree would be silent. The float row shows that
    // types must match: an int property is not converted.
    const Case cases[] = {
        {"outside play", false, Source::Owner, MappingTo("Target"), vector3, &MappingBoundOf<SharedVector3>, Error::None},
        {"no mapping", true, Source::Owner, "", vector3, &MappingBoundOf<SharedVector3>, Error::None},
        {"a tree owned by an asset", true, Source::Asset, MappingTo("Target"), vector3, &MappingBoundOf<SharedVector3>, Error::None},
        {"no property of the name", true, Source::Owner, MappingTo("Missing"), vector3, &MappingBoundOf<SharedVector3>, Error::None},
        {"names compared exactly", true, Source::Owner, MappingTo("target"), vector3, &MappingBoundOf<SharedVector3>, Error::None},
        {"a property that is not public", true, Source::Owner, MappingTo("Hidden"), number, &MappingBoundOf<SharedFloat>, Error::None},
        {"no tree and no mapping", true, Source::None, "", vector3, &MappingBoundOf<SharedVector3>, Error::NullReference},
        {"no tree for a mapping", true, Source::None, MappingTo("Target"), vector3, &MappingBoundOf<SharedVector3>, Error::NullReference},
        {"no property name", true, Source::Owner, kProbe, vector3, &MappingBoundOf<SharedVector3>, Error::Index},
        {"no such component class", true, Source::Owner, "Game.NoSuchThing/Target", vector3, &MappingBoundOf<SharedVector3>, Error::NullReference},
        {"a task class is no component", true, Source::Owner, "Quarn.BehaviourTree.TestTasks.ScriptedAction/Target", vector3,
         &MappingBoundOf<SharedVector3>, Error::NullReference},
        {"no such component on the object", true, Source::Owner, "QuarnEngine.Camera/Target", vector3, &MappingBoundOf<SharedVector3>,
         Error::NullReference},
        {"a destroyed mapping owner", true, Source::Owner, MappingTo("Target"), vector3, &MappingBoundOf<SharedVector3>, Error::NullReference,
         goneObject},
        {"a float variable over an int property", true, Source::Owner, MappingTo("Count"), number, &MappingBoundOf<SharedFloat>, Error::Bind},
    };
    for (const Case& c : cases)
    {
        // Adds the row's description to each failure, as all rows share the same checks.
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so each row starts from the environment outside it.
        MappingPlayMode playing(c.playing);
        Ref<SharedVariable> variable = c.make(*this, c.mapping);
        // make leaves the mapping owner null; the row's own has to be in place before the binding.
        variable->SetPropertyMappingOwner(c.mappingOwner);
        TreeSource* source = c.source == Source::Owner ? owner->GetSource().Get() : c.source == Source::Asset ? assetSource.Get() : nullptr;
        switch (c.error)
        {
        case Error::None:
            EXPECT_NO_THROW(variable->InitializePropertyMapping(source));
            break;
        case Error::NullReference:
            EXPECT_THROW(variable->InitializePropertyMapping(source), System::NullReferenceException);
            break;
        case Error::Index:
            EXPECT_THROW(variable->InitializePropertyMapping(source), System::IndexOutOfRangeException);
            break;
        case Error::Bind:
            EXPECT_THROW(variable->InitializePropertyMapping(source), System::ArgumentException);
            break;
        }
        // Holds for the rows that throw as well: none of them leaves an accessor bound.
        EXPECT_EQ(c.bound(*variable), MappingBound{});
    }
    // The variable outside play reads its own value, not the component's.
    MappingPlayMode outside(false);
    Ref<SharedVector3> spot = Mapped<SharedVector3>(MappingTo("Target"));
    // Written before the binding is tried, so a getter bound by mistake would show the component's
    // (1, 2, 3) instead.
    spot->WriteValue(Vector3(5.0f, 5.0f, 5.0f));
    spot->InitializePropertyMapping(owner->GetSource().Get());
    EXPECT_EQ(spot->ReadValue(), Vector3(5.0f, 5.0f, 5.0f));
    // The component's default: neither this write nor a row of the table reached it.
    EXPECT_EQ(probe->target, Vector3(1.0f, 2.0f, 3.0f));
}

// Adds the stored form as a parameter and keeps the scene, owner and probe of the base fixture.
class PropertyMappingLoadTest : public PropertyMappingTest, public ::testing::WithParamInterface<TreeWriter::Form>
{
};

// Both loaders bind the mapping of a tree variable as they load the tree in play; a mapping that
// fails makes the load fail, and the failure is reported.
TEST_P(PropertyMappingLoadTest, TheLoaderBindsTheMappingsOfTheTreesVariables)
{
    MappingPlayMode playing(true);
    TreeWriter::Tree tree;
    tree.variables = {Mapped<SharedVector3>(MappingTo("Target")), Mapped<SharedInt>(MappingTo("Count"))};
    // Mapped gives every variable the same name; without this the two could not be told apart by
    // FindVariable.
    tree.variables[1]->SetName("count");
    TreeWriter::StoreTree(*owner, tree, GetParam());
    auto* spot = dynamic_cast<SharedVector3*>(owner->FindVariable("mapped").Get());
    ASSERT_NE(spot, nullptr);
    // No test code binds here: reading the component's value shows that the load did it.
    EXPECT_EQ(spot->ReadValue(), Vector3(1.0f, 2.0f, 3.0f));
    spot->WriteValue(Vector3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(probe->target, Vector3(0.0f, -1.0f, 0.0f));
    auto* count = dynamic_cast<SharedInt*>(owner->FindVariable("count").Get());
    ASSERT_NE(count, nullptr);
    // The probe's default count; a SharedInt matches the property's type exactly.
    EXPECT_EQ(count->ReadValue(), 4);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();

    // The same property under a float variable, the mismatch that raises ArgumentException when
    // bound directly.
    tree.variables = {Mapped<SharedFloat>(MappingTo("Count"))};
    TreeWriter::StoreTree(*owner, tree, GetParam());
    // The failed mapping costs the variable itself: it is not left in the tree holding its stored
    // value.
    EXPECT_EQ(owner->FindVariable("mapped"), nullptr);
    // Here the error ends up as one log message and does not reach the caller of FindVariable. It
    // names get_Count because the getter is tried first.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("get_Count"), std::string::npos) << log.messages[0];
}

// Runs the test once per form, with the form's name as the suffix, because each form has a loader
// of its own that must bind mappings.
INSTANTIATE_TEST_SUITE_P(BothForms, PropertyMappingLoadTest, ::testing::Values(TreeWriter::Form::Binary, TreeWriter::Form::Json),
                         [](const ::testing::TestParamInfo<TreeWriter::Form>& info) { return info.param == TreeWriter::Form::Binary ? "Binary" : "Json"; });
