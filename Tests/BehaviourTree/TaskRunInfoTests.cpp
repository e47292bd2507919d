/*
 * Checks the record that holds a task's editor and run state, above all its two watch lists: the
 * stored field names and the fields resolved from them. Names come first and ResolveWatchedFields
 * turns them into fields of the task's class; adding, removing and copying must then keep both
 * lists in step. The helpers build a name list, read it back as a plain vector and look up fields
 * to compare by pointer. The last test covers the text form of a position.
 */
#include <string>
#include <vector>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/BehaviourTree/TaskRunInfo.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
Ref<scripting::List<std::string>> RunInfoNames(std::vector<std::string> names)
{
    return MakeRef<scripting::List<std::string>>(std::move(names));
}

// A missing list and an empty one both come back as an empty vector, so tests that care about the
// difference check WatchedFieldNames itself.
std::vector<std::string> RunInfoNamesOf(const TaskRunInfo& info)
{
    std::vector<std::string> names;
    if (info.WatchedFieldNames != nullptr)
        for (int32_t i = 0; i < info.WatchedFieldNames->Count(); ++i)
            names.push_back((*info.WatchedFieldNames)[i]);
    return names;
}

// The result is compared by pointer with what a record resolves, so both must come from the same
// class table. Non-public fields are included in the search.
const scripting::ScriptField* PatrolField(const char* name)
{
    return scripting::ClassOf<BehaviourTreeTests::PatrolComposite>()->GetField(
        name, scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic);
}
} // namespace

class TaskRunInfoTest : public BehaviourTreeTest
{
};

TEST_F(TaskRunInfoTest, ANewRecordHasNoTimesAndIsNotRunning)
{
    TaskRunInfo* info = new TaskRunInfo();
    // The reference owns the new record and keeps it alive while the raw pointer is used.
    Ref<TaskRunInfo> hold(info);
    EXPECT_EQ(info->PushTime, -1.0f);
    EXPECT_EQ(info->PopTime, -1.0f);
    EXPECT_EQ(info->InterruptTime, -1.0f);
    EXPECT_EQ(info->ExecutionStatus, 0);
    EXPECT_FALSE(info->Disabled);
    EXPECT_EQ(info->WatchedFieldNames, nullptr);
    EXPECT_EQ(info->GetWatchedFields(), nullptr);
}

TEST_F(TaskRunInfoTest, ResolvingWatchedNamesKeepsEveryNameAndFindsTheFieldsThatExist)
{
    Ref<BehaviourTreeTests::PatrolComposite> task = MakeRef<BehaviourTreeTests::PatrolComposite>();
    Ref<TaskRunInfo> info = MakeRef<TaskRunInfo>();
    info->WatchedFieldNames = RunInfoNames({"speed", "missing", "visited"});
    info->ResolveWatchedFields(task.Get());
    ASSERT_NE(info->GetWatchedFields(), nullptr);
    // The lists can differ in length: "missing" stays a name but gives no field, so "visited" is
    // at index 2 among the names and at index 1 among the fields. One index must not be used for
    // both.
    EXPECT_EQ(*info->GetWatchedFields(), (TaskRunInfo::FieldList{PatrolField("speed"), PatrolField("visited")}));
    EXPECT_EQ(RunInfoNamesOf(*info), (std::vector<std::string>{"speed", "missing", "visited"}));
    EXPECT_TRUE(info->IsWatched(PatrolField("speed")));
    EXPECT_FALSE(info->IsWatched(PatrolField("laps")));

    // A null task is refused only when there are names to look up, as the record without names
    // below shows.
    EXPECT_THROW(info->ResolveWatchedFields(nullptr), System::NullReferenceException);
    Ref<TaskRunInfo> none = MakeRef<TaskRunInfo>();
    none->ResolveWatchedFields(nullptr); // no names: nothing to resolve
    EXPECT_EQ(none->GetWatchedFields(), nullptr);
}

