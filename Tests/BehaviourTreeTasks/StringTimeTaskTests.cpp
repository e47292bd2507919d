/*
 * Tests the text tasks and the clock tasks by setting their variables, running them in a tree and
 * reading back the stored result. The text tests need nothing beyond the scene fixture, while the
 * clock tests first install a time manager, which the engine's time functions read. Refused
 * arguments are tested by calling Step directly, so that the exception reaches the check.
 */
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/BehaviourTree/Tasks/String/StringTasks.h"
#include "Scripts/BehaviourTree/Tasks/Time/TimeTasks.h"
#include "Scripts/Engine/Time.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace St = Quarn::BehaviourTree::Tasks::StringTasks;
namespace Tm = Quarn::BehaviourTree::Tasks::TimeTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
Ref<SharedString> Text(const char* text)
{
    return SharedString::FromString(text);
}

// Gives each element its own variable, in the order written, so a later write to one leaves the
// others alone.
Ref<St::SharedStringArray> Texts(std::initializer_list<const char*> texts)
{
    Ref<St::SharedStringArray> array = MakeRef<St::SharedStringArray>(static_cast<int32_t>(texts.size()));
    int32_t index = 0;
    for (const char* text : texts)
        (*array)[index++] = Text(text);
    return array;
}
} // namespace

class StringTaskTest : public TaskSceneTest
{
};

// The result is appended to, not replaced: "x" becomes "xabcd", and a second run on the same task
// gives "xabcdabcd". A caller who wants a fresh text has to clear the variable between runs.
TEST_F(StringTaskTest, BuildStringAppendsEveryElementToWhatTheResultHeld)
{
    Ref<St::BuildString> build = MakeRef<St::BuildString>();
    build->source = Texts({"ab", "cd"});
    build->storeResult = Text("x");
    EXPECT_EQ(RunTree(build), TaskStatus::Success);
    EXPECT_EQ(build->storeResult->ReadValue(), "xabcd");
    EXPECT_EQ(RunTree(build), TaskStatus::Success);
    EXPECT_EQ(build->storeResult->ReadValue(), "xabcdabcd");

    // Here the result variable exists but holds no text, and appending must still work.
    Ref<St::BuildString> fromNothing = MakeRef<St::BuildString>();
    fromNothing->source = Texts({"a"});
    fromNothing->storeResult = MakeRef<SharedString>();
    EXPECT_EQ(RunTree(fromNothing), TaskStatus::Success);
    EXPECT_EQ(fromNothing->storeResult->ReadValue(), "a") << "no text counts as empty";
}

// Covers a good format, an index out of range and an empty element, in that order on one task, so
// the later checks build on the earlier result.
TEST_F(StringTaskTest, FormatPlacesTheHeldValuesAndReportsABadFormatWithoutStoring)
{
    Ref<St::Format> format = MakeRef<St::Format>();
    format->RestoreDefaults();
    format->format = Text("{0}-{1}");
    format->variables = MakeRef<St::SharedAnyVariableArray>(2);
    (*format->variables)[0] = SharedAnyVariable::FromVariable(SharedInt::FromInt(3));
    (*format->variables)[1] = SharedAnyVariable::FromVariable(Text("left"));
    format->storeResult = Text("before");
    EXPECT_EQ(RunTree(format), TaskStatus::Success);
    EXPECT_EQ(format->storeResult->ReadValue(), "3-left");

    // Two variables give the indices 0 and 1, so {2} has nothing to refer to. The task must turn
    // that error into a log entry and Failure, and the result keeps "3-left" from the run before.
    format->format = Text("{2}");
    // Emptied so that the count of one below belongs to this run.
    log.messages.clear();
    EXPECT_EQ(RunTree(format), TaskStatus::Failure);
    EXPECT_EQ(format->storeResult->ReadValue(), "3-left");
    ASSERT_EQ(log.messages.size(), 1u) << "the format error is logged";
    EXPECT_EQ(log.types[0], kLogTypeError);

    // An element without a held variable formats as nothing.
    format->format = Text("[{0}]");
    (*format->variables)[0] = MakeRef<SharedAnyVariable>();
    EXPECT_EQ(RunTree(format), TaskStatus::Success);
    EXPECT_EQ(format->storeResult->ReadValue(), "[]");
}

