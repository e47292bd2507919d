/*
 * Checks how a TreeSource loads its stored form, keeps its variables and forms its text name. Two
 * fake loaders stand in during each test: they count their calls and build one fixed tree without
 * reading the stored data, so a test can tell which loader ran and how often without real
 * serialized content. The loaders and the counters are shared by all sources, so the fixture
 * resets and installs them before each test and restores the loaders after it.
 */
#include <string>
#include <unordered_map>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Tests/Support/LogCapture.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
int s_SourceBinaryLoads = 0;
int s_SourceJsonLoads = 0;

// Builds the same small tree for any stored form: a composite root over two actions, and the
// variables "speed" (1) and "target".
void SourceBuildFixedTree(TreeSource& target)
{
    // Everything is made anew on each call, which lets a test recognize a second load by the
    // identity of the root task.
    Ref<TreeComposite> root = MakeRef<TreeComposite>();
    root->InsertChild(MakeRef<TreeAction>(), 0);
    root->InsertChild(MakeRef<TreeAction>(), 1);
    target.SetTasks(nullptr, root, nullptr);
    Ref<VariableList> variables = VariableList::New();
    Ref<SharedFloat> speed = MakeRef<SharedFloat>();
    speed->SetName("speed");
    speed->WriteValue(1.0f);
    variables->Add(speed);
    Ref<SharedGameObject> aim = MakeRef<SharedGameObject>();
    aim->SetName("target");
    // Left without a value: tests look it up by name or count it.
    variables->Add(aim);
    target.SetVariables(variables);
}

void SourceFakeBinaryLoader(const SerializedTreeData*, TreeSource& target)
{
    ++s_SourceBinaryLoads;
    SourceBuildFixedTree(target);
}

void SourceFakeJsonLoader(const SerializedTreeData*, TreeSource& target)
{
    ++s_SourceJsonLoads;
    SourceBuildFixedTree(target);
}

// An owner that is a live engine object with a fixed name.
class SourceNamedOwner final : public scripting::ScriptObject, public ITreeOwner
{
public:
    std::string OwnerDisplayName() override { return "Guard"; }
    Ref<TreeSource> GetSource() override { return nullptr; }
    void SetSource(Ref<TreeSource>) override {}
    // The only answer a test can change. Swapping the object lets one owner stand first for a live
    // engine object and then for a dead one.
    Ref<QuarnEngine::Object> OwnerObject() override { return object; }
    Ref<SharedVariable> FindVariable(const std::string&) override { return nullptr; }
    void AssignVariable(const std::string&, const Ref<SharedVariable>&) override {}
    void AssignVariableValue(const std::string&, const scripting::Value&) override {}
    int32_t OwnerObjectId() override { return 0; }
    Ref<QuarnEngine::Object> object;
};
} // namespace

class TreeSourceTest : public BehaviourTreeTest
{
protected:
    void SetUp() override
    {
        // The counters are globals, so without this the exact counts expected below would depend
        // on which tests ran before.
        s_SourceBinaryLoads = 0;
        s_SourceJsonLoads = 0;
        TreeSource::SetStoredFormLoaders(&SourceFakeBinaryLoader, &SourceFakeJsonLoader);
    }
    void TearDown() override { TreeSource::RestoreStoredFormLoaders(); }
};

TEST_F(TreeSourceTest, LoadsOnceUnlessForcedAndAForcedLoadMakesNewTasks)
{
    Ref<TreeSource> source = MakeRef<TreeSource>();
    EXPECT_EQ(source->FindVariable("speed"), nullptr); // never loads by itself
    EXPECT_EQ(s_SourceBinaryLoads, 0);
    EXPECT_TRUE(source->LoadStoredForm());
    EXPECT_TRUE(source->GetHasLoaded());
    // False means that nothing was done: the source was already loaded, and the counter stays at
    // 1.
    EXPECT_FALSE(source->LoadStoredForm());
    EXPECT_EQ(s_SourceBinaryLoads, 1);
    const Ref<TreeTask> firstRoot = source->GetRootTask();
    EXPECT_TRUE(source->LoadStoredForm(true));
    EXPECT_EQ(s_SourceBinaryLoads, 2);
    // The first root is still referenced here, so the new task cannot share its address and the
    // comparison is reliable.
    EXPECT_NE(source->GetRootTask(), firstRoot);
    ASSERT_NE(source->FindVariable("speed"), nullptr);
}

