/*
 * Checks how the global variable asset is fetched, loaded, searched and assigned to, with its
 * variables stored in binary or JSON form. GlobalsAsset builds an asset that has only stored data,
 * and GlobalsCountingLoader takes the place of the resource loader: it hands out s_GlobalsShipped
 * and records each request. A look-up or Instance then turns the stored data into live variables.
 * The installed loader, the cached instance and the file's counters outlive a single test, so
 * whoever installs the loader resets them first and puts the previous loader back afterwards.
 */
#include <string>

#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/TreeWriter/TreeWriter.h"
#include "TreeLoadingTestSupport.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
int s_GlobalsLoads = 0;
std::string s_GlobalsPath;
// What the counting loader hands out. Null stands for a game that ships no such asset, so a test
// that sets it clears it again for the tests that rely on null.
Ref<GlobalVariableAsset> s_GlobalsShipped;

Ref<QuarnEngine::Object> GlobalsCountingLoader(const std::string& path, const scripting::ScriptClass* type)
{
    // Counts requests, not successes: a request answered with null counts too.
    ++s_GlobalsLoads;
    s_GlobalsPath = path;
    EXPECT_EQ(type, scripting::ClassOf<GlobalVariableAsset>());
    return s_GlobalsShipped;
}

// A live asset holding "score" (int 5) and "goal" (a Vector2) in the form given.
Ref<GlobalVariableAsset> GlobalsAsset(TreeWriter::Form form)
{
    Ref<SharedInt> score = MakeRef<SharedInt>();
    score->SetName("score");
    score->WriteValue(5);
    Ref<SharedVector2> goal = MakeRef<SharedVector2>();
    goal->SetName("goal");
    // Only goal carries the global flag, so finding it set after a load shows that the flag itself
    // was stored.
    goal->SetIsGlobal(true);
    goal->WriteValue(QuarnEngine::Vector2(3, 4));
    Ref<GlobalVariableAsset> asset = MakeRef<GlobalVariableAsset>();
    asset->nativePtr = MakeStandInGameObject(50)->nativePtr;
    // Fills the serialized data only. GetVariables stays null until something loads the asset.
    TreeWriter::StoreVariables(*asset, {score, goal}, form);
    return asset;
}
} // namespace

class GlobalVariableAssetTest : public BehaviourTreeTest, public ::testing::WithParamInterface<TreeWriter::Form>
{
protected:
    void SetUp() override
    {
        s_GlobalsLoads = 0;
        // An instance cached by an earlier test would be returned without a request and leave the
        // count at 0.
        GlobalVariableAsset::ForgetInstance();
        m_Previous = GlobalVariableAsset::SetResourceLoader(&GlobalsCountingLoader);
    }
    void TearDown() override
    {
        GlobalVariableAsset::SetResourceLoader(m_Previous);
        GlobalVariableAsset::ForgetInstance();
        s_GlobalsShipped = nullptr;
    }
    GlobalVariableAsset::ResourceLoader m_Previous = nullptr;
};

TEST_P(GlobalVariableAssetTest, InstanceLoadsTheResourceOnceWithItsVariables)
{
    s_GlobalsShipped = GlobalsAsset(GetParam());
    Ref<GlobalVariableAsset> first = GlobalVariableAsset::Instance();
    // Served from the cached instance, so the count below stays at 1.
    Ref<GlobalVariableAsset> second = GlobalVariableAsset::Instance();
    EXPECT_EQ(s_GlobalsLoads, 1);
    EXPECT_EQ(s_GlobalsPath, GlobalVariableAsset::GetResourcePath());
    EXPECT_EQ(TreeWriter::GlobalVariablesResourcePath(), GlobalVariableAsset::GetResourcePath());
    ASSERT_EQ(first, second);
    ASSERT_NE(first->GetVariables(), nullptr); // loaded when fetched
    auto* score = dynamic_cast<SharedInt*>(first->FindVariable("score").Get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->ReadValue(), 5);
    auto* goal = dynamic_cast<SharedVector2*>(first->FindVariable("goal").Get());
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->GetIsGlobal());
    EXPECT_EQ(goal->ReadValue().y, 4.0f);

    // A destroyed asset is fetched again.
    first->nativePtr = nullptr;
    // A second asset with the same contents: only identity can tell whether Instance asked the
    // loader again or returned the old one.
    s_GlobalsShipped = GlobalsAsset(GetParam());
    EXPECT_EQ(GlobalVariableAsset::Instance(), s_GlobalsShipped);
    EXPECT_EQ(s_GlobalsLoads, 2);
}

TEST_P(GlobalVariableAssetTest, FindVariableLoadsANeverLoadedAssetAndAnEmptyListCountsAsLoaded)
{
    Ref<GlobalVariableAsset> asset = GlobalsAsset(GetParam());
    // Null means never loaded, which differs from a loaded list with no entries.
    EXPECT_EQ(asset->GetVariables(), nullptr);
    ASSERT_NE(asset->FindVariable("score"), nullptr);
    EXPECT_EQ(asset->FindVariable(""), nullptr);

    // A list of another length found afterwards: the index is rebuilt.
    Ref<VariableList> replaced = VariableList::New();
    Ref<SharedFloat> only = MakeRef<SharedFloat>();
    only->SetName("only");
    replaced->Add(only);
    asset->ReplaceVariables(replaced);
    EXPECT_EQ(asset->FindVariable("only"), only);
    EXPECT_EQ(asset->FindVariable("score"), nullptr);

    // An empty list is not null, so the unforced load leaves it at 0 entries; only the forced load
    // reads the two stored variables back.
    asset->ReplaceVariables(VariableList::New());
    asset->LoadStoredForm(false);
    EXPECT_EQ(asset->GetVariables()->Count(), 0);
    asset->LoadStoredForm(true);
    EXPECT_EQ(asset->GetVariables()->Count(), 2);

    asset->AssignVariableValue("score", scripting::Value(int32_t(11)));
    EXPECT_EQ(dynamic_cast<SharedInt&>(*asset->FindVariable("score")).ReadValue(), 11);
}