// Goes through the text tasks one by one, with results that pin down the edge cases of each.
TEST_F(StringTaskTest, TextOperationsStoreTheirResults)
{
    struct CompareCase
    {
        const char* first;
        const char* second;
        int32_t expected;
    };
    // The order is linguistic, not by character code: "a" comes before "B", though by code 'B'
    // (66) would precede 'a' (97). Case decides only between otherwise equal texts, lower case
    // first, so "a" against "A" gives -1. The results are compared with exactly -1, 0 and 1, so a
    // task that stored some other negative or positive number would fail.
    const CompareCase compares[] = {{"apple", "banana", -1}, {"same", "same", 0}, {"b", "a", 1},      {"a", "B", -1},
                                    {"B", "a", 1},           {"a", "A", -1},      {"ab", "abc", -1}, {"", "", 0}};
    for (const CompareCase& c : compares)
    {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        Ref<St::CompareTo> compare = MakeRef<St::CompareTo>();
        compare->RestoreDefaults();
        compare->firstString->WriteValue(c.first);
        compare->secondString->WriteValue(c.second);
        EXPECT_EQ(RunTree(compare), TaskStatus::Success);
        EXPECT_EQ(compare->storeResult->ReadValue(), c.expected);
    }
    Ref<St::CompareTo> againstNull = MakeRef<St::CompareTo>();
    againstNull->RestoreDefaults();
    againstNull->firstString->WriteValue("text");
    // This variable holds no text. A present text sorts after a missing one, hence 1, and the run
    // still succeeds.
    againstNull->secondString = MakeRef<SharedString>();
    EXPECT_EQ(RunTree(againstNull), TaskStatus::Success);
    EXPECT_EQ(againstNull->storeResult->ReadValue(), 1);

    Ref<St::GetLength> length = MakeRef<St::GetLength>();
    length->RestoreDefaults();
    // Written as UTF-8 bytes: ten bytes and six characters, so 7 can come neither from counting
    // bytes nor from counting whole characters.
    length->targetString->WriteValue("h\xC3\xA9llo\xF0\x9F\x99\x82");
    EXPECT_EQ(RunTree(length), TaskStatus::Success);
    EXPECT_EQ(length->storeResult->ReadValue(), 7) << "UTF-16 units: five letters and a pair";

    struct SubstringCase
    {
        int32_t start;
        int32_t count;
        const char* expected;
    };
    // A count of -1 means up to the end: start 2 in "hello" gives "llo". A start of 5, equal to
    // the length, is still allowed and gives an empty text; a start beyond the length is refused,
    // as the next test shows.
    const SubstringCase substrings[] = {{2, -1, "llo"}, {0, 2, "he"}, {1, 3, "ell"}, {5, -1, ""}, {5, 0, ""}};
    for (const SubstringCase& c : substrings)
    {
        SCOPED_TRACE(c.start);
        Ref<St::GetSubstring> substring = MakeRef<St::GetSubstring>();
        substring->targetString = Text("hello");
        substring->storeResult = MakeRef<SharedString>();
        // No reset is called here, so a new task must already come with its startIndex and length
        // variables.
        substring->startIndex->WriteValue(c.start);
        substring->length->WriteValue(c.count);
        EXPECT_EQ(RunTree(substring), TaskStatus::Success);
        EXPECT_EQ(substring->storeResult->ReadValue(), c.expected);
    }
    EXPECT_EQ(MakeRef<St::GetSubstring>()->length->ReadValue(), -1) << "a new task takes the rest of the text";

    Ref<St::Replace> replace = MakeRef<St::Replace>();
    replace->RestoreDefaults();
    // The first two letters match and become "b", the third "a" has no partner before the dash and
    // stays, and the last pair becomes "b". Matching from the right would give "ab-b" instead.
    replace->targetString->WriteValue("aaa-aa");
    replace->oldString->WriteValue("aa");
    replace->newString->WriteValue("b");
    EXPECT_EQ(RunTree(replace), TaskStatus::Success);
    EXPECT_EQ(replace->storeResult->ReadValue(), "ba-b") << "left to right, without overlaps";

    Ref<St::SetString> set = MakeRef<St::SetString>();
    set->RestoreDefaults();
    set->valueString->WriteValue("new");
    // Taken before the run, so the check proves that the write went into this very variable and
    // not into a new one put in its place.
    Ref<SharedString> target = set->targetString;
    EXPECT_EQ(RunTree(set), TaskStatus::Success);
    EXPECT_EQ(target->ReadValue(), "new");

    // With a single source the random choice has one possible outcome, which makes the result
    // predictable. The repeats would expose an index that runs past the end.
    Ref<St::GetRandomString> random = MakeRef<St::GetRandomString>();
    random->source = Texts({"only"});
    random->storeResult = MakeRef<SharedString>();
    for (int run = 0; run < 3; ++run)
    {
        EXPECT_EQ(RunTree(random), TaskStatus::Success);
        EXPECT_EQ(random->storeResult->ReadValue(), "only");
    }
}

