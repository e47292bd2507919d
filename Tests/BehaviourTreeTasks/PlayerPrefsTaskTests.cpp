/*
 * Exercises the preference tasks against a store redirected into a temporary folder, so that
 * wiping and writing keys leaves the standard store alone. The fixture swaps the store path around
 * each test, PrefsTask builds a task for a key, and Has turns the key check into a status. The
 * tests cover typed reads with their defaults, and deletion of one key or of the whole store.
 */
#include <string>

#include "Platform/Defaults/DefaultsStore.h"
#include "Scripts/BehaviourTree/Tasks/PlayerPrefs/PlayerPrefsTasks.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "TaskSceneSupport.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace Quarn::BehaviourTree;
namespace Pp = Quarn::BehaviourTree::Tasks::PlayerPrefsTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// RestoreDefaults has to come first: the key is written into the variable it creates, as are the
// values and defaults that tests write afterwards.
template<class T>
Ref<T> PrefsTask(const char* key)
{
    Ref<T> task = MakeRef<T>();
    task->RestoreDefaults();
    task->key->WriteValue(key);
    return task;
}
} // namespace

// The preferences live in a temporary store for each test.
class PlayerPrefsTaskTest : public TaskSceneTest
{
protected:
    void SetUp() override
    {
        TaskSceneTest::SetUp();
        // The old path must be read before it is replaced, or TearDown would have nothing to
        // restore. DeleteAll comes after the switch so that it empties the temporary store rather
        // than the standard one.
        m_PreviousPath = DefaultsStore::StandardPath();
        DefaultsStore::SetStandardPath(m_Folder / "prefs.bin");
        QuarnEngine::PlayerPrefs::DeleteAll();
    }
    void TearDown() override
    {
        // Clearing happens while the temporary path is still in force. With the next two calls
        // swapped, DeleteAll would act on the restored store.
        QuarnEngine::PlayerPrefs::DeleteAll();
        DefaultsStore::SetStandardPath(m_PreviousPath);
        TaskSceneTest::TearDown();
    }

    TaskStatus Has(const char* key) { return RunTree(PrefsTask<Pp::HasKey>(key)); }

    // As a member, the folder outlives TearDown, so it still exists while the store is cleared and
    // the path is put back.
    TemporaryFolder m_Folder{"treeprefs"};
    std::string m_PreviousPath;
};

TEST_F(PlayerPrefsTaskTest, ReadsFallBackToTheDefaultUntilAValueOfTheirKindIsStored)
{
    Ref<Pp::GetInt> getInt = PrefsTask<Pp::GetInt>("lives");
    getInt->defaultValue->WriteValue(7);
    EXPECT_EQ(RunTree(getInt), TaskStatus::Success);
    EXPECT_EQ(getInt->storeResult->ReadValue(), 7);

    Ref<Pp::SetInt> setInt = PrefsTask<Pp::SetInt>("lives");
    setInt->value->WriteValue(3);
    EXPECT_EQ(RunTree(setInt), TaskStatus::Success);
    // The same task runs again with its default still 7, so reading 3 shows that a stored value
    // wins over the default.
    EXPECT_EQ(RunTree(getInt), TaskStatus::Success);
    EXPECT_EQ(getInt->storeResult->ReadValue(), 3);

    // The reads are typed: a float read of an int key, and an int read of a float key, give the default.
    Ref<Pp::GetFloat> floatOfInt = PrefsTask<Pp::GetFloat>("lives");
    floatOfInt->defaultValue->WriteValue(1.5f);
    EXPECT_EQ(RunTree(floatOfInt), TaskStatus::Success);
    EXPECT_EQ(floatOfInt->storeResult->ReadValue(), 1.5f);
    Ref<Pp::SetFloat> setFloat = PrefsTask<Pp::SetFloat>("ratio");
    setFloat->value->WriteValue(0.25f);
    EXPECT_EQ(RunTree(setFloat), TaskStatus::Success);
    // "ratio" holds 0.25 as a float. An int read that converted it would give 0, not the default
    // 9.
    Ref<Pp::GetInt> intOfFloat = PrefsTask<Pp::GetInt>("ratio");
    intOfFloat->defaultValue->WriteValue(9);
    EXPECT_EQ(RunTree(intOfFloat), TaskStatus::Success);
    EXPECT_EQ(intOfFloat->storeResult->ReadValue(), 9);
    Ref<Pp::GetFloat> getFloat = PrefsTask<Pp::GetFloat>("ratio");
    EXPECT_EQ(RunTree(getFloat), TaskStatus::Success);
    EXPECT_EQ(getFloat->storeResult->ReadValue(), 0.25f);

    Ref<Pp::GetString> getName = PrefsTask<Pp::GetString>("name");
    getName->defaultValue->WriteValue("nobody");
    EXPECT_EQ(RunTree(getName), TaskStatus::Success);
    EXPECT_EQ(getName->storeResult->ReadValue(), "nobody");
    Ref<Pp::SetString> setName = PrefsTask<Pp::SetString>("name");
    setName->value->WriteValue("Ada");
    EXPECT_EQ(RunTree(setName), TaskStatus::Success);
    EXPECT_EQ(RunTree(MakeRef<Pp::Save>()), TaskStatus::Success) << "saving changes nothing that reads see";
    EXPECT_EQ(RunTree(getName), TaskStatus::Success);
    EXPECT_EQ(getName->storeResult->ReadValue(), "Ada");
}

TEST_F(PlayerPrefsTaskTest, DeletingAKeyOrEverythingMakesHasKeyFail)
{
    // Keys are written directly through PlayerPrefs, so this test does not depend on the setter
    // tasks.
    QuarnEngine::PlayerPrefs::SetInt("a", 1);
    QuarnEngine::PlayerPrefs::SetString("b", "two");
    EXPECT_EQ(Has("a"), TaskStatus::Success);
    EXPECT_EQ(Has("b"), TaskStatus::Success);
    EXPECT_EQ(Has("c"), TaskStatus::Failure);

    EXPECT_EQ(RunTree(PrefsTask<Pp::DeleteKey>("a")), TaskStatus::Success);
    EXPECT_EQ(RunTree(PrefsTask<Pp::DeleteKey>("a")), TaskStatus::Success) << "a key already gone still succeeds";
    EXPECT_EQ(Has("a"), TaskStatus::Failure);
    // Deleting "a" must leave "b" in place, which also gives DeleteAll something to remove below.
    EXPECT_EQ(Has("b"), TaskStatus::Success);

    EXPECT_EQ(RunTree(MakeRef<Pp::DeleteAll>()), TaskStatus::Success);
    EXPECT_EQ(Has("b"), TaskStatus::Failure);
}