TEST_P(GlobalVariableAssetTest, AssignVariableLoadsFirstAndFollowsTheTreeSourcesSteps)
{
    Ref<GlobalVariableAsset> asset = GlobalsAsset(GetParam());
    // Has a value but no name: the assignment gives it the name it is stored under.
    Ref<SharedInt> score = MakeRef<SharedInt>();
    score->WriteValue(8);
    asset->AssignVariable("score", score);
    ASSERT_NE(asset->GetVariables(), nullptr) << "loaded before the assignment";
    // Still two, as the value 8 went into the existing variable and no third one was added.
    EXPECT_EQ(asset->GetVariables()->Count(), 2);
    EXPECT_EQ(dynamic_cast<SharedInt&>(*asset->FindVariable("score")).ReadValue(), 8) << "the stored variable takes the value";
    EXPECT_EQ(score->GetName(), "score");

    // A missing variable is the null-reference error, as for a tree's own variables.
    Ref<GlobalVariableAsset> empty = MakeRef<GlobalVariableAsset>();
    // Live but without stored data: the load before the assignment leaves an empty list, which is
    // still there after the throw.
    empty->nativePtr = MakeStandInGameObject(51)->nativePtr;
    EXPECT_THROW(empty->AssignVariable("x", nullptr), System::NullReferenceException);
    ASSERT_NE(empty->GetVariables(), nullptr);
    EXPECT_EQ(empty->GetVariables()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, GlobalVariableAssetTest, ::testing::Values(TreeWriter::Form::Binary, TreeWriter::Form::Json),
                         [](const ::testing::TestParamInfo<TreeWriter::Form>& info) {
                             // Becomes the suffix of the test's name, so a failure shows which
                             // stored form it concerns.
                             return info.param == TreeWriter::Form::Binary ? "Binary" : "Json";
                         });

TEST_F(BehaviourTreeTest, WithoutAShippedAssetInstanceIsNullAndAsksAgain)
{
    GlobalVariableAsset::ForgetInstance();
    s_GlobalsLoads = 0;
    GlobalVariableAsset::ResourceLoader previous = GlobalVariableAsset::SetResourceLoader(&GlobalsCountingLoader);
    EXPECT_EQ(GlobalVariableAsset::Instance(), nullptr);
    EXPECT_EQ(GlobalVariableAsset::Instance(), nullptr);
    // A null answer is not cached: two calls make two requests.
    EXPECT_EQ(s_GlobalsLoads, 2);
    GlobalVariableAsset::SetResourceLoader(previous);
}

// The loaders' stored-form errors reach whoever asked for the variables: a direct look-up, and the
// first Instance, which keeps the asset it loaded so that the next one does not load it again.
TEST_F(BehaviourTreeTest, DamagedStoredGlobalsRaiseTheLoadersErrorToTheCaller)
{
    Ref<GlobalVariableAsset> asset = GlobalsAsset(TreeWriter::Form::Binary);
    // Cuts the last byte of the stored field data. The error names variable 1, counted from 0,
    // which is goal, the second of the two.
    asset->GetSerializedData()->FieldData->Bytes->RemoveAt(asset->GetSerializedData()->FieldData->Bytes->Count() - 1);
    LogCapture log;
    try
    {
        asset->FindVariable("goal");
        ADD_FAILURE() << "no error";
    }
    catch (const System::FormatException& error)
    {
        EXPECT_NE(std::string(error.what()).find("global variable 1"), std::string::npos) << error.what();
    }
    EXPECT_EQ(asset->GetVariables(), nullptr) << "the binary load keeps nothing half read";
    EXPECT_THROW(asset->FindVariable("goal"), System::FormatException) << "every look-up loads again";
    // The error is thrown and not logged as well. The streamed messages[0] is evaluated only when
    // the check fails, so an empty list is never indexed.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];

    GlobalVariableAsset::ForgetInstance();
    s_GlobalsLoads = 0;
    s_GlobalsShipped = asset;
    GlobalVariableAsset::ResourceLoader previous = GlobalVariableAsset::SetResourceLoader(&GlobalsCountingLoader);
    // The first call caches the asset before its load throws; the second returns that same asset
    // without loading or throwing, so the count stays at 1.
    EXPECT_THROW(GlobalVariableAsset::Instance(), System::FormatException);
    EXPECT_EQ(GlobalVariableAsset::Instance(), asset);
    EXPECT_EQ(s_GlobalsLoads, 1);
    GlobalVariableAsset::SetResourceLoader(previous);
    GlobalVariableAsset::ForgetInstance();
    s_GlobalsShipped = nullptr;
}