// A missing text and an empty one both count as empty, but white space does not. The second half
// covers arguments that throw instead of returning Failure.
TEST_F(StringTaskTest, IsNullOrEmptyAndTheRefusedArguments)
{
    struct Case
    {
        const char* name;
        Ref<SharedString> text;
        TaskStatus expected;
    };
    const Case cases[] = {{"no text", MakeRef<SharedString>(), TaskStatus::Success},
                          {"empty", Text(""), TaskStatus::Success},
                          {"a space", Text(" "), TaskStatus::Failure}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<St::IsNullOrEmpty> test = MakeRef<St::IsNullOrEmpty>();
        test->targetString = c.text;
        EXPECT_EQ(RunTree(test), c.expected);
    }

    // Indices outside the text and an empty text to replace are refused with the library's errors.
    Ref<St::GetSubstring> past = MakeRef<St::GetSubstring>();
    past->targetString = Text("abc");
    past->storeResult = Text("kept");
    // Start 2 plus count 5 reaches 7, past the three characters of "abc".
    past->startIndex->WriteValue(2);
    past->length->WriteValue(5);
    EXPECT_THROW(past->Step(), System::ArgumentOutOfRangeException);
    // Start 4 is already beyond the end, so it must be refused even with the count that means the
    // rest of the text.
    past->startIndex->WriteValue(4);
    past->length->WriteValue(-1);
    EXPECT_THROW(past->Step(), System::ArgumentOutOfRangeException);
    // Both throws must happen before anything is stored.
    EXPECT_EQ(past->storeResult->ReadValue(), "kept");
    Ref<St::Replace> emptyOld = MakeRef<St::Replace>();
    emptyOld->RestoreDefaults();
    emptyOld->targetString->WriteValue("abc");
    EXPECT_THROW(emptyOld->Step(), System::ArgumentException);
}

// Supplies the time manager for the clock tests and owns it: it is created for each test and
// destroyed afterwards.
class TimeTaskTest : public TaskSceneTest
{
protected:
    void SetUp() override
    {
        TaskSceneTest::SetUp();
        m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kTimeManagerSlot, m_Time);
    }
    // The scene goes first, while the manager is still registered. Then the slot is cleared before
    // the object is destroyed, so the slot does not point at a dead manager.
    void TearDown() override
    {
        TaskSceneTest::TearDown();
        SetGlobalManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
    }

private:
    TimeManager* m_Time = nullptr;
};

// Checks the scale in both directions, then the three clock readings, then the reset.
TEST_F(TimeTaskTest, TheClockIsReadAndItsScaleSet)
{
    Ref<Tm::SetTimeScale> set = MakeRef<Tm::SetTimeScale>();
    set->timeScale = SharedFloat::FromFloat(0.0f);
    Ref<Tm::GetTimeScale> get = MakeRef<Tm::GetTimeScale>();
    // Starts at -1, a value the test does not expect back, so reading 0 proves that the task wrote
    // it.
    get->storeResult = SharedFloat::FromFloat(-1.0f);
    EXPECT_EQ(RunTree(set), TaskStatus::Success);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 0.0f);
    EXPECT_EQ(RunTree(get), TaskStatus::Success);
    EXPECT_EQ(get->storeResult->ReadValue(), 0.0f);
    set->timeScale->WriteValue(0.5f);
    EXPECT_EQ(RunTree(set), TaskStatus::Success);
    EXPECT_EQ(RunTree(get), TaskStatus::Success);
    EXPECT_EQ(get->storeResult->ReadValue(), 0.5f);

    struct Case
    {
        const char* name;
        Ref<TreeTask> task;
        Ref<SharedFloat> out;
        float expected;
    };
    Ref<Tm::GetTime> time = MakeRef<Tm::GetTime>();
    Ref<Tm::GetDeltaTime> delta = MakeRef<Tm::GetDeltaTime>();
    // The assignment inside each row yields the variable just stored in the task, so out and the
    // task share it. The expected readings are taken while the table is built, and the exact
    // comparison holds because the clock is not advanced before the runs.
    const Case cases[] = {{"time", time, time->storeResult = SharedFloat::FromFloat(-1), QuarnEngine::Time::get_time()},
                          {"delta time", delta, delta->storeResult = SharedFloat::FromFloat(-1), QuarnEngine::Time::get_deltaTime()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunTree(c.task), TaskStatus::Success);
        EXPECT_EQ(c.out->ReadValue(), c.expected);
    }
    // The real clock runs on by itself: the stored reading lies between two direct ones.
    Ref<Tm::GetRealtimeSinceStartup> real = MakeRef<Tm::GetRealtimeSinceStartup>();
    real->storeResult = SharedFloat::FromFloat(-1);
    // This clock cannot be compared for equality, so a reading is taken on either side of the run
    // and the stored one must fall between them, ends included.
    const float before = QuarnEngine::Time::get_realtimeSinceStartup();
    EXPECT_EQ(RunTree(real), TaskStatus::Success);
    EXPECT_GE(real->storeResult->ReadValue(), before);
    EXPECT_LE(real->storeResult->ReadValue(), QuarnEngine::Time::get_realtimeSinceStartup());

    // A reset writes 0 into the variable held, keeping the variable.
    Ref<SharedFloat> held = get->storeResult;
    // Set to something other than 0 first, so that the reset has a visible effect.
    held->WriteValue(3.0f);
    get->RestoreDefaults();
    EXPECT_EQ(get->storeResult, held);
    EXPECT_EQ(held->ReadValue(), 0.0f);
}