TEST_F(TreeSourceTest, JsonTextDecidesTheLoaderAndTheTargetGetsTheObjects)
{
    Ref<TreeSource> binary = MakeRef<TreeSource>();
    // Filled bytes with the text left alone go to the binary loader; the value itself is never
    // read by the fake.
    binary->GetSerializedData()->FieldData->Bytes->Add(7);
    binary->LoadStoredForm();
    EXPECT_EQ(s_SourceBinaryLoads, 1);

    Ref<TreeSource> json = MakeRef<TreeSource>();
    json->GetSerializedData()->JsonText = "{}";
    // Both forms are now present, which shows that the text wins over the bytes.
    json->GetSerializedData()->FieldData->Bytes->Add(7);
    Ref<TreeSource> target = MakeRef<TreeSource>();
    EXPECT_TRUE(json->LoadStoredForm(false, target.Get()));
    EXPECT_EQ(s_SourceJsonLoads, 1);
    EXPECT_TRUE(target->GetHasLoaded());
    EXPECT_NE(target->GetRootTask(), nullptr);
    // The source only lent its data: the loaded flag and the tasks went to the target, so the
    // source can still load for itself later.
    EXPECT_FALSE(json->GetHasLoaded());
    EXPECT_EQ(json->GetRootTask(), nullptr);
}

TEST_F(TreeSourceTest, WithoutAnInstalledLoaderStoredDataIsReportedAndTheTargetStaysEmpty)
{
    // Takes out the fakes that SetUp installed; TearDown restores the loaders as usual.
    TreeSource::SetStoredFormLoaders(nullptr, nullptr);
    LogCapture log;
    Ref<TreeSource> empty = MakeRef<TreeSource>();
    // Nothing is stored, so the absence of a loader is no problem and nothing is logged.
    EXPECT_TRUE(empty->LoadStoredForm());
    EXPECT_TRUE(log.messages.empty());

    Ref<TreeSource> stored = MakeRef<TreeSource>();
    stored->GetSerializedData()->TaskTypeNames->Add("Quarn.BehaviourTree.TreeComposite");
    // The load still counts as done. Only the log message and the missing root tell that the
    // stored task was not built.
    EXPECT_TRUE(stored->LoadStoredForm());
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("no loader"), std::string::npos) << log.messages[0];
    EXPECT_EQ(stored->GetRootTask(), nullptr);
    EXPECT_TRUE(stored->GetHasLoaded());
}

TEST_F(TreeSourceTest, AssignVariableCopiesIntoTheSameClassAndRefusesAnother)
{
    Ref<TreeSource> source = MakeRef<TreeSource>();
    source->LoadStoredForm();
    const Ref<SharedVariable> speed = source->FindVariable("speed");

    LogCapture log;
    // An integer variable offered for the float "speed": one message is logged and the stored
    // variable stays in place.
    Ref<SharedInt> other = MakeRef<SharedInt>();
    source->AssignVariable("speed", other);
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(other->GetName(), "speed"); // renamed all the same
    EXPECT_EQ(source->FindVariable("speed"), speed);

    Ref<SharedFloat> same = MakeRef<SharedFloat>();
    same->WriteValue(4.0f);
    source->AssignVariable("speed", same);
    EXPECT_EQ(source->FindVariable("speed"), speed); // the old object, holding the new value
    // 4.0 is exact in float and double, so comparing for equality is sound.
    EXPECT_EQ(speed->GetValue().ToDouble(), 4.0);

    Ref<SharedBool> fresh = MakeRef<SharedBool>();
    source->AssignVariable("alert", fresh);
    EXPECT_EQ(source->FindVariable("alert"), fresh);
    // "speed" and "target" from the fixed tree plus "alert", whose name was not taken and which
    // was therefore added as the object itself.
    EXPECT_EQ(source->ListVariables()->Count(), 3);
    EXPECT_EQ(log.messages.size(), 1u);

    // A missing variable is the null-reference error, raised once the source has a list to put it in.
    Ref<TreeSource> empty = MakeRef<TreeSource>();
    // Marks the source as loaded although no loader ran, so it starts this step without the
    // variables of the fixed tree.
    empty->SetHasLoaded(true);
    EXPECT_THROW(empty->AssignVariable("x", nullptr), System::NullReferenceException);
    ASSERT_NE(empty->ListVariables(), nullptr);
    // The failed assignment leaves an empty list behind, not a null entry.
    EXPECT_EQ(empty->ListVariables()->Count(), 0);
}

