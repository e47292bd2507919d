/*
 * Builds trees in memory, has TreeWriter store them in the binary or the JSON form, loads the
 * result through a TreeSource and compares the rebuilt tasks, links and variables with what was
 * written. Tests on TreeFormTest run for both forms; the others edit the stored bytes or text
 * between writing and loading to reach one form's own rules. The value readers throw
 * System::FormatException on bad input, while a whole load turns damage into a log message, which
 * is why LogCapture is set up before loading. The JSON parse cache and the global variable asset
 * outlive a single test, so tests that touch them compare differences or put the state back.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Scripts/BehaviourTree/Loading/BinaryTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"
#include "Scripts/BehaviourTree/Loading/JsonTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/PlaceholderTasks.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/BehaviourTree/Loading/TreeJson.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/TreeWriter/TreeWriter.h"
#include "TreeLoadingTestSupport.h"

using namespace Quarn::BehaviourTree;
using BehaviourTreeTests::LoadProbeAction;
using BehaviourTreeTests::LoadProbeComposite;
using BehaviourTreeTests::LoadProbeSettings;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// The script array is exactly as long as the list given, so a reader's bounds check meets the end
// right after the last byte: {1, 2, 3} has no fourth byte for ReadInt32.
Ref<scripting::Array<uint8_t>> LoadingBytes(std::vector<uint8_t> bytes)
{
    Ref<scripting::Array<uint8_t>> array = scripting::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = bytes[i];
    return array;
}

// Loading builds new objects, so the display name is what tells a test which written task a loaded
// one came from.
Ref<LoadProbeAction> LoadingProbe(const char* name)
{
    Ref<LoadProbeAction> task = MakeRef<LoadProbeAction>();
    task->SetDisplayName(name);
    return task;
}

// Entry 0, a composite root 1 with children 2 (a probe with every kind of field) and 3, detached 4;
// the tree's variables "speed" and "spot". Task 2 refers to task 4 and to tasks 3 and 1.
struct LoadingFixture
{
    TreeWriter::Tree tree;
    // Engine objects are stored as references and not copied, so tests expect loaded fields to
    // hold this very object. Keeping it in the fixture lets them compare pointers after the load.
    Ref<QuarnEngine::GameObject> ground = MakeStandInGameObject(31);

    LoadingFixture()
    {
        // This value lives in the tree's variable alone. The probe's pace field below has the same
        // name but no value of its own, so 4.5 can reach it just by being linked to this object.
        Ref<SharedFloat> speed = MakeRef<SharedFloat>();
        speed->SetName("speed");
        speed->WriteValue(4.5f);
        Ref<SharedVector2> spot = MakeRef<SharedVector2>();
        spot->SetName("spot");
        // The mapping gives a variable, and not just a task, an engine object to store: the same
        // ground that the probe's target refers to.
        spot->SetPropertyMapping("Mover/target");
        spot->SetPropertyMappingOwner(ground);
        spot->WriteValue(QuarnEngine::Vector2(1, -1));
        tree.variables = {speed, spot};

        tree.entry = LoadingProbe("entry");
        Ref<LoadProbeComposite> root = MakeRef<LoadProbeComposite>();
        root->SetDisplayName("root");
        root->weight = 0.25f;
        Ref<LoadProbeAction> probe = LoadingProbe("probe");
        Ref<LoadProbeAction> second = LoadingProbe("second");
        Ref<LoadProbeAction> loose = LoadingProbe("loose");
        // The child positions fix the task numbers. Numbering goes entry 0, root 1, then the
        // children in order, so probe becomes 2 and second 3; the detached task follows as 4.
        root->InsertChild(probe, 0);
        root->InsertChild(second, 1);
        tree.root = root;
        tree.detached = {loose};

        // The values differ from the field defaults, so a field the load skips is noticed, and
        // several strain their type. The quotes in label need escaping in JSON, 1/3 needs all the
        // digits of a double, -(2^40) does not fit in 32 bits, 0xF0000001 is above the largest
        // int32, and 200 would turn negative in a signed byte.
        probe->speed = 7.25f;
        probe->count = -12;
        probe->label = "gate \"north\"";
        probe->flag = true;
        probe->mode = ConditionalAbortKind::AbortLowerBranches;
        probe->precise = 1.0 / 3.0;
        probe->big = -(int64_t(1) << 40);
        probe->bits = 0xF0000001u;
        probe->small = 200;
        probe->offset = QuarnEngine::Vector2(1.5f, -2);
        probe->point = QuarnEngine::Vector3(1, 2, 3);
        probe->tint = QuarnEngine::Color(0.1f, 0.2f, 0.3f, 0.4f);
        probe->area.x = 1;
        probe->area.y = 2;
        probe->area.width = 30;
        probe->area.height = 40;
        probe->turn.x = 0.5f;
        probe->turn.w = -0.5f;
        // The sixteen elements run from 0.5 to 15.5 without a repeat, so rows swapped with columns
        // would show: element 1 is 1.5 and element 4 is 4.5.
        for (int32_t i = 0; i < 16; ++i)
            probe->frame.set_Item(i, static_cast<float>(i) + 0.5f);
        probe->layers.m_Mask = 0x55;
        probe->target = ground;
        probe->weights = scripting::Array<float>::New(3);
        (*probe->weights)[0] = 0.5f;
        (*probe->weights)[2] = 2.0f;
        probe->steps = scripting::List<int32_t>::New();
        probe->steps->Add(3);
        probe->steps->Add(-4);
        // Shared and named, with no value written: the load has to replace it with the tree's own
        // "speed" variable.
        Ref<SharedFloat> pace = MakeRef<SharedFloat>();
        pace->SetName("speed");
        pace->SetIsShared(true);
        probe->pace = pace;
        // Neither named nor shared, so the 9 has to be stored with the field itself.
        Ref<SharedInt> tally = MakeRef<SharedInt>();
        tally->WriteValue(9);
        probe->tally = tally;
        // A reference to a task with a higher number than the probe's, so its target may not exist
        // yet when the probe's fields are read. links below holds task 3, also later, and the
        // entry, task 0, which is earlier.
        probe->partner = loose;
        probe->links = scripting::Array<Ref<TreeAction>>::New(2);
        (*probe->links)[0] = second;
        (*probe->links)[1] = scripting::Ref<TreeAction>(static_cast<TreeAction*>(tree.entry.Get()));
        // Found in neither the root's children nor the detached list. The field's InlineTaskNote
        // makes the writer store the whole task inside the probe, and the 77 identifies it after
        // loading.
        Ref<LoadProbeAction> helper = LoadingProbe("helper");
        helper->count = 77;
        probe->helper = helper;
        probe->settings = MakeRef<LoadProbeSettings>();
        probe->settings->range = 12.5f;
        probe->settings->tag = "near";
        // The last key has different tangents, -0.5 in and 3.25 out, so a reader that swapped or
        // merged them would fail the comparison.
        Ref<QuarnEngine::KeyframeArray> keys = QuarnEngine::KeyframeArray::New(3);
        (*keys)[0] = QuarnEngine::Keyframe(0, 0, 1, 1);
        (*keys)[1] = QuarnEngine::Keyframe(1, 1, 1, 1);
        (*keys)[2] = QuarnEngine::Keyframe(2, 5, -0.5f, 3.25f);
        probe->curve = MakeRef<QuarnEngine::AnimationCurve>(keys);
        probe->curve->set_preWrapMode(QuarnEngine::WrapMode::Loop);
        probe->curve->set_postWrapMode(QuarnEngine::WrapMode::PingPong);
        probe->SetKept(3.0f);
        probe->SetHidden(8.0f);
        probe->GetRunInfo()->Position = QuarnEngine::Vector2(10.5f, -3);
        probe->GetRunInfo()->Comment = "watch it";
        probe->GetRunInfo()->Disabled = true;
        // "speed" names a real field of the probe and "missing" does not. After loading, one
        // watched field is resolved out of the two names.
        probe->GetRunInfo()->WatchedFieldNames = scripting::List<std::string>::New();
        probe->GetRunInfo()->WatchedFieldNames->Add("speed");
        probe->GetRunInfo()->WatchedFieldNames->Add("missing");
        probe->SetIsInstant(false);
    }
};

// The tree stored in a source owned by a fresh owner.
Ref<LoadTestOwner> LoadingOwnerWith(Ref<SerializedTreeData> data)
{
    Ref<LoadTestOwner> owner = MakeRef<LoadTestOwner>();
    // Storing the data does not replace the call to LoadStoredForm, which each test makes itself.
    // The source belongs to the returned owner, so a test holds on to the owner for as long as it
    // reads tasks through it.
    owner->source->SetSerializedData(std::move(data));
    return owner;
}

// The native curve behind the object: the script API reads no pre-wrap mode, and its keys need a
// running player.
const ::AnimationCurve& LoadingNative(const QuarnEngine::AnimationCurve& curve)
{
    // The result refers into the script object's own native curve and is good while that object
    // lives. Passing a curve straight from a reader works because the temporary reference lasts
    // until the end of the full expression.
    return *static_cast<const ::AnimationCurve*>(curve.handlePtr);
}

// Each key's time, value and tangents, and the pre- and post-wrap modes.
::testing::AssertionResult LoadingCurveIs(const QuarnEngine::AnimationCurve& curve, const std::vector<::Keyframe>& keys, QuarnEngine::WrapMode pre,
                                          QuarnEngine::WrapMode post)
{
    const ::AnimationCurve& native = LoadingNative(curve);
    // The counts are compared first, which keeps every index into keys in the loop below within
    // range.
    if (native.GetKeyCount() != static_cast<int>(keys.size()))
        return ::testing::AssertionFailure() << native.GetKeyCount() << " keys, not " << keys.size();
    for (int k = 0; k < native.GetKeyCount(); ++k)
    {
        const ::Keyframe& a = native.GetKey(k);
        const ::Keyframe& b = keys[static_cast<size_t>(k)];
        // Exact comparison is right here: the expected numbers are either stored bit by bit or
        // short enough to survive as text. The tangent mode is not compared.
        if (a.time != b.time || a.value != b.value || a.inSlope != b.inSlope || a.outSlope != b.outSlope)
            return ::testing::AssertionFailure() << "key " << k << " is (" << a.time << ", " << a.value << ", " << a.inSlope << ", " << a.outSlope
                                                 << "), not (" << b.time << ", " << b.value << ", " << b.inSlope << ", " << b.outSlope << ")";
    }
    // The native curve keeps its wrap modes as plain ints with the same numbering as the script
    // enum, so a cast is enough to compare them.
    if (native.GetPreInfinity() != static_cast<int>(pre) || native.GetPostInfinity() != static_cast<int>(post))
        return ::testing::AssertionFailure() << "wrap modes " << native.GetPreInfinity() << " and " << native.GetPostInfinity() << ", not "
                                             << static_cast<int>(pre) << " and " << static_cast<int>(post);
    return ::testing::AssertionSuccess();
}

// child counts from 0 among the root's children, so in the fixture 0 is the probe and 1 is second.
// A child of another class makes the reference cast throw std::bad_cast, which fails the test. The
// result is good until the tree is reloaded or unloaded.
LoadProbeAction& LoadingTaskAt(TreeSource& source, int32_t child)
{
    auto* root = dynamic_cast<TreeBranchTask*>(source.GetRootTask().Get());
    EXPECT_NE(root, nullptr);
    return dynamic_cast<LoadProbeAction&>(*(*root->GetChildren())[child]);
}
} // namespace

TEST(BinaryTreeDecoderTest, DecodesBigEndianScalarsAndLittleEndianVectors)
{
    // High byte first, 00 00 01 00 is 0x100, or 256; read low byte first it would be 65536. The
    // scalars below follow the same order.
    EXPECT_EQ(BinaryTreeLoader::ReadInt32(*LoadingBytes({0x00, 0x00, 0x01, 0x00}), 0), 256);
    EXPECT_EQ(BinaryTreeLoader::ReadInt32(*LoadingBytes({0xFF, 0xFF, 0xFF, 0xFE}), 0), -2);
    EXPECT_EQ(BinaryTreeLoader::ReadUInt32(*LoadingBytes({0x80, 0x00, 0x00, 0x01}), 0), 0x80000001u);
    EXPECT_EQ(BinaryTreeLoader::ReadSingle(*LoadingBytes({0x3F, 0x80, 0x00, 0x00}), 0), 1.0f);
    // 0x4004 at the top of a double means 1.25 times 2, hence 2.5.
    EXPECT_EQ(BinaryTreeLoader::ReadDouble(*LoadingBytes({0x40, 0x04, 0, 0, 0, 0, 0, 0}), 0), 2.5);
    EXPECT_EQ(BinaryTreeLoader::ReadInt64(*LoadingBytes({0, 0, 0, 1, 0, 0, 0, 0}), 0), int64_t(1) << 32);
    // A non-zero byte other than 1 still reads as true.
    EXPECT_TRUE(BinaryTreeLoader::ReadBool(*LoadingBytes({0x02}), 0));
    // Vector components are stored low byte first, unlike the scalars: 00 00 80 3F is 0x3F800000,
    // which is 1.0.
    const QuarnEngine::Vector2 v = BinaryTreeLoader::ReadVector2(*LoadingBytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}), 0);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    // The arguments after the bytes are position and length. A position equal to the size is
    // accepted as long as the length is zero.
    EXPECT_EQ(BinaryTreeLoader::ReadString(*LoadingBytes({'a', 'b'}), 2, 0), "");
    EXPECT_EQ(BinaryTreeLoader::ReadString(*LoadingBytes({'a', 'b', 'c'}), 1, 2), "bc");

    // A value reaching past the bytes is refused, never read.
    const Ref<scripting::Array<uint8_t>> three = LoadingBytes({1, 2, 3});
    EXPECT_THROW(BinaryTreeLoader::ReadInt32(*three, 0), System::FormatException);
    EXPECT_THROW(BinaryTreeLoader::ReadInt32(*three, -1), System::FormatException);
    // Position 2 lies inside the three bytes, but five more bytes do not, so the end has to be
    // checked as well as the start.
    EXPECT_THROW(BinaryTreeLoader::ReadString(*three, 2, 5), System::FormatException);
    EXPECT_THROW(BinaryTreeLoader::ReadVector2(*three, 0), System::FormatException);
}

TEST(BinaryTreeDecoderTest, DecodesACurveAndRefusesOneLongerThanItsBytes)
{
    // One key (time 1, value 2, tangents 0.5 and -1, a tangent mode that is not kept), loop before and
    // ping-pong after, all least significant byte first, behind one byte that is not the curve's.
    const std::vector<uint8_t> stored = {0xAA, 1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0x3F, 0, 0, 0x80, 0xBF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 4, 0, 0, 0};
    // Reading starts at position 1, past the stray 0xAA. The 32 bytes that follow are 4 for the
    // key count, 20 for the key's five numbers and 4 for each wrap mode, where 2 is Loop and 4 is
    // PingPong.
    EXPECT_TRUE(LoadingCurveIs(*BinaryTreeLoader::ReadAnimationCurve(*LoadingBytes(stored), 1), {::Keyframe(1, 2, 0.5f, -1)},
                               QuarnEngine::WrapMode::Loop, QuarnEngine::WrapMode::PingPong));
    // Mode 0 is the default mode, which clamps.
    EXPECT_TRUE(LoadingCurveIs(*BinaryTreeLoader::ReadAnimationCurve(*LoadingBytes(std::vector<uint8_t>(12, 0)), 0), {},
                               QuarnEngine::WrapMode::ClampForever, QuarnEngine::WrapMode::ClampForever));

    struct Damage
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Drops the stray first byte and the last one, leaving 31 of the curve's 32 bytes: the
    // post-wrap mode has three bytes where it needs four.
    std::vector<uint8_t> noPostWrap(stored.begin() + 1, stored.end() - 1);
    // The first count is 2147483647. At 20 bytes a key, the size it asks for does not fit in 32
    // bits, so a length check done in int32 could wrap round and let it through.
    const Damage damages[] = {
        {"a count past the bytes", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"the post-wrap mode cut off", noPostWrap},
        {"no count", {1, 0}},
    };
    for (const Damage& damage : damages)
        EXPECT_THROW(BinaryTreeLoader::ReadAnimationCurve(*LoadingBytes(damage.bytes), 0), System::FormatException) << damage.name;
}

TEST(BinaryTreeDecoderTest, EngineObjectIndexesOutsideTheListAreNull)
{
    // Two entries make 0 and 1 the valid indexes, and -1 and 2 the nearest ones outside. Those two
    // give null and do not throw, and so does entry 1, whose object is made with false and counts
    // as destroyed.
    SerializedFieldData data;
    data.EngineObjects->Add(MakeStandInGameObject(5));
    data.EngineObjects->Add(MakeStandInGameObject(6, false));
    EXPECT_FALSE(BinaryTreeLoader::ReadEngineObject(data, 0).IsNull());
    EXPECT_TRUE(BinaryTreeLoader::ReadEngineObject(data, -1).IsNull());
    EXPECT_TRUE(BinaryTreeLoader::ReadEngineObject(data, 2).IsNull());
    EXPECT_TRUE(BinaryTreeLoader::ReadEngineObject(data, 1).IsNull()); // destroyed
}

// A TEST_P on this class runs once for each form, so it can check only what both forms promise.
// Rules that belong to one form go in the loader fixtures further down.
class TreeFormTest : public BehaviourTreeTest, public ::testing::WithParamInterface<TreeWriter::Form>
{
};

TEST_P(TreeFormTest, AWrittenTreeLoadsBackWithItsFieldsLinksAndVariables)
{
    LoadingFixture fixture;
    LogCapture log;
    Ref<LoadTestOwner> owner = LoadingOwnerWith(TreeWriter::WriteTree(fixture.tree, GetParam()));
    TreeSource& source = *owner->source;
    ASSERT_TRUE(source.LoadStoredForm());
    // gtest evaluates the streamed part when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();

    ASSERT_NE(source.GetEntryTask(), nullptr);
    EXPECT_EQ(source.GetEntryTask()->GetDisplayName(), "entry");
    auto* root = dynamic_cast<LoadProbeComposite*>(source.GetRootTask().Get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->weight, 0.25f);
    // The number given by the writer, 1 for the root after the entry's 0, and not its place in
    // some list.
    EXPECT_EQ(root->GetReferenceNumber(), 1);
    ASSERT_EQ(root->GetChildren()->Count(), 2);
    ASSERT_NE(source.GetDetachedTasks(), nullptr);
    ASSERT_EQ(source.GetDetachedTasks()->Count(), 1);
    EXPECT_EQ((*source.GetDetachedTasks())[0]->GetDisplayName(), "loose");

    LoadProbeAction& probe = LoadingTaskAt(source, 0);
    LoadProbeAction& second = LoadingTaskAt(source, 1);
    EXPECT_EQ(probe.speed, 7.25f);
    EXPECT_EQ(probe.count, -12);
    EXPECT_EQ(probe.label, "gate \"north\"");
    EXPECT_TRUE(probe.flag);
    EXPECT_EQ(probe.mode, ConditionalAbortKind::AbortLowerBranches);
    // Equality without a tolerance also holds for the JSON form, so the text has to carry enough
    // digits to give back the same double.
    EXPECT_EQ(probe.precise, 1.0 / 3.0);
    EXPECT_EQ(probe.big, -(int64_t(1) << 40));
    EXPECT_EQ(probe.bits, 0xF0000001u);
    EXPECT_EQ(probe.small, 200);
    EXPECT_EQ(probe.offset.x, 1.5f);
    EXPECT_EQ(probe.offset.y, -2.0f);
    EXPECT_EQ(probe.point.z, 3.0f);
    EXPECT_EQ(probe.tint.r, 0.1f);
    EXPECT_EQ(probe.tint.a, 0.4f);
    EXPECT_EQ(probe.area.width, 30.0f);
    EXPECT_EQ(probe.area.height, 40.0f);
    EXPECT_EQ(probe.turn.x, 0.5f);
    EXPECT_EQ(probe.turn.w, -0.5f);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(probe.frame.get_Item(i), static_cast<float>(i) + 0.5f) << i;
    EXPECT_EQ(probe.layers.m_Mask, 0x55);
    // The same object as before writing, not an equal one.
    EXPECT_EQ(probe.target.Get(), fixture.ground.Get());
    ASSERT_NE(probe.weights, nullptr);
    ASSERT_EQ(probe.weights->Length(), 3);
    EXPECT_EQ((*probe.weights)[2], 2.0f);
    ASSERT_NE(probe.steps, nullptr);
    EXPECT_EQ((*probe.steps)[1], -4);
    ASSERT_NE(probe.settings, nullptr);
    EXPECT_EQ(probe.settings->range, 12.5f);
    EXPECT_EQ(probe.settings->tag, "near");
    // kept is protected, so its return shows that a field marked SerializeField is stored although
    // it is not public.
    EXPECT_EQ(probe.GetKept(), 3.0f);
    EXPECT_FALSE(probe.GetIsInstant());
    ASSERT_NE(probe.curve, nullptr);
    EXPECT_TRUE(LoadingCurveIs(*probe.curve, {::Keyframe(0, 0, 1, 1), ::Keyframe(1, 1, 1, 1), ::Keyframe(2, 5, -0.5f, 3.25f)},
                               QuarnEngine::WrapMode::Loop, QuarnEngine::WrapMode::PingPong));
    EXPECT_EQ(probe.GetOwner(), nullptr); // the owner is no tree-owner component

    // Run info, with the watched names kept and the one field that exists resolved.
    const TaskRunInfo& info = *probe.GetRunInfo();
    EXPECT_EQ(info.Position.x, 10.5f);
    EXPECT_EQ(info.Position.y, -3.0f);
    EXPECT_EQ(info.Comment, "watch it");
    EXPECT_TRUE(info.Disabled);
    ASSERT_NE(info.GetWatchedFields(), nullptr);
    EXPECT_EQ(info.GetWatchedFields()->size(), 1u);

    // Task references point at the loaded tasks; an inline task is a task of its own.
    EXPECT_EQ(probe.partner.Get(), (*source.GetDetachedTasks())[0].Get());
    ASSERT_NE(probe.links, nullptr);
    ASSERT_EQ(probe.links->Length(), 2);
    EXPECT_EQ((*probe.links)[0].Get(), &second);
    EXPECT_EQ((*probe.links)[1].Get(), source.GetEntryTask().Get());
    auto* helper = dynamic_cast<LoadProbeAction*>(probe.helper.Get());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->count, 77);

    // Variables: the shared field is the tree's own variable object; the plain one holds its value.
    ASSERT_EQ(source.GetVariables()->Count(), 2);
    Ref<SharedVariable> speed = source.FindVariable("speed");
    // Compared by pointer: an equal copy would pass the value check below but would miss later
    // changes to the tree's variable.
    EXPECT_EQ(probe.pace.Get(), speed.Get());
    EXPECT_EQ(probe.pace->ReadValue(), 4.5f);
    EXPECT_EQ(probe.tally->ReadValue(), 9);
    ASSERT_NE(probe.note, nullptr); // nothing stored: a fresh variable, never null
    EXPECT_TRUE(probe.note->GetName().empty());
    EXPECT_EQ(probe.shade, nullptr); // no basic class: left as the task made it
    auto* spot = dynamic_cast<SharedVector2*>(source.FindVariable("spot").Get());
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->ReadValue().y, -1.0f);
    EXPECT_EQ(spot->GetPropertyMapping(), "Mover/target");
    EXPECT_EQ(spot->GetPropertyMappingOwner().Get(), fixture.ground.Get());

    // A forced reload builds new objects.
    const Ref<TreeTask> firstRoot = source.GetRootTask();
    ASSERT_TRUE(source.LoadStoredForm(true));
    EXPECT_NE(source.GetRootTask(), firstRoot);
    // The log capture has been running since before the first load, so this covers the reload too.
    EXPECT_TRUE(log.messages.empty());
}

TEST_P(TreeFormTest, UnknownClassesBecomeMarkedPlaceholdersThatKeepTheirChildren)
{
    LoadingFixture fixture;
    fixture.tree.detached.front()->GetRunInfo()->Comment = "old note";
    Ref<SerializedTreeData> data = TreeWriter::WriteTree(fixture.tree, GetParam());
    const std::string composite = scripting::ClassOf<LoadProbeComposite>()->GetFullName();
    const std::string action = scripting::ClassOf<LoadProbeAction>()->GetFullName();
    // The binary form keeps class names in a list by task number, so 1 and 4 can be renamed in
    // place. The JSON form has them inside the text and needs the search in the other branch.
    if (GetParam() == TreeWriter::Form::Binary)
    {
        (*data->TaskTypeNames)[1] = "Game.RemovedComposite";
        (*data->TaskTypeNames)[4] = "Game.RemovedAction";
    }
    else
    {
        std::string& text = data->JsonText;
        // The fixture has a single composite, so the first match is the root's type. If a search
        // found nothing, replace would throw std::out_of_range and the test would not carry on
        // with unchanged text.
        text.replace(text.find(composite), composite.size(), "Game.RemovedComposite");
        const size_t loose = text.find("\"loose\"");
        // The action class occurs several times. Searching backwards from the name "loose" finds
        // the nearest one before it, which is that task's own type, because the type is written
        // ahead of the name.
        const size_t type = text.rfind(action, loose);
        text.replace(type, action.size(), "Game.RemovedAction");
    }
    Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
    owner->source->LoadStoredForm();

    // The missing root had children, so a branch takes its place and holds both of them. The
    // detached task has none and becomes a plain PlaceholderTask below. The stored display name
    // survives in brackets.
    auto* branch = dynamic_cast<PlaceholderBranchTask*>(owner->source->GetRootTask().Get());
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetChildren()->Count(), 2);
    EXPECT_EQ(branch->GetDisplayName(), "Missing Task (root)");
    EXPECT_EQ(branch->GetRunInfo()->Comment, "The class of this task was not found.");
    TreeTask* leaf = (*owner->source->GetDetachedTasks())[0].Get();
    ASSERT_NE(dynamic_cast<PlaceholderTask*>(leaf), nullptr);
    // An existing comment is kept behind the notice. The root had none, so its comment is the
    // notice alone.
    EXPECT_EQ(leaf->GetRunInfo()->Comment, "The class of this task was not found. Comment: old note");

    // Marked once only.
    MarkPlaceholderTask(*leaf);
    EXPECT_EQ(leaf->GetDisplayName(), "Missing Task (loose)");
    EXPECT_EQ(leaf->GetRunInfo()->Comment, "The class of this task was not found. Comment: old note");
}

TEST_P(TreeFormTest, AGlobalVariableFieldIsTheGlobalAssetsObject)
{
    Ref<SharedFloat> level = MakeRef<SharedFloat>();
    level->SetName("level");
    level->WriteValue(3.0f);
    Ref<GlobalVariableAsset> asset = MakeRef<GlobalVariableAsset>();
    asset->nativePtr = MakeStandInGameObject(40)->nativePtr;
    TreeWriter::StoreVariables(*asset, {level}, GetParam());
    // The loader below is a lambda without captures, which can still name a static variable; a
    // local one would have to be captured.
    static Ref<GlobalVariableAsset> s_Asset;
    s_Asset = asset;
    // The global asset is remembered once it has been found. Forgetting it makes the next
    // Instance() call go through the loader set on the following line.
    GlobalVariableAsset::ForgetInstance();
    GlobalVariableAsset::ResourceLoader previous =
        GlobalVariableAsset::SetResourceLoader([](const std::string&, const scripting::ScriptClass*) { return Ref<QuarnEngine::Object>(s_Asset); });

    TreeWriter::Tree tree;
    tree.entry = LoadingProbe("entry");
    Ref<LoadProbeAction> probe = LoadingProbe("probe");
    // The name and the two flags are all this variable carries. The tree has no variables of its
    // own, so the 3.0 checked at the end can come only from the global asset.
    Ref<SharedFloat> pace = MakeRef<SharedFloat>();
    pace->SetName("level");
    pace->SetIsShared(true);
    pace->SetIsGlobal(true);
    probe->pace = pace;
    tree.detached = {probe};
    Ref<LoadTestOwner> owner = LoadingOwnerWith(TreeWriter::WriteTree(tree, GetParam()));
    owner->source->LoadStoredForm();
    auto& loaded = dynamic_cast<LoadProbeAction&>(*(*owner->source->GetDetachedTasks())[0]);
    EXPECT_EQ(loaded.pace.Get(), GlobalVariableAsset::Instance()->FindVariable("level").Get());
    EXPECT_EQ(loaded.pace->ReadValue(), 3.0f);

    // Putting the loader back before forgetting the instance means that a later test cannot find
    // this asset again. The static reference goes last, so that it does not keep the asset until
    // the program ends.
    GlobalVariableAsset::SetResourceLoader(previous);
    GlobalVariableAsset::ForgetInstance();
    s_Asset = nullptr;
}

// What a designer sets on a tree comes back from either stored form: a composite's conditional abort,
// and a literal text, which reads as that text and not as "no text".
TEST_P(TreeFormTest, AConditionalAbortAndALiteralTextComeBack)
{
    TreeWriter::Tree tree;
    tree.entry = LoadingProbe("entry");
    Ref<LoadProbeComposite> root = MakeRef<LoadProbeComposite>();
    // AbortKind is not public, so the test reaches it by reflection. Both flags are needed: one
    // asks for instance fields, the other for fields that are not public. The address is then cast
    // to the enum's type and written directly.
    const scripting::ScriptField* abort = root->GetClass()->GetField("AbortKind", scripting::kBindingInstance | scripting::kBindingNonPublic);
    ASSERT_NE(abort, nullptr);
    *static_cast<ConditionalAbortKind*>(abort->GetAddress(root.Get())) = ConditionalAbortKind::AbortLowerBranches;
    Ref<LoadProbeAction> probe = LoadingProbe("probe");
    probe->note = SharedString::FromString("the player entered the zone");
    root->InsertChild(probe, 0);
    tree.root = root;
    Ref<LoadTestOwner> owner = LoadingOwnerWith(TreeWriter::WriteTree(tree, GetParam()));
    owner->source->LoadStoredForm();
    // The cast goes to the base class, since GetAbortKind belongs to composites in general and not
    // to the probe.
    auto* loadedRoot = dynamic_cast<TreeComposite*>(owner->source->GetRootTask().Get());
    ASSERT_NE(loadedRoot, nullptr);
    EXPECT_EQ(loadedRoot->GetAbortKind(), ConditionalAbortKind::AbortLowerBranches);
    LoadProbeAction& loaded = LoadingTaskAt(*owner->source, 0);
    ASSERT_TRUE(loaded.note);
    EXPECT_FALSE(loaded.note->IsValueNull());
    EXPECT_EQ(loaded.note->ReadValue(), "the player entered the zone");
}

// Tasks that refer to each other hold each other: unloading a tree (a forced reload, the source
// going away, UnloadTasks) cuts the references its load wrote, so every task it made is freed.
TEST_P(TreeFormTest, TasksThatReferToEachOtherAreFreedWhenTheirTreeIsUnloaded)
{
    TreeWriter::Tree tree;
    Ref<LoadProbeAction> first = LoadingProbe("first");
    Ref<LoadProbeAction> second = LoadingProbe("second");
    // first and second hold each other, and second's links array holds first again and second
    // itself. Reference counts alone would not bring either of them to zero.
    first->partner = second;
    second->partner = first;
    second->links = scripting::Array<Ref<TreeAction>>::New(2);
    (*second->links)[0] = first;
    (*second->links)[1] = second;
    tree.entry = LoadingProbe("entry");
    tree.detached = {first, second};
    Ref<SerializedTreeData> data = TreeWriter::WriteTree(tree, GetParam());
    // The ring has to be whole while the tree is written and can be cut once the data exists. No
    // source owns these tasks, so nothing else would cut it.
    first->partner = nullptr; // the written tree's own ring
    second->partner = nullptr;
    second->links = nullptr;

    // The tasks a load made, held here only: once unloaded, nothing else may hold them.
    const auto loadedPair = [](TreeSource& source) {
        // The detached list keeps the order of the written tree, so index 0 is first and index 1
        // is second.
        const TaskList& detached = *source.GetDetachedTasks();
        return std::vector<Ref<LoadProbeAction>>{Ref<LoadProbeAction>(dynamic_cast<LoadProbeAction*>(detached[0].Get())),
                                                 Ref<LoadProbeAction>(dynamic_cast<LoadProbeAction*>(detached[1].Get()))};
    };
    const auto expectFreed = [](const std::vector<Ref<LoadProbeAction>>& tasks, const char* how) {
        for (const Ref<LoadProbeAction>& task : tasks)
        {
            EXPECT_EQ(task->partner, nullptr) << how;
            EXPECT_EQ(task->links, nullptr) << how;
            // The one reference left is the one in the vector being checked. A higher count would
            // mean that the source, the other task or an array still holds the task.
            EXPECT_EQ(task->GetRefCount(), 1) << how;
        }
    };

    Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
    ASSERT_TRUE(owner->source->LoadStoredForm());
    std::vector<Ref<LoadProbeAction>> loaded = loadedPair(*owner->source);
    // The links are checked before unloading, so the nulls that expectFreed looks for are known to
    // come from the unload and not from a load that never set them.
    ASSERT_EQ(loaded[0]->partner.Get(), loaded[1].Get());
    ASSERT_EQ(loaded[1]->partner.Get(), loaded[0].Get());
    ASSERT_EQ(loaded[1]->links->Length(), 2);
    ASSERT_TRUE(owner->source->LoadStoredForm(true));
    expectFreed(loaded, "after a forced reload");

    // Assigning the new pair also lets go of the previous one, so each round deals with its own
    // two tasks.
    loaded = loadedPair(*owner->source);
    owner->source->UnloadTasks();
    expectFreed(loaded, "after UnloadTasks");

    // UnloadTasks has just emptied the source, so a forced load is needed to give it tasks again.
    ASSERT_TRUE(owner->source->LoadStoredForm(true));
    loaded = loadedPair(*owner->source);
    // This is the only reference to the owner, and the owner holds the source, so both go here and
    // the source's own clean-up has to cut the links.
    owner = nullptr;
    expectFreed(loaded, "after the source went");

    // Tasks taken out of a source keep their links: they are the taker's now.
    Ref<LoadTestOwner> giver = LoadingOwnerWith(data);
    ASSERT_TRUE(giver->source->LoadStoredForm());
    loaded = loadedPair(*giver->source);
    // Setting all three task slots to null hands the tasks over without cutting their links. When
    // the source goes on the next line, it no longer counts them as its own.
    giver->source->SetTasks(nullptr, nullptr, nullptr);
    giver = nullptr;
    EXPECT_EQ(loaded[0]->partner.Get(), loaded[1].Get());
    // The test is the taker now, so it has to break the ring by hand for the two tasks to be
    // freed.
    loaded[0]->partner = nullptr;
    loaded[1]->partner = nullptr;
    loaded[1]->links = nullptr;
}

// gtest expands this when it registers the tests at start-up, so the TEST_P near the end of the
// file is included as well. The function turns the parameter into a readable suffix, Binary or
// Json, in the test's name.
INSTANTIATE_TEST_SUITE_P(BothForms, TreeFormTest, ::testing::Values(TreeWriter::Form::Binary, TreeWriter::Form::Json),
                         [](const ::testing::TestParamInfo<TreeWriter::Form>& info) {
                             return info.param == TreeWriter::Form::Binary ? "Binary" : "Json";
                         });

class BinaryTreeLoaderTest : public BehaviourTreeTest
{
};

TEST_F(BinaryTreeLoaderTest, StoresParentPositionsAndLinksEntryRootChildrenAndDetachedTasks)
{
    TreeWriter::Tree tree;
    tree.entry = LoadingProbe("zero");
    Ref<LoadProbeComposite> root = MakeRef<LoadProbeComposite>();
    root->InsertChild(LoadingProbe("two"), 0);
    tree.root = root;
    tree.detached = {LoadingProbe("three")};
    Ref<SerializedTreeData> data = TreeWriter::WriteTree(tree, TreeWriter::Form::Binary);
    // Four tasks give -1, 0, 1, -1. The entry has no parent, the root hangs below task 0, the
    // child below task 1, and the detached task again has none.
    ASSERT_EQ(data->ParentIndexes->Count(), 4);
    EXPECT_EQ((*data->ParentIndexes)[0], -1);
    EXPECT_EQ((*data->ParentIndexes)[1], 0);
    EXPECT_EQ((*data->ParentIndexes)[2], 1);
    EXPECT_EQ((*data->ParentIndexes)[3], -1);

    Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
    owner->source->LoadStoredForm();
    TreeSource& source = *owner->source;
    EXPECT_EQ(source.GetEntryTask()->GetDisplayName(), "zero");
    EXPECT_EQ((*dynamic_cast<TreeBranchTask&>(*source.GetRootTask()).GetChildren())[0]->GetDisplayName(), "two");
    EXPECT_EQ((*source.GetDetachedTasks())[0]->GetDisplayName(), "three");
}

TEST_F(BinaryTreeLoaderTest, ATaskReferenceIsSetAfterEveryTaskExists)
{
    TreeWriter::Tree tree;
    tree.entry = LoadingProbe("entry");
    Ref<LoadProbeAction> first = LoadingProbe("first");
    tree.detached = {first};
    // The fillers put distance between the two tasks. Without a root, the entry is 0, first is 1,
    // the fillers are 2 to 4 and last is 5, so task 1 refers to one made four tasks later.
    for (int i = 0; i < 3; ++i)
        tree.detached.push_back(LoadingProbe("filler"));
    Ref<LoadProbeAction> last = LoadingProbe("last");
    tree.detached.push_back(last);
    first->partner = last;
    Ref<LoadTestOwner> owner = LoadingOwnerWith(TreeWriter::WriteTree(tree, TreeWriter::Form::Binary));
    owner->source->LoadStoredForm();
    const TaskList& detached = *owner->source->GetDetachedTasks();
    // Index 4 in the detached list and task number 5 differ by one because the entry takes number
    // 0.
    EXPECT_EQ(detached[4]->GetReferenceNumber(), 5);
    EXPECT_EQ(dynamic_cast<LoadProbeAction&>(*detached[0]).partner.Get(), detached[4].Get());
}

TEST_F(BinaryTreeLoaderTest, AVariableFieldStoredAsAPlainValueKeepsThatValue)
{
    TreeWriter::Tree tree;
    tree.entry = LoadingProbe("entry");
    Ref<SerializedTreeData> data = TreeWriter::WriteTree(tree, TreeWriter::Form::Binary);
    // An older form of the task stored pace as a plain float: "Single" + the field's name.
    SerializedFieldData& field = *data->FieldData;
    // A field is reached in steps: its key's place gives an entry in ValueIndexes, that gives an
    // entry in DataPositions, and that gives an offset into Bytes. Each index is taken from the
    // next list's size before that list grows, so the order of these additions matters. The entry
    // is the only task, so keys added at the end fall to it.
    field.Keys->Add("Singlepace");
    field.ValueIndexes->Add(field.DataPositions->Count());
    field.DataPositions->Add(field.Bytes->Count());
    // High byte first this is 0x40200000, the float 2.5. The load wraps it in a new SharedFloat,
    // because the field now expects a variable.
    for (uint8_t byte : {0x40, 0x20, 0x00, 0x00})
        field.Bytes->Add(byte);
    Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
    owner->source->LoadStoredForm();
    auto& entry = dynamic_cast<LoadProbeAction&>(*owner->source->GetEntryTask());
    ASSERT_NE(entry.pace, nullptr);
    EXPECT_EQ(entry.pace->ReadValue(), 2.5f);
}

TEST_F(BinaryTreeLoaderTest, EmptyBytesGiveAnEmptyTreeAndAParentCountMismatchLeavesTasksUnlinked)
{
    LogCapture log;
    Ref<LoadTestOwner> empty = LoadingOwnerWith(MakeRef<SerializedTreeData>());
    // A task name without any field bytes. The load gives an empty tree and reports nothing,
    // unlike the mismatch below.
    empty->source->GetSerializedData()->TaskTypeNames->Add(scripting::ClassOf<LoadProbeAction>()->GetFullName());
    empty->source->LoadStoredForm();
    EXPECT_EQ(empty->source->GetEntryTask(), nullptr);
    EXPECT_TRUE(log.messages.empty());

    LoadingFixture fixture;
    Ref<SerializedTreeData> data = TreeWriter::WriteTree(fixture.tree, TreeWriter::Form::Binary);
    // Removes the parent of the detached task, leaving 4 positions for 5 tasks. The load does not
    // guess which one is absent: it reports the mismatch once and sets neither entry nor root.
    data->ParentIndexes->RemoveAt(4);
    Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
    owner->source->LoadStoredForm();
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("gives 4 parent positions for 5 tasks"), std::string::npos) << log.messages[0];
    EXPECT_EQ(owner->source->GetEntryTask(), nullptr);
    EXPECT_EQ(owner->source->GetRootTask(), nullptr);
}

TEST_F(BinaryTreeLoaderTest, DamagedDataEndsTheLoadWithOneErrorAndARepairedReloadWorks)
{
    struct Damage
    {
        const char* name;
        std::function<void(SerializedTreeData&)> apply;
        const char* expected; // part of the error
    };
    // Finds the first place of a key at or after a given index. Keys such as StringName and
    // Int32ID occur once for each task, so the damages that use them start from an entry of
    // FieldStarts. If the key is absent, the test is marked as failed and 0 is returned.
    auto keyIndex = [](SerializedTreeData& data, const std::string& key, int32_t after = 0) {
        for (int32_t i = after; i < data.FieldData->Keys->Count(); ++i)
            if ((*data.FieldData->Keys)[i] == key)
                return i;
        ADD_FAILURE() << "no key " << key;
        return 0;
    };
    // Follows the key's entry through ValueIndexes and DataPositions to its offset and writes four
    // bytes, highest first: 99 becomes 00 00 00 63. Going through uint32_t keeps the shifts well
    // defined for -1, which becomes FF FF FF FF.
    auto setInt32 = [](SerializedTreeData& data, int32_t entry, int32_t value) {
        SerializedFieldData& field = *data.FieldData;
        const int32_t offset = (*field.DataPositions)[(*field.ValueIndexes)[entry]];
        for (int32_t i = 0; i < 4; ++i)
            (*field.Bytes)[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (24 - 8 * i));
    };
    // Where a number is damaged, the expected text usually repeats it, as with 99 or 2147483647,
    // which ties the message to this damage and not to some other error. An array's value begins
    // with its element count and a task reference is a task number, so setInt32 can overwrite
    // either.
    const Damage damages[] = {
        {"truncated bytes", [](SerializedTreeData& d) { d.FieldData->Bytes->RemoveAt(d.FieldData->Bytes->Count() - 1); }, "runs past"},
        {"huge list count", [&](SerializedTreeData& d) { setInt32(d, keyIndex(d, "Single[]weights"), 0x7FFFFFFF); }, "counts 2147483647 elements"},
        {"negative list count", [&](SerializedTreeData& d) { setInt32(d, keyIndex(d, "Single[]weights"), -1); }, "counts -1 elements"},
        {"reference out of the tree", [&](SerializedTreeData& d) { setInt32(d, keyIndex(d, "TreeTaskpartner"), 99); }, "refers to task 99"},
        {"duplicate key", [&](SerializedTreeData& d) { (*d.FieldData->Keys)[keyIndex(d, "StringName", (*d.FieldStarts)[2]) + 1] = "StringName"; },
         "occurs twice"},
        {"missing task id", [&](SerializedTreeData& d) { (*d.FieldData->Keys)[keyIndex(d, "Int32ID", (*d.FieldStarts)[3])] = "Int32Other"; },
         "Int32ID is missing"},
        {"variable class as task", [](SerializedTreeData& d) { (*d.TaskTypeNames)[2] = TreeStoredNames::kSharedFloatClassName; }, "is no task"},
        {"engine class as task", [](SerializedTreeData& d) { (*d.TaskTypeNames)[3] = "QuarnEngine.GameObject"; }, "QuarnEngine.GameObject is no task"},
        {"task class as variable",
         [&](SerializedTreeData& d) {
             // The inline helper's value is a task class name: make the first variable's type read it.
             SerializedFieldData& f = *d.FieldData;
             (*f.ValueIndexes)[keyIndex(d, "StringType")] = (*f.ValueIndexes)[keyIndex(d, "TreeTaskhelper")];
         },
         "is no shared variable"},
        {"range outside the keys", [](SerializedTreeData& d) { (*d.FieldStarts)[3] = 100000; }, "outside the"},
        {"value index outside", [&](SerializedTreeData& d) { (*d.FieldData->ValueIndexes)[keyIndex(d, "Int32count")] = 1 << 20; }, "outside the"},
        {"parent out of range", [](SerializedTreeData& d) { (*d.ParentIndexes)[3] = 9; }, "names the parent 9"},
        {"parents in a loop", [](SerializedTreeData& d) { (*d.ParentIndexes)[1] = 2; (*d.ParentIndexes)[2] = 1; }, "its own ancestor"},
        {"mapping owner no game object",
         [](SerializedTreeData& d) {
             // The ground is the mapping owner of "spot" and sits first in the engine object list.
             // Replacing it with an asset gives an engine object that is present but of the wrong
             // class, so the class check is reached and not the null case.
             Ref<GlobalVariableAsset> asset = MakeRef<GlobalVariableAsset>();
             asset->nativePtr = MakeStandInGameObject(3)->nativePtr;
             (*d.FieldData->EngineObjects)[0] = Ref<QuarnEngine::Object>(asset.Get());
         },
         "not a game object"},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        LoadingFixture fixture;
        Ref<SerializedTreeData> data = TreeWriter::WriteTree(fixture.tree, TreeWriter::Form::Binary);
        // The damage changes its data in place, so the repaired reload needs a second, separately
        // written copy.
        Ref<SerializedTreeData> pristine = TreeWriter::WriteTree(fixture.tree, TreeWriter::Form::Binary);
        damage.apply(*data);
        Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
        // Capturing starts after writing, so the single message counted below comes from loading.
        LogCapture log;
        // A damaged load still counts as done: it returns true and the source says it has loaded.
        // That is why the repair below passes new data and then asks for a forced load.
        EXPECT_TRUE(owner->source->LoadStoredForm());
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("Sentry - Behavior"), std::string::npos) << log.messages[0];
        EXPECT_NE(log.messages[0].find(damage.expected), std::string::npos) << log.messages[0];
        EXPECT_TRUE(owner->source->GetHasLoaded());

        owner->source->SetSerializedData(pristine);
        EXPECT_TRUE(owner->source->LoadStoredForm(true));
        // Still the one message from the damaged load, so the repaired one reported nothing.
        EXPECT_EQ(log.messages.size(), 1u);
        EXPECT_NE(owner->source->GetRootTask(), nullptr);
    }
}

class JsonTreeLoaderTest : public BehaviourTreeTest
{
};

TEST_F(JsonTreeLoaderTest, OneTextIsParsedOnceForTheWholeRun)
{
    LoadingFixture fixture;
    Ref<SerializedTreeData> data = TreeWriter::WriteTree(fixture.tree, TreeWriter::Form::Json);
    // Trailing white space leaves the JSON valid but makes it a different text to the cache, so no
    // earlier test can have parsed it already.
    data->JsonText += " "; // a text no other test parses
    // The counter runs on through all tests in the process, so the checks compare with this
    // starting value and not with a fixed number.
    const int32_t parses = JsonTreeLoader::CountParses();
    Ref<LoadTestOwner> first = LoadingOwnerWith(data);
    Ref<LoadTestOwner> second = LoadingOwnerWith(data);
    first->source->LoadStoredForm();
    second->source->LoadStoredForm();
    EXPECT_EQ(JsonTreeLoader::CountParses(), parses + 1);
    // The parsed text is shared but what is built from it is not: each source gets its own tasks
    // and variables, so changing one tree leaves the other alone.
    EXPECT_NE(first->source->GetRootTask(), second->source->GetRootTask());
    EXPECT_NE(first->source->FindVariable("speed"), second->source->FindVariable("speed"));

    // A text differing in one character is parsed on its own.
    Ref<SerializedTreeData> other = TreeWriter::WriteTree(fixture.tree, TreeWriter::Form::Json);
    other->JsonText += "\t";
    LoadingOwnerWith(other)->source->LoadStoredForm();
    EXPECT_EQ(JsonTreeLoader::CountParses(), parses + 2);

    // The parse outlives the scene that made it: unloading one (the engine's world-destroyed hook)
    // keeps it, and a later load of the text reads the kept maps.
    const int32_t cached = JsonTreeLoader::CountCachedTexts();
    // Cache size and parse count are both checked: the size shows that the entry stayed, and the
    // unchanged count after the next load shows that it was used.
    GetEngineHookTable()->worldDestroyed.Invoke();
    EXPECT_EQ(JsonTreeLoader::CountCachedTexts(), cached);
    LoadingOwnerWith(data)->source->LoadStoredForm(true);
    EXPECT_EQ(JsonTreeLoader::CountParses(), parses + 2);
}

TEST_F(JsonTreeLoaderTest, ValuesThatDoNotConvertKeepDefaultsAndForeignTasksStayOutOfArrays)
{
    const std::string action = scripting::ClassOf<LoadProbeAction>()->GetFullName();
    const std::string composite = scripting::ClassOf<LoadProbeComposite>()->GetFullName();
    // The raw string needs its own delimiter J, because values such as "(10.5,-3)" contain a
    // bracket followed by a quote, which would end a plain raw string. Keys occur both with a type
    // in front, as in "System.Single,speed", and as the bare field name.
    const std::string text = R"J({
        "Variables": [null, {"Type": ")J" + std::string(TreeStoredNames::kSharedIntClassName) + R"J(", "Name": "hits"}],
        "EntryTask": {"Type": ")J" + action + R"J(", "ID": 4, "NodeData": {"Offset": "(10.5,-3)"},
                      "System.Single,speed": "abc", "mode": "NoSuchMode", "count": 6, "label": 12,
                      "QuarnEngine.Color,tint": "RGBA(0.5, 0.25, 1, 1)", "area": "(x:1.00, y:2.00, width:3.00, height:4.00)",
                      "links": [5, 9], "partner": 9},
        "DetachedTasks": [{"Type": ")J" + composite + R"J(", "ID": 9, "NodeData": {}},
                          {"Type": ")J" + action + R"J(", "ID": 5, "NodeData": {}}]
    })J";
    Ref<SerializedTreeData> data = MakeRef<SerializedTreeData>();
    data->JsonText = text;
    LogCapture log;
    Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
    owner->source->LoadStoredForm();
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    auto& entry = dynamic_cast<LoadProbeAction&>(*owner->source->GetEntryTask());
    // "abc" is no number and "NoSuchMode" is no enum name, so both fields keep their defaults, and
    // the log stays empty.
    EXPECT_EQ(entry.speed, 1.0f);
    EXPECT_EQ(entry.mode, ConditionalAbortKind::NoAbort);
    EXPECT_EQ(entry.count, 6);       // found under the plain field name
    EXPECT_EQ(entry.label, "12");    // a number converts to text
    EXPECT_EQ(entry.tint.g, 0.25f);
    EXPECT_EQ(entry.area.height, 4.0f);
    EXPECT_EQ(entry.GetRunInfo()->Position.x, 10.5f);
    EXPECT_EQ(entry.GetRunInfo()->Position.y, -3.0f);
    ASSERT_NE(entry.links, nullptr);
    // links asks for tasks 5 and 9. The field is an array of TreeAction and 9 is a composite, so
    // it is left out and the array shrinks to one element, with no null in its place.
    ASSERT_EQ(entry.links->Length(), 1);
    // References go by the "ID" member and not by position: ID 5 is the second detached task.
    EXPECT_EQ((*entry.links)[0].Get(), (*owner->source->GetDetachedTasks())[1].Get());
    EXPECT_EQ(entry.partner.Get(), (*owner->source->GetDetachedTasks())[0].Get()); // any task fits a task field

    const VariableList& variables = *owner->source->GetVariables();
    ASSERT_EQ(variables.Count(), 2);
    // A null in the list keeps its place, so "hits" stays at index 1, and the lookup by name has
    // to pass over the empty slot.
    EXPECT_EQ(variables[0], nullptr);
    EXPECT_EQ(owner->source->FindVariable("hits").Get(), variables[1].Get());
}

TEST_F(JsonTreeLoaderTest, ATextThatIsNoObjectIsNotedAndDamagedTextIsAnError)
{
    const std::string action = scripting::ClassOf<LoadProbeAction>()->GetFullName();
    // members continues the object right after its type, so a text that adds anything has to begin
    // with a comma. Leaving out "ID" or "NodeData" is how the cases below make them missing.
    auto task = [&](const std::string& members) { return R"({"Type": ")" + action + "\"" + members + "}"; };
    struct Case
    {
        std::string text;
        int level; // 0 noted, 2 error
        const char* expected;
    };
    // Valid JSON with a list at the top is not a tree and is merely noted. The other cases are
    // errors: a required member that is absent or of the wrong kind, a reference to a number no
    // task has, a repeated task number, or text that breaks off or is malformed.
    const Case cases[] = {
        {"[1, 2]", 0, TreeDataKeys::kJsonNotATree},
        {R"({"EntryTask": )" + task(R"(, "ID": 1)") + "}", 2, "NodeData of task 1"},
        {R"({"EntryTask": {"ID": 1, "NodeData": {}}})", 2, "Type of the entry task is missing"},
        {R"({"EntryTask": )" + task(R"(, "NodeData": {})") + "}", 2, "ID of the entry task is missing"},
        {R"({"EntryTask": )" + task(R"(, "ID": 1, "NodeData": 5)") + "}", 2, "is no object"},
        {R"({"EntryTask": )" + task(R"(, "ID": 1, "NodeData": {}, "partner": 3)") + "}", 2, "task number 3"},
        {R"({"DetachedTasks": [)" + task(R"(, "ID": 1, "NodeData": {})") + "," + task(R"(, "ID": 1, "NodeData": {})") + "]}", 2, "occurs twice"},
        {R"({"Variables": 4})", 2, "no list"},
        {R"({"EntryTask": )" + task(R"(, "ID": 1, "NodeData": {}, "curve": {"Keys": [[0, 1]]})") + "}", 2, "key 0 of a curve"},
        {R"({"EntryTask": )" + task(R"(, "ID": 1, "NodeData": {"Offset": ["a" : 1]})") + "}", 2, "where a list element is expected"},
        {R"({"EntryTask": {"Type": "x")", 2, "text ends"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Ref<SerializedTreeData> data = MakeRef<SerializedTreeData>();
        data->JsonText = c.text;
        LogCapture log;
        Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
        owner->source->LoadStoredForm();
        ASSERT_EQ(log.messages.size(), 1u);
        // The note is compared whole, so it carries no owner name. Errors are searched for two
        // parts, the cause and the owner's name.
        if (c.level == 0)
            EXPECT_EQ(log.messages[0], c.expected);
        else
        {
            EXPECT_NE(log.messages[0].find(c.expected), std::string::npos) << log.messages[0];
            EXPECT_NE(log.messages[0].find("Sentry - Behavior"), std::string::npos) << log.messages[0];
        }
    }
}

TEST_F(JsonTreeLoaderTest, ACurveReadsItsKeysAndWrapModesEachMemberLeftOutAtWill)
{
    using QuarnEngine::WrapMode;
    struct Case
    {
        const char* text;
        std::vector<::Keyframe> keys;
        WrapMode pre;
        WrapMode post;
    };
    // A key may have four or five numbers, and the fifth does not reach the curve. A wrap mode
    // that is left out or unknown falls back to clamping. So does the number 2, although 2 is Loop
    // in the binary form: the text form expects a name.
    const Case cases[] = {
        {R"({"Keys": [[0, 1, 0, 0, 0], [2, 3.5, 1, -1, 4]], "PreWrap": "Loop", "PostWrap": "PingPong"})",
         {::Keyframe(0, 1, 0, 0), ::Keyframe(2, 3.5f, 1, -1)}, WrapMode::Loop, WrapMode::PingPong},
        {R"({"Keys": [[1, 2, 0.25, 0]]})", {::Keyframe(1, 2, 0.25f, 0)}, WrapMode::ClampForever, WrapMode::ClampForever},
        {R"({"PostWrap": "Loop"})", {}, WrapMode::ClampForever, WrapMode::Loop},
        {R"({"PreWrap": "Sideways", "PostWrap": 2})", {}, WrapMode::ClampForever, WrapMode::ClampForever},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(LoadingCurveIs(*JsonTreeLoader::ReadAnimationCurve(TreeJsonReader::Parse(c.text)), c.keys, c.pre, c.post)) << c.text;
    // Unlike a wrap mode, a key is not replaced by a default. Keys that is no list, a key with
    // three numbers, a text among the numbers and a key that is no list all throw.
    for (const char* damaged : {R"({"Keys": 5})", R"({"Keys": [[0, 1, 2]]})", R"({"Keys": [[0, "a", 1, 1]]})", R"({"Keys": [7]})"})
        EXPECT_THROW(JsonTreeLoader::ReadAnimationCurve(TreeJsonReader::Parse(damaged)), System::FormatException) << damaged;
}

// A class that is no task, whatever its base, is left out with the creation message; it never
// becomes a placeholder, which stands only for a class that is not found.
TEST_F(JsonTreeLoaderTest, ATaskClassThatCannotBeMadeIsLeftOutAsNull)
{
    // The three classes exist but have different bases: a shared variable, an engine object and
    // the run info that tasks carry.
    for (const char* typeName : {TreeStoredNames::kSharedFloatClassName, "QuarnEngine.GameObject", "Quarn.BehaviourTree.TaskRunInfo"})
    {
        SCOPED_TRACE(typeName);
        const std::string text = R"({"RootTask": {"Type": ")" + scripting::ClassOf<LoadProbeComposite>()->GetFullName() +
                                 R"(", "ID": 1, "NodeData": {}, "Children": [{"Type": ")" + typeName + R"(", "ID": 2, "NodeData": {}}]}})";
        Ref<SerializedTreeData> data = MakeRef<SerializedTreeData>();
        data->JsonText = text;
        LogCapture log;
        Ref<LoadTestOwner> owner = LoadingOwnerWith(data);
        owner->source->LoadStoredForm();
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], TreeDataKeys::kJsonTaskNotCreated + std::string(typeName));
        auto& root = dynamic_cast<TreeBranchTask&>(*owner->source->GetRootTask());
        // The child's place is kept as null, so the count stays 1 and later siblings would not
        // move up.
        ASSERT_EQ(root.GetChildren()->Count(), 1);
        EXPECT_EQ((*root.GetChildren())[0], nullptr);
    }
}

class TreeLoaderWiringTest : public BehaviourTreeTest
{
};

TEST_F(TreeLoaderWiringTest, TreeSourcesUseTheAreasLoadersWithoutSetUp)
{
    // Asked before any tree is loaded in this test, and no test here installs a loader. The loop
    // then shows that both forms really build a root.
    EXPECT_TRUE(TreeSource::UsesBuiltInLoaders());
    LoadingFixture fixture;
    for (TreeWriter::Form form : {TreeWriter::Form::Binary, TreeWriter::Form::Json})
    {
        Ref<LoadTestOwner> owner = LoadingOwnerWith(TreeWriter::WriteTree(fixture.tree, form));
        owner->source->LoadStoredForm();
        EXPECT_NE(owner->source->GetRootTask(), nullptr);
    }
}

// Damage at every place of a full tree: each load ends, reported or not, without touching memory it
// does not own, and frees what it made when its owner goes, even where damaged references make a
// task refer to one of its ancestors.
TEST_F(TreeLoaderWiringTest, DamageAnywhereInAStoredTreeNeverCrashes)
{
    LoadingFixture fixture;
    LogCapture log;
    const Ref<SerializedTreeData> binary = TreeWriter::WriteTree(fixture.tree, TreeWriter::Form::Binary);
    // Each damage works on a newly built and written tree, so the changes do not add up. The owner
    // is a temporary that goes at the end of the load statement, so freeing a damaged tree is
    // exercised as well as loading it.
    auto loadBinary = [](const std::function<void(SerializedTreeData&)>& damage) {
        LoadingFixture copy;
        Ref<SerializedTreeData> data = TreeWriter::WriteTree(copy.tree, TreeWriter::Form::Binary);
        damage(*data);
        LoadingOwnerWith(data)->source->LoadStoredForm();
    };
    // Every third byte is enough to touch each four-byte number at least once. XOR with a value
    // other than zero changes the byte whatever it held before.
    for (int32_t i = 0; i < binary->FieldData->Bytes->Count(); i += 3)
        loadBinary([i](SerializedTreeData& d) { (*d.FieldData->Bytes)[i] = static_cast<uint8_t>((*d.FieldData->Bytes)[i] ^ 0xA5); });
    // Moves one key at a time to the next value, which may have another type or length or lie past
    // the end of the list.
    for (int32_t i = 0; i < binary->FieldData->ValueIndexes->Count(); ++i)
        loadBinary([i](SerializedTreeData& d) { (*d.FieldData->ValueIndexes)[i] += 1; });
    // Starts a value three bytes early, across the border of the one before it; a position below 3
    // becomes negative.
    for (int32_t i = 0; i < binary->FieldData->DataPositions->Count(); ++i)
        loadBinary([i](SerializedTreeData& d) { (*d.FieldData->DataPositions)[i] -= 3; });
    // Shifts where one range of keys begins, so that two keys move into the range before it.
    for (int32_t i = 0; i < binary->FieldStarts->Count(); ++i)
        loadBinary([i](SerializedTreeData& d) { (*d.FieldStarts)[i] += 2; });

    const std::string text = TreeWriter::WriteTree(fixture.tree, TreeWriter::Form::Json)->JsonText;
    for (size_t cut = 0; cut < text.size(); cut += 7)
    {
        Ref<SerializedTreeData> data = MakeRef<SerializedTreeData>();
        // Takes out three characters at the cut and, where the cut is odd, puts a closing brace in
        // their place. At 7, characters 7 to 9 become one brace; at 14 they just vanish. The min
        // is needed near the end, because substr throws when its start lies beyond the text.
        data->JsonText = text.substr(0, cut) + (cut % 2 == 0 ? "" : "}") + text.substr(std::min(text.size(), cut + 3));
        // Data made by hand has an empty engine object list. Adding the ground gives the
        // references in the text something to resolve to.
        data->FieldData->EngineObjects->Add(fixture.ground);
        LoadingOwnerWith(data)->source->LoadStoredForm();
    }
    // The texts tried here all differ, so without this their parses could stay in the cache for
    // the rest of the run.
    JsonTreeLoader::ClearParseCache();
    // Some damage has to be reported; a silent log would mean that the loops had not reached the
    // loaders' checks.
    EXPECT_FALSE(log.messages.empty());
}

TEST_P(TreeFormTest, TheWriterStoresTreesInTreeOwnersAndExternalAssets)
{
    LoadingFixture fixture;
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    TreeWriter::StoreTree(*owner, fixture.tree, GetParam());
    // A tree owner component stands in for LoadTestOwner here. Its source has to load what
    // StoreTree put there, with no data set by the test.
    ASSERT_TRUE(owner->GetSource()->LoadStoredForm());
    ASSERT_NE(owner->GetSource()->GetRootTask(), nullptr);
    EXPECT_EQ(owner->GetSource()->GetRootTask()->GetOwner(), owner.Get()); // tasks belong to the component

    Ref<ExternalTreeAsset> asset = MakeRef<ExternalTreeAsset>();
    TreeWriter::StoreTree(*asset, fixture.tree, GetParam());
    // No LoadStoredForm call comes before this: looking up the variable has to bring in the stored
    // tree by itself, and the root is read afterwards.
    ASSERT_NE(asset->FindVariable("speed"), nullptr);
    EXPECT_NE(asset->GetSource()->GetRootTask(), nullptr);
    EXPECT_EQ(asset->GetSource()->GetRootTask()->GetOwner(), nullptr); // an asset is no component
}