TEST_F(TaskRunInfoTest, CopyFromTakesTheStoredValuesAndRebuildsTheWatchListsOnTheTasksClass)
{
    Ref<BehaviourTreeTests::PatrolComposite> task = MakeRef<BehaviourTreeTests::PatrolComposite>();
    Ref<TaskRunInfo> target = MakeRef<TaskRunInfo>();
    target->WatchedFieldNames = RunInfoNames({"laps"});
    target->ResolveWatchedFields(task.Get());
    // A value set on the target beforehand shows that copying leaves DisplayValue alone.
    target->DisplayValue = 7;

    Ref<TaskRunInfo> source = MakeRef<TaskRunInfo>();
    source->Position = QuarnEngine::Vector2(3.0f, 4.0f);
    source->Comment = "guard";
    source->Disabled = true;
    source->Breakpoint = true;
    source->EditorText = "not copied";
    source->PushTime = 5.0f;
    target->CopyFrom(*source, task.Get()); // source watches nothing: target's lists stay
    EXPECT_EQ(target->Position.x, 3.0f);
    EXPECT_EQ(target->Comment, "guard");
    EXPECT_TRUE(target->Disabled);
    EXPECT_TRUE(target->Breakpoint);
    // The editor text and the push time belong to each record: the source's "not copied" and 5 do
    // not arrive, and the target keeps its empty text and -1.
    EXPECT_EQ(target->EditorText, "");
    EXPECT_EQ(target->PushTime, -1.0f);
    EXPECT_EQ(target->DisplayValue, 7);
    EXPECT_EQ(RunInfoNamesOf(*target), (std::vector<std::string>{"laps"}));

    // The fields are added in the reverse of the order used in the resolving test, so the result
    // shows that a copy follows the source's order. The target's earlier "laps" is replaced, not
    // added to.
    source->AddWatchedField(PatrolField("visited"));
    source->AddWatchedField(PatrolField("speed"));
    target->CopyFrom(*source, task.Get());
    EXPECT_EQ(*target->GetWatchedFields(), (TaskRunInfo::FieldList{PatrolField("visited"), PatrolField("speed")}));
    EXPECT_EQ(RunInfoNamesOf(*target), (std::vector<std::string>{"visited", "speed"}));
    // Source and target are the same lists here, so clearing the target before reading the source
    // would lose both names.
    target->CopyFrom(*target, task.Get()); // onto itself
    EXPECT_EQ(RunInfoNamesOf(*target), (std::vector<std::string>{"visited", "speed"}));
}

TEST_F(TaskRunInfoTest, AddingTheFirstWatchedFieldDropsUnresolvedNamesAndRemoveTakesBoth)
{
    Ref<TaskRunInfo> info = MakeRef<TaskRunInfo>();
    // These names are never resolved, so the record has a name list but no field list when the
    // first field is added.
    info->WatchedFieldNames = RunInfoNames({"stale"});
    info->RemoveWatchedField(PatrolField("speed")); // nothing watched yet: nothing happens
    EXPECT_EQ(RunInfoNamesOf(*info), (std::vector<std::string>{"stale"}));
    info->AddWatchedField(PatrolField("speed"));
    info->AddWatchedField(PatrolField("laps"));
    // Adding "speed" starts both lists afresh, which drops "stale"; adding "laps" then extends
    // them.
    EXPECT_EQ(RunInfoNamesOf(*info), (std::vector<std::string>{"speed", "laps"}));
    info->RemoveWatchedField(PatrolField("speed"));
    EXPECT_EQ(RunInfoNamesOf(*info), (std::vector<std::string>{"laps"}));
    EXPECT_EQ(*info->GetWatchedFields(), (TaskRunInfo::FieldList{PatrolField("laps")}));
}

TEST_F(TaskRunInfoTest, ParsePositionReadsTheStoredFormAndRefusesBrokenText)
{
    struct Case
    {
        const char* text;
        float x;
        float y;
    };
    // The accepted forms include a space after the comma, a leading plus and an exponent:
    // "(+4,1e2)" gives 4 and 100.
    const Case good[] = {{"(1.5,-2)", 1.5f, -2.0f}, {"(10.5, -3)", 10.5f, -3.0f}, {"(0,0)", 0.0f, 0.0f}, {"(+4,1e2)", 4.0f, 100.0f}};
    for (const Case& c : good)
    {
        const QuarnEngine::Vector2 position = TaskRunInfo::ParsePosition(c.text);
        EXPECT_EQ(position.x, c.x) << c.text;
        EXPECT_EQ(position.y, c.y) << c.text;
    }
    // The two errors differ by cause: without a comma there is no second part to read, while a
    // part that is present but empty or not a number is a format error.
    EXPECT_THROW(TaskRunInfo::ParsePosition("(1.5)"), System::IndexOutOfRangeException);
    EXPECT_THROW(TaskRunInfo::ParsePosition(""), System::IndexOutOfRangeException);
    EXPECT_THROW(TaskRunInfo::ParsePosition("(a,2)"), System::FormatException);
    EXPECT_THROW(TaskRunInfo::ParsePosition("(1,)"), System::FormatException);
}