TEST_F(TreeSourceTest, NullVariablesKeepTheirPlacesAndDuplicateNamesAreRefused)
{
    Ref<TreeSource> source = MakeRef<TreeSource>();
    Ref<VariableList> variables = VariableList::New();
    Ref<SharedFloat> first = MakeRef<SharedFloat>();
    first->SetName("a");
    Ref<SharedFloat> second = MakeRef<SharedFloat>();
    second->SetName("b");
    variables->Add(first);
    variables->Add(nullptr);
    variables->Add(second);
    source->SetVariables(variables);
    // "b" sits behind the null at index 1, so the index must step over the gap and still point at
    // place 2.
    EXPECT_EQ(source->FindVariable("b"), second);
    EXPECT_EQ((*variables)[1], nullptr);
    EXPECT_EQ(source->FindVariable(""), nullptr);

    Ref<SharedFloat> twin = MakeRef<SharedFloat>();
    twin->SetName("a");
    // The source holds this very list and not a copy, so the addition reaches it. The list is now
    // "a", null, "b", "a", and rebuilding the index fails on the second "a".
    variables->Add(twin);
    EXPECT_THROW(source->RebuildVariableIndex(), System::ArgumentException);
}

TEST_F(TreeSourceTest, TextFormNamesTheOwnerOnlyWhileItLives)
{
    Ref<TreeSource> source = MakeRef<TreeSource>();
    EXPECT_EQ(source->ToString(), TreeStoredNames::kDefaultTreeName);
    source->SetTreeName("Patrol");
    Ref<SourceNamedOwner> owner = MakeRef<SourceNamedOwner>();
    owner->object = MakeStandInGameObject(3);
    source->SetOwner(owner.Get());
    EXPECT_EQ(source->ToString(), "Guard - Patrol");
    owner->object = MakeStandInGameObject(3, false);
    // The owner is still set; the state of its engine object alone decides whether "Guard - " is
    // put in front.
    EXPECT_EQ(source->ToString(), "Patrol");
    Ref<TreeOwnerBehavior> destroyedOwner = MakeRef<TreeOwnerBehavior>(); // no native component
    // The component made itself the owner of its source. The cast gives both sides the same
    // interface pointer type for the comparison.
    EXPECT_EQ(destroyedOwner->GetSource()->GetOwner(), static_cast<ITreeOwner*>(destroyedOwner.Get()));
    EXPECT_EQ(destroyedOwner->ToString(), TreeStoredNames::kDefaultTreeName);
    destroyedOwner->SetTreeName("Watch");
    EXPECT_EQ(destroyedOwner->GetSource()->GetTreeName(), "Watch");
}

TEST_F(TreeSourceTest, AnExternalAssetLoadsItsOwnSourceOnceForVariables)
{
    Ref<ExternalTreeAsset> asset = MakeRef<ExternalTreeAsset>();
    // Unlike a bare source, the asset loads on the first lookup. The second lookup reuses that
    // load, so the counter stays at 1.
    ASSERT_NE(asset->FindVariable("speed"), nullptr);
    EXPECT_NE(asset->FindVariable("target"), nullptr);
    EXPECT_EQ(s_SourceBinaryLoads, 1);
    asset->AssignVariableValue("missing", scripting::Value(2.0f)); // nothing to change
    asset->AssignVariableValue("speed", scripting::Value(2.0f));
    EXPECT_EQ(asset->FindVariable("speed")->GetValue().ToDouble(), 2.0);
    // Without a source the lookup throws; a null result is kept for names that are not found.
    asset->Source = nullptr;
    EXPECT_THROW(asset->FindVariable("speed"), System::NullReferenceException);
}
