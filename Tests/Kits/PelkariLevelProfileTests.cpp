// Player profiles: the typed properties per level and per profile, their one-line stored form read
// back by later runs (old versions, damaged lines kept as they are), the named profiles, the storage
// backend chosen by a configuration asset, and the preference file the default backend fills.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowRun.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackendConfig.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertySet.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace pelkaritest
{
// Follows player profiles from the typed setters through a backend into stored text and back, and
// checks how a configuration asset picks and fills that backend. The small classes are script
// classes that the asset can look up by name, call or reject; the registrations at the end give
// them those names. Tests on the main fixture share three levels whose locks are written at the
// first profile access. A backend has to be set before that access, as a later one is refused, and
// PelLevelFlowRun::Clear lets a test begin again within one process.
enum class ProbeMode : int32_t
{
    // Zero is also the result of an empty configured text, so the test for that first sets the
    // field to Fast.
    Off = 0,
    Fast = 1,
};

// The list is expanded twice, in the class and in its registration, so a field added here reaches
// both. The defaults 7, 1.0 and 5 differ from zero, which lets a test tell a field set to zero
// from one left alone. The field stamp is marked but has a type the configuration cannot set, and
// unmarked carries no attribute.
#define PROBE_BACKEND_FIELDS(FIELD)                                                                      \
    FIELD(public, std::string, bucket, , .Attr<PelLevelManager::PelBackendPropertyAttribute>())          \
    FIELD(public, int32_t, retries, 7, .Attr<PelLevelManager::PelBackendPropertyAttribute>())            \
    FIELD(public, float, ratio, 1.0f, .Attr<PelLevelManager::PelBackendPropertyAttribute>())             \
    FIELD(public, bool, compress, false, .Attr<PelLevelManager::PelBackendPropertyAttribute>())          \
    FIELD(public, ProbeMode, mode, ProbeMode::Off, .Attr<PelLevelManager::PelBackendPropertyAttribute>()) \
    FIELD(public, int64_t, stamp, 5, .Attr<PelLevelManager::PelBackendPropertyAttribute>())              \
    FIELD(public, std::string, unmarked, )

// A backend whose marked members the configuration fills; it keeps texts in memory.
class ProbeBackend final : public scripting::ScriptObject, public PelLevelManager::PelProfileBackend
{
    SCRIPT_DECLARE_FIELDS(ProbeBackend, PROBE_BACKEND_FIELDS);
    ~ProbeBackend() override = default;
    void Initialize() override { ++initializes; }
    // Indexing the map makes an empty entry for an unknown profile, so such a profile reads as
    // empty text.
    std::string LoadProfile(const std::string& profileName) override { return texts[profileName]; }
    void SaveProfile(const std::string& profileName, const std::string& data) override { texts[profileName] = data; }
    void Flush() override {}
    bool IsAvailable() override { return true; }
    std::map<std::string, std::string> texts;
    // Counts the set-up calls, so a test can see that a created backend was initialised exactly
    // once.
    int initializes = 0;
};

// A class that is no backend.
#define NOT_A_BACKEND_FIELDS(FIELD) FIELD(public, int32_t, plain, 4)
// It is registered like the backends but without the interface, so it is found by name and then
// refused for its type. Its field carries no attribute, so applying properties to it has nothing
// to do.
class NotABackend final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(NotABackend, NOT_A_BACKEND_FIELDS);
    ~NotABackend() override = default;
};

// A backend whose writes the store refuses.
class RefusingBackend final : public scripting::ScriptObject, public PelLevelManager::PelProfileBackend
{
public:
    ~RefusingBackend() override = default;
    void Initialize() override {}
    // Loading succeeds with empty text, so the refusal comes from a write and not from the read
    // before it.
    std::string LoadProfile(const std::string&) override { return std::string(); }
    void SaveProfile(const std::string&, const std::string&) override { throw QuarnEngine::PlayerPrefsException(QuarnEngine::PlayerPrefsException::kRefusedMessage); }
    void Flush() override {}
    bool IsAvailable() override { return true; }
};

// Class-wide operations and constructors for the configuration's Invoke and constructor lookup.
class BackendOperations final : public scripting::ScriptObject
{
public:
    // The two constructors differ in their parameter type, so a test can tell which one a lookup
    // returned.
    explicit BackendOperations(std::string where) : region(std::move(where)) {}
    explicit BackendOperations(int32_t count) : retries(count) {}
    ~BackendOperations() override = default;
    static std::string Join(const std::string& bucket, const std::string& where)
    {
        ++calls;
        return bucket + "@" + where;
    }
    // Returns the counter after raising it, so the result tells how many operations ran before
    // this one.
    static int32_t Count() { return ++calls; }
    // The second parameter is a number, which makes this the operation that the check for text
    // parameters has to reject.
    static void TakeNumber(const std::string&, int32_t) { ++calls; }
    // The counter belongs to the class and outlives a single test, so it is set to zero before
    // calls are counted.
    static int calls;
    std::string region;
    int32_t retries = 0;
};
int BackendOperations::calls = 0;

// A class whose one constructor is private.
class HiddenConstructor final : public scripting::ScriptObject
{
public:
    // Public in C++, but registered as private at the end of the file; the constructor lookup goes
    // by the registration.
    explicit HiddenConstructor(std::string) {}
    ~HiddenConstructor() override = default;
};

namespace
{
using namespace PelLevelManager;
namespace Texts = PelLevelFlowTexts;
using scripting::MakeRef;
using Type = PelLevelType;

// The key under which the preferences backend stores a profile. Messages about unreadable lines
// name it too, even while another backend is in use.
std::string ProfileDataKey(const std::string& profile = PelLevelProfile::DefaultProfile) { return PelPrefsBackend::DataKeyOf(profile); }

class PelkariLevelProfiles : public PelkariLevelTest
{
protected:
    void SetUp() override
    {
        PelkariLevelTest::SetUp();
        StartWithScenes({"Menu"});
        // The levels are added after the start and no profile call is made here. The locks are
        // therefore not stored yet, and a test can still set its own backend.
        configuration = MakeActiveConfiguration();
        AddSceneLevel(*configuration, "L1", "Menu")->lockedByDefault = false;
        AddSceneLevel(*configuration, "L2", "Menu");
        AddSceneLevel(*configuration, "L3", "Menu", Type::Other);
    }
    void TearDown() override
    {
        // The fixture's reference goes first, so it does not keep the configuration past the
        // teardown of the player.
        configuration = nullptr;
        PelkariLevelTest::TearDown();
    }
    // A backend set before the first access, holding the text for the default profile.
    Ref<CountingBackend> UseCountingBackend(const std::string& stored = std::string())
    {
        Ref<CountingBackend> backend = MakeRef<CountingBackend>();
        // Without stored text no entry is made, and the profile begins as a new one.
        if (!stored.empty())
            backend->texts[PelLevelProfile::DefaultProfile] = stored;
        PelLevelProfile::set_backend(backend);
        return backend;
    }

    Ref<PelLevelConfiguration> configuration;
};

TEST_F(PelkariLevelProfiles, AFreshStoreHasTheDefaultProfileAndSeedsTheLocksOnFirstAccess)
{
    EXPECT_EQ(PelLevelProfile::get_profile(), PelLevelProfile::DefaultProfile);
    EXPECT_EQ(ItemsOf(PelLevelProfile::GetProfileNames()), (std::vector<std::string>{PelLevelProfile::DefaultProfile}));
    // Asking for the current profile and the list of names does not load the profile's data, so
    // the key is still absent.
    EXPECT_FALSE(QuarnEngine::PlayerPrefs::HasKey(ProfileDataKey())) << "nothing is loaded before the first access";
    // This is the first access: it loads the profile and seeds the locks. L9 is not a level of the
    // configuration, so the given default comes back.
    EXPECT_EQ(PelLevelProfile::GetLevelInteger("L9", "score", 12), 12);
    EXPECT_EQ(PelLevelProfile::GetProfileString("name", "nobody"), "nobody");
    EXPECT_FALSE(PelLevelProfile::HasLevelData("L9")) << "a getter creates nothing";
    EXPECT_TRUE(PelLevelProfile::IsLocked("L2"));
    EXPECT_FALSE(PelLevelProfile::IsLocked("L1"));
    EXPECT_TRUE(PelLevelProfile::IsLockedSet("L3"));
    // One line per set: the version, the name, then each property with its type tag and value. The
    // levels come in list order and the profile's own set last, even while it is empty.
    EXPECT_EQ(QuarnEngine::PlayerPrefs::GetString(ProfileDataKey(), ""),
              "3 L1 locked b:False\n3 L2 locked b:True\n3 L3 locked b:True\n3 @profile\n");
    // A stored lock is not seeded again.
    PelLevelProfile::SetLocked("L2", false);
    // Reloading drops what is in memory and reads the store again. L2 is locked by default, so a
    // second seeding would show up as true.
    PelLevelProfile::Reload();
    EXPECT_FALSE(PelLevelProfile::IsLocked("L2"));
}

TEST_F(PelkariLevelProfiles, OnlyAChangedValueOrTypeReachesTheBackend)
{
    Ref<CountingBackend> backend = UseCountingBackend();
    PelLevelProfile::EnsureLoaded();
    const int seeded = backend->saves;
    // One write for the load and one each for the locks of L1, L2 and L3. The steps below count
    // from here.
    EXPECT_EQ(seeded, 4) << "the load's own write and one per seeded lock";
    struct Step
    {
        const char* what;
        std::function<void()> write;
        int saves;
    };
    // The steps build on each other and cannot be reordered. The score 5 is first stored as an
    // integer; the string "5" has the same text but another tag, so it is written once more, and
    // repeating it writes nothing. The lock of L2 was already seeded as true.
    const Step steps[] = {
        {"a new integer", [] { PelLevelProfile::SetLevelInteger("L1", "score", 5); }, 1},
        {"the same integer", [] { PelLevelProfile::SetLevelInteger("L1", "score", 5); }, 0},
        {"the same text as a string", [] { PelLevelProfile::SetLevelString("L1", "score", "5"); }, 1},
        {"the same string", [] { PelLevelProfile::SetLevelString("L1", "score", "5"); }, 0},
        {"a profile float", [] { PelLevelProfile::SetProfileFloat("volume", 0.5f); }, 1},
        {"the same profile float", [] { PelLevelProfile::SetProfileFloat("volume", 0.5f); }, 0},
        {"a lock already stored", [] { PelLevelProfile::SetLocked("L2", true); }, 0},
        {"a new level's flag", [] { PelLevelProfile::SetCompleted("L9", true); }, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const int before = backend->saves;
        step.write();
        EXPECT_EQ(backend->saves - before, step.saves);
    }
    EXPECT_TRUE(PelLevelProfile::HasLevelData("L9"));
    EXPECT_EQ(PelLevelProfile::GetLevelString("L1", "score"), "5");
    // A typed getter insists on the stored type, while GetLevelAny returns the text whatever the
    // type is.
    EXPECT_THROW(PelLevelProfile::GetLevelInteger("L1", "score"), PelAssertionException) << "stored as a string now";
    EXPECT_EQ(PelLevelProfile::GetLevelAny("L1", "score"), "5");
    EXPECT_EQ(PelLevelProfile::GetLevelPropertyNames("L1")->Items(), (std::vector<std::string>{"locked", "score"}));
    EXPECT_EQ(PelLevelProfile::GetProfilePropertyNames()->Items(), (std::vector<std::string>{"volume"}));
    // Each change hands the text to the backend, but flushing waits for Save.
    EXPECT_EQ(backend->flushes, 0);
    PelLevelProfile::Save();
    EXPECT_EQ(backend->flushes, 1);
}

TEST_F(PelkariLevelProfiles, TheBackendIsSetOnlyOnce)
{
    Ref<CountingBackend> first = UseCountingBackend();
    // The first backend was set by a call, so a second one is turned away with a warning and the
    // first stays.
    PelLevelProfile::set_backend(MakeRef<CountingBackend>());
    EXPECT_EQ(PelLevelProfile::get_backend().Get(), first.Get());
    EXPECT_EQ(harness.Log().CountContaining(Texts::kBackendKeptWarning), 1u);
    // Clearing forgets the backend. The next access then makes the preferences backend, and
    // setting one after that is logged as an error instead of a warning.
    PelLevelFlowRun::Clear();
    ASSERT_NE(dynamic_cast<PelPrefsBackend*>(PelLevelProfile::get_backend().Get()), nullptr) << "without a configuration asset";
    harness.Log().ExpectError(Texts::kBackendKeptError);
    PelLevelProfile::set_backend(MakeRef<CountingBackend>());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLevelProfiles, StoredLinesOfEveryVersionReadAsTheFormatSays)
{
    struct Case
    {
        const char* line;
        const char* expected; // the set's line written back, or a failure's reason, or "null"
    };
    // A line holds a version, a set name and pairs of property name and tagged value, with %20 for
    // a space and %25 for a percent sign in names. Version 7 is read and written back as 3.
    // Version 2 turns isLocked into locked unless locked is present too; version 3 keeps isLocked
    // as an ordinary name. Version 1 has booleans without tags. Versions below 1 give null. The
    // integer 99999999999 does not fit 32 bits, whereas the text of a float is kept unread.
    const Case cases[] = {
        {"3 Name", "3 Name"},
        {"3 My%20Level%25 My%20score i:42", "3 My%20Level%25 My%20score i:42"},
        {"3 L a i:-7 b f:2.5 c b:false", "3 L a i:-7 b f:2.5 c b:false"},
        {"7 L a i:1", "3 L a i:1"},
        {"2 L isLocked b:True", "3 L locked b:True"},
        {"2 L locked b:False isLocked b:True", "3 L locked b:False"},
        {"3 L isLocked b:True", "3 L isLocked b:True"},
        {"1 L isLocked True other%20flag false", "3 L locked b:True other%20flag b:False"},
        {"0 L a i:1", "null"},
        {"-4 L", "null"},
        {"3", Texts::kNoSetName},
        {"x L", Texts::kBadVersion},
        {"3 L a", Texts::kNoValue},
        {"3 L a i:1 a i:2", Texts::kRepeatedProperty},
        {"3 L a s:!!!!", Texts::kBadBase64},
        {"3 L a s:QQ", Texts::kBadBase64},
        {"3 L a s:/w==", Texts::kBadUtf8},
        {"3 L a i:x", Texts::kBadNumber},
        {"3 L a i:99999999999", Texts::kBadNumber},
        {"3 L a f:1,5.", "3 L a f:1,5."},
        {"3 L a b:yes", Texts::kBadBoolean},
        {"3 L a z:1", Texts::kUnknownTypeTag},
        {"1 L a maybe", Texts::kBadBoolean},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        try
        {
            const Ref<PelPropertySet> set = PelPropertySet::Parse(c.line);
            // A line that was expected to fail but parses is caught here too, because its text
            // then differs from the reason.
            EXPECT_EQ(set ? set->Serialize() : std::string("null"), c.expected);
        }
        catch (const System::Exception& failure)
        {
            EXPECT_NE(failure.GetMessage().find(c.expected), std::string::npos) << failure.GetMessage();
        }
    }
    // The two lines are those of versions 0 and -4, which are logged as errors and not raised.
    EXPECT_EQ(harness.Log().CountContaining(Texts::kOldVersionBefore), 2u);
    harness.Log().ExpectError(Texts::kOldVersionAfter);
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Version 7 is reported once, together with the version 3 that this code writes.
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kOtherVersionBefore) + "7" + Texts::kOtherVersionMiddle + "3"), 1u);
}

TEST_F(PelkariLevelProfiles, TextsNamesAndNumbersRoundTripExactly)
{
    Ref<CountingBackend> backend = UseCountingBackend();
    // The stored form is split at line breaks and spaces, so a text with both, a tab, characters
    // of several bytes and a space at its end has to be encoded to survive.
    const std::string awkward = "two words\nline break\ttab \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE end ";
    // The level name already contains %20. Its percent sign has to be escaped, or it would come
    // back as a space.
    PelLevelProfile::SetLevelString("Level %20 one", "a name", awkward);
    PelLevelProfile::SetLevelString("L1", "empty", "");
    // The values include negative zero, the smallest and the largest finite magnitude, a fraction
    // without a finite binary form, and infinity.
    const float floats[] = {0.1f, -0.0f, 1e-45f, 3.40282347e38f, 123456.789f, 1.0f / 3.0f, INFINITY};
    for (size_t i = 0; i < std::size(floats); ++i)
        PelLevelProfile::SetLevelFloat("L1", "f" + std::to_string(i), floats[i]);
    // The smallest 32-bit integer is written as a difference because 2147483648 alone does not fit
    // an int.
    PelLevelProfile::SetProfileInteger("min", -2147483647 - 1);
    const std::string stored = backend->texts[PelLevelProfile::DefaultProfile];
    EXPECT_NE(stored.find("f0 f:0.1 "), std::string::npos) << "the invariant form: a point, the shortest digits";
    EXPECT_EQ(stored.find('\t'), std::string::npos);
    // An empty text is stored as a bare tag, so it differs from an absent property: further down
    // the getter returns it and not the default "x".
    EXPECT_NE(stored.find("empty s: "), std::string::npos);

    // Clearing removes the first run's state, including the active configuration. That one has to
    // be set again before the first access, or no level would be known when the locks are checked.
    PelLevelFlowRun::Clear();
    PelLevelConfiguration::SetActive(configuration);
    Ref<CountingBackend> again = UseCountingBackend(stored);
    EXPECT_EQ(PelLevelProfile::GetLevelString("Level %20 one", "a name"), awkward);
    EXPECT_EQ(PelLevelProfile::GetLevelString("L1", "empty", "x"), "");
    for (size_t i = 0; i < std::size(floats); ++i)
    {
        const float read = PelLevelProfile::GetLevelFloat("L1", "f" + std::to_string(i));
        // The bytes are compared because == takes 0.0 and -0.0 as equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&read, &floats[i], sizeof(float)), 0) << i;
    }
    EXPECT_EQ(PelLevelProfile::GetProfileInteger("min"), -2147483647 - 1);
    // The locks are already in the text, so loading adds nothing and the rewritten form is
    // identical.
    EXPECT_EQ(again->texts[PelLevelProfile::DefaultProfile], stored) << "written back unchanged";
}

TEST_F(PelkariLevelProfiles, LinesThatDoNotReadAreReportedOnceAndKeptAfterTheGoodOnes)
{
    // Three lines fail to parse: Broken has a name without a value, L2 has a number with a letter
    // in it, and the last one does not start with a version. Ancient is too old, and the second L1
    // line reads well but repeats a set.
    const std::string stored = "3 L1 completed b:True\n"
                               "3 Broken a\n"
                               "0 Ancient a b:True\n"
                               "3 L2 locked b:False score i:12x\n"
                               "3 L1 stars i:3\n"
                               "3 @profile coins i:4\n"
                               "\n"
                               "notes after the end\n";
    Ref<CountingBackend> backend = UseCountingBackend(stored);
    // The key of the preferences appears in the message although the counting backend supplied the
    // text.
    harness.Log().ExpectError(std::string(Texts::kBadLineBefore) + ProfileDataKey() + Texts::kBadLineMiddle);
    harness.Log().ExpectError(Texts::kOldVersionAfter);
    EXPECT_TRUE(PelLevelProfile::IsCompleted("L1"));
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(Texts::kBadLineMiddle), 3u) << "one error per line that does not read";
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kBadLineAfter) + "3 Broken a"), 1u);
    EXPECT_EQ(PelLevelProfile::GetProfileInteger("coins"), 4);
    // The damaged line says false, but no part of it is used. L2 therefore counts as a level
    // without data and gets its default lock.
    EXPECT_TRUE(PelLevelProfile::IsLocked("L2")) << "the damaged L2 line is kept aside; the lock was seeded";
    EXPECT_EQ(PelLevelProfile::GetLevelInteger("L1", "stars", -1), -1) << "a repeated set is not read";
    // The property is added to the first L1 set. The repeated L1 line is kept as text and does not
    // get in the way.
    EXPECT_NO_THROW(PelLevelProfile::SetLevelInteger("L1", "stars", 2));
    const std::string written = backend->texts[PelLevelProfile::DefaultProfile];
    // The sets that were read come first, then the lines kept aside, unchanged and in their old
    // sequence, including the empty one. Nothing a reader could not use is lost by a write.
    EXPECT_EQ(written, "3 L1 completed b:True locked b:False stars i:2\n"
                       "3 L2 locked b:True\n"
                       "3 L3 locked b:True\n"
                       "3 @profile coins i:4\n"
                       "3 Broken a\n"
                       "0 Ancient a b:True\n"
                       "3 L2 locked b:False score i:12x\n"
                       "3 L1 stars i:3\n"
                       "\n"
                       "notes after the end\n");
    // Writing the kept lines back does not report them again.
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLevelProfiles, AVersionTwoLockIsWrittenBackAsVersionThree)
{
    Ref<CountingBackend> backend = UseCountingBackend("2 L2 isLocked b:False\n2 @profile\n");
    // L2 is locked by default, so false can come from the stored isLocked alone, taken over as
    // locked before the seeding looks for it.
    EXPECT_FALSE(PelLevelProfile::IsLocked("L2"));
    // Searching backwards from position 0 can match at the start only, so this tests that the text
    // begins with the line.
    EXPECT_EQ(backend->texts[PelLevelProfile::DefaultProfile].rfind("3 L2 locked b:False\n", 0), 0u);
    // One message for each of the two stored lines.
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kOtherVersionBefore) + "2"), 2u);
}

TEST_F(PelkariLevelProfiles, ProfilesAreRegisteredSwitchedAndUnregistered)
{
    Ref<CountingBackend> backend = UseCountingBackend();
    PelLevelProfile::SetCompleted("L1", true);
    const int loads = backend->loads;
    PelLevelProfile::set_profile(PelLevelProfile::DefaultProfile);
    EXPECT_EQ(backend->loads, loads) << "switching to the current profile keeps the caches";

    PelLevelProfile::set_profile("Second Player");
    EXPECT_EQ(ItemsOf(PelLevelProfile::GetProfileNames()), (std::vector<std::string>{"Default", "Second Player"}));
    // The names are separated by spaces, so the space within a name is escaped. The list is in the
    // preferences although the counting backend holds the data.
    EXPECT_EQ(QuarnEngine::PlayerPrefs::GetString(Texts::kProfileListKey, ""), "Default Second%20Player");
    EXPECT_FALSE(PelLevelProfile::IsCompleted("L1")) << "the new profile's data";
    EXPECT_EQ(backend->loads, loads + 1);
    PelLevelProfile::SetCompleted("L2", true);
    PelLevelProfile::set_recentLevelSelected("L2");
    EXPECT_EQ(QuarnEngine::PlayerPrefs::GetString(std::string("Second Player") + PelLevelProfile::RecentLevelKeySuffix, ""), "L2");
    PelLevelProfile::set_profile("Third");
    // The current profile is Third by now, so the removal does not touch what is loaded.
    PelLevelProfile::UnregisterProfile("Second Player");
    EXPECT_EQ(PelLevelProfile::get_profile(), "Third") << "another profile leaves the current one current";
    EXPECT_EQ(ItemsOf(PelLevelProfile::GetProfileNames()), (std::vector<std::string>{"Default", "Third"}));

    // The default backend's keys: unregistering the current profile deletes its data key.
    QuarnEngine::PlayerPrefs::SetString(ProfileDataKey("Third"), "3 L1 completed b:True\n");
    // The counting backend does not write this key, so the test put it there itself. Unregistering
    // deletes it from the preferences whichever backend is in use, and because Third was current,
    // the default profile takes over.
    PelLevelProfile::UnregisterProfile("Third");
    EXPECT_FALSE(QuarnEngine::PlayerPrefs::HasKey(ProfileDataKey("Third")));
    EXPECT_EQ(PelLevelProfile::get_profile(), PelLevelProfile::DefaultProfile);
    EXPECT_EQ(ItemsOf(PelLevelProfile::GetProfileNames()), (std::vector<std::string>{"Default"}));
    EXPECT_TRUE(PelLevelProfile::IsCompleted("L1")) << "back on the default profile's data";

    // The default profile cannot be removed: the call logs a message and changes nothing, while an
    // unknown name raises.
    PelLevelProfile::UnregisterProfile(PelLevelProfile::DefaultProfile);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kUnregisterDefault), 1u);
    EXPECT_THROW(PelLevelProfile::UnregisterProfile("Nobody"), PelAssertionException);
    EXPECT_EQ(PelLevelProfile::get_profile(), PelLevelProfile::DefaultProfile);
}

TEST_F(PelkariLevelProfiles, RenamingKeepsTheOldEntryAndResetKeepsOnlyTheLocks)
{
    Ref<CountingBackend> backend = UseCountingBackend();
    PelLevelProfile::SetLevelInteger("L1", "stars", 3);
    // Renaming copies the set: the new name gets the lock and the stars, and the line of L1 stays
    // beside it.
    PelLevelProfile::RenameLevel("L1", "First");
    PelLevelProfile::SetProfileBoolean("seen", true);
    const std::string& written = backend->texts[PelLevelProfile::DefaultProfile];
    EXPECT_NE(written.find("3 L1 locked b:False stars i:3\n"), std::string::npos);
    EXPECT_NE(written.find("3 First locked b:False stars i:3\n"), std::string::npos);
    harness.Log().ExpectError(Texts::kRenameRefused);
    // Two refusals: the first has no set to copy, the second would overwrite First, which exists
    // from the rename above.
    PelLevelProfile::RenameLevel("Nowhere", "Else");
    PelLevelProfile::RenameLevel("L1", "First");
    EXPECT_TRUE(harness.Log().CheckErrors());

    const int flushes = backend->flushes;
    PelLevelProfile::Reset();
    EXPECT_EQ(backend->flushes, flushes + 1);
    // The text equals that of a freshly seeded profile. The stars and the flag "seen" are gone,
    // and so is First, which is not a level of the configuration.
    EXPECT_EQ(backend->texts[PelLevelProfile::DefaultProfile], "3 L1 locked b:False\n3 L2 locked b:True\n3 L3 locked b:True\n3 @profile\n");
    EXPECT_EQ(PelLevelProfile::get_profile(), PelLevelProfile::DefaultProfile);
}

TEST_F(PelkariLevelProfiles, ARefusedWriteReachesTheCaller)
{
    PelLevelProfile::set_backend(MakeRef<RefusingBackend>());
    // The first access already writes while loading, so the refusal may come from there or from
    // the flag itself. In both cases it passes through the setter and is not swallowed.
    EXPECT_THROW(PelLevelProfile::SetCompleted("L1", true), QuarnEngine::PlayerPrefsException);
}

TEST_F(PelkariLevelProfiles, TheConfigurationAssetMakesOnlyRegisteredBackends)
{
    Ref<PelProfileBackendConfig> config = QuarnEngine::ScriptableObject::CreateInstance<PelProfileBackendConfig>();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->backendTypeName, "PelLevelManager.PelPrefsBackend");
    struct Case
    {
        const char* what;
        std::string typeName;
        const char* warning;
        const char* error;
        bool probe;
    };
    // In each of these cases a usable backend comes back. An empty name quietly means the
    // preferences, an unknown class adds a warning, and a class without the interface or the
    // interface itself logs an error. The last row shows that a name followed by its assembly is
    // accepted as well.
    const Case cases[] = {
        {"the default", PelProfileBackendConfig::DefaultBackendTypeName(), nullptr, nullptr, false},
        {"no name", "", nullptr, nullptr, false},
        {"a class that is not there", "Nowhere.Backend", Texts::kBackendNotFoundAfter, nullptr, false},
        {"a class that is no backend", "PelkariTests.NotABackend", nullptr, Texts::kNotABackend, false},
        {"the interface itself", "PelLevelManager.PelProfileBackend", nullptr, Texts::kNotABackend, false},
        {"a registered backend", "PelkariTests.ProbeBackend", nullptr, nullptr, true},
        {"by its qualified name", "PelkariTests.ProbeBackend, QuarnKitsTests", nullptr, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        config->backendTypeName = c.typeName;
        // The log collects messages over all cases, so each case compares with the count before
        // it.
        const size_t warnings = harness.Log().CountContaining(Texts::kBackendNotFoundAfter);
        if (c.error)
            harness.Log().ExpectError(c.error);
        const Ref<PelProfileBackend> backend = config->CreateBackend();
        EXPECT_TRUE(harness.Log().CheckErrors());
        ASSERT_TRUE(backend);
        EXPECT_EQ(dynamic_cast<ProbeBackend*>(backend.Get()) != nullptr, c.probe);
        EXPECT_EQ(dynamic_cast<PelPrefsBackend*>(backend.Get()) != nullptr, !c.probe);
        EXPECT_EQ(harness.Log().CountContaining(Texts::kBackendNotFoundAfter) - warnings, c.warning ? 1u : 0u);
        if (auto* probe = dynamic_cast<ProbeBackend*>(backend.Get()))
            EXPECT_EQ(probe->initializes, 1);
    }
}

TEST_F(PelkariLevelProfiles, ApplyPropertiesSetsTheMarkedFieldsFromTheValuesOfTheirNames)
{
    Ref<PelProfileBackendConfig> config = QuarnEngine::ScriptableObject::CreateInstance<PelProfileBackendConfig>();
    config->SetProperty("bucket", "saves");
    // Numbers and booleans are read with surrounding spaces trimmed, a plus sign allowed,
    // exponents understood and letter case ignored: " +12 " gives 12, "2.5e1" gives 25 and " TRUE
    // " gives true.
    config->SetProperty("retries", " +12 ");
    config->SetProperty("ratio", "2.5e1");
    config->SetProperty("compress", " TRUE ");
    config->SetProperty("mode", "Fast");
    config->SetProperty("stamp", "9");
    config->SetProperty("unmarked", "x");
    config->SetProperty("missing", "y");
    Ref<ProbeBackend> probe = MakeRef<ProbeBackend>();
    // The field stamp is marked and has a value, but its 64-bit type is not supported. That is
    // logged with the type's name and the field keeps its 5.
    const std::string unsupported = std::string(Texts::kUnsupportedPropertyType) + "System.Int64";
    harness.Log().ExpectError(unsupported);
    EXPECT_TRUE(config->ApplyProperties(probe)) << "values of no marked field and a field of another type leave the answer true";
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(probe->bucket, "saves");
    EXPECT_EQ(probe->retries, 12);
    EXPECT_EQ(probe->ratio, 25.0f);
    EXPECT_TRUE(probe->compress);
    EXPECT_EQ(probe->mode, ProbeMode::Fast);
    EXPECT_EQ(probe->stamp, 5) << "a type the configuration cannot set keeps its value";
    EXPECT_EQ(probe->unmarked, "") << "an unmarked field is not set";

    // Malformed numbers and booleans give 0 and false without a word; an empty enumeration text gives 0.
    struct Malformed
    {
        const char* name;
        const char* value;
    };
    // SetProperty replaces the value of a name that is already listed. A second entry would have
    // no effect, since the first of equal names answers.
    for (const Malformed& m : {Malformed{"retries", "12x"}, Malformed{"ratio", ""}, Malformed{"compress", "yes"}, Malformed{"mode", ""}})
        config->SetProperty(m.name, m.value);
    // The value for stamp is still in the list, so applying logs the same error again.
    harness.Log().ExpectError(unsupported);
    EXPECT_TRUE(config->ApplyProperties(probe));
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(probe->retries, 0);
    // An empty text is a value like any other: it sets the field to 0 and does not count as
    // absent.
    EXPECT_EQ(probe->ratio, 0.0f);
    EXPECT_FALSE(probe->compress);
    EXPECT_EQ(probe->mode, ProbeMode::Off);

    // A marked field without a value keeps its own and makes the answer false; the others are set.
    config->properties->Clear();
    config->SetProperty("retries", "3");
    probe->bucket = "kept";
    // Several marked fields have no value now. For stamp this also means that no error is logged,
    // as its type matters once there is a value to set.
    EXPECT_FALSE(config->ApplyProperties(probe));
    EXPECT_EQ(probe->bucket, "kept");
    EXPECT_EQ(probe->retries, 3);
    EXPECT_TRUE(config->ApplyProperties(MakeRef<NotABackend>())) << "a class without marked fields";
    EXPECT_TRUE(harness.Log().CheckErrors()) << "neither logs an error";

    // An enumeration text that names nothing raises, after the fields before it were set; the backend's
    // set-up fails and the preferences keep the profiles.
    config->SetProperty("bucket", "saves");
    config->SetProperty("mode", "Slow");
    // The fields are set in the order they are declared. The bucket comes before mode and already
    // has its new value when "Slow" fails, so a failed call can leave the object partly filled.
    EXPECT_THROW(config->ApplyProperties(probe), System::ArgumentException);
    EXPECT_EQ(probe->bucket, "saves");
    config->backendTypeName = "PelkariTests.ProbeBackend";
    harness.Log().ExpectError(std::string(Texts::kBackendFailedBefore) + "PelkariTests.ProbeBackend" + Texts::kBackendFailedMiddle);
    // CreateBackend catches that same exception, logs it with the class name and returns the
    // preferences backend, so a wrong asset does not stop the profiles from working.
    EXPECT_NE(dynamic_cast<PelPrefsBackend*>(config->CreateBackend().Get()), nullptr);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// Values are found by exact name, the first of equal names answering; operations take the values of
// their parameters' names as they are, and nothing is called while one is missing.
TEST_F(PelkariLevelProfiles, TheConfigurationLooksUpValuesAndCallsOperationsWithThem)
{
    Ref<PelProfileBackendConfig> config = QuarnEngine::ScriptableObject::CreateInstance<PelProfileBackendConfig>();
    config->SetProperty("bucket", "saves");
    // The entry is added to the list directly because SetProperty would replace the first one
    // instead of adding a second with the same name.
    Ref<PelBackendPropertyValue> later = MakeRef<PelBackendPropertyValue>();
    later->name = "bucket";
    later->value = "later";
    config->properties->Add(later);
    struct Lookup
    {
        const char* name;
        bool found;
        const char* value;
    };
    for (const Lookup& c : {Lookup{"bucket", true, "saves"}, Lookup{"Bucket", false, ""}, Lookup{"region", false, ""}})
    {
        // The variable starts with a text of its own to show that a failed lookup clears it.
        // "Bucket" fails because letter case counts.
        std::string value = "unchanged";
        EXPECT_EQ(config->TryGetValue(c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }

    const scripting::ScriptClass* type = scripting::ClassOf<BackendOperations>();
    // An operation pairs a method with the names of the values for its parameters, in parameter
    // order, so Join gets bucket first and region second.
    const PelBackendOperation join{type->FindMethod("Join"), {"bucket", "region"}};
    const PelBackendOperation count{type->FindMethod("Count"), {}};
    const PelBackendOperation takeNumber{type->FindMethod("TakeNumber"), {"bucket", "retries"}};
    ASSERT_TRUE(join.method != nullptr && count.method != nullptr && takeNumber.method != nullptr);
    BackendOperations::calls = 0;
    // All values are looked up before the call. The list has no region yet, so the counter stays
    // at 0.
    EXPECT_THROW(config->Invoke(join), System::InvalidOperationException) << "no region";
    EXPECT_EQ(BackendOperations::calls, 0);
    config->SetProperty("region", " north ");
    EXPECT_EQ(scripting::Unbox<std::string>(config->Invoke(join)), "saves@ north ") << "the texts as stored";
    // Join has raised the counter to 1, and Count makes it 2.
    EXPECT_EQ(scripting::Unbox<int32_t>(config->Invoke(count)), 2) << "no parameters, no values needed";
    EXPECT_THROW(config->Invoke(PelBackendOperation{join.method, {"bucket"}}), System::ArgumentException) << "a name per parameter";
    EXPECT_THROW(config->Invoke(PelBackendOperation{}), System::ArgumentNullException);

    // Only operations of text parameters take configured values as they are.
    EXPECT_NO_THROW(PelProfileBackendConfig::RequireStringParameters(join));
    EXPECT_NO_THROW(PelProfileBackendConfig::RequireStringParameters(count));
    EXPECT_THROW(PelProfileBackendConfig::RequireStringParameters(takeNumber), System::InvalidOperationException);

    // The first public instance constructor in the order the class lists them.
    const scripting::ScriptMethod* first = PelProfileBackendConfig::GetFirstConstructor(type);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetParameterCount(), 1);
    // The constructor taking a string is registered before the one taking an integer, so it is the
    // first.
    EXPECT_EQ(first->GetParameter(0).type, scripting::ClassOf<std::string>());
    const scripting::ScriptMethod* parameterless = PelProfileBackendConfig::GetFirstConstructor(scripting::ClassOf<ProbeBackend>());
    ASSERT_NE(parameterless, nullptr);
    EXPECT_EQ(parameterless->GetParameterCount(), 0);
    // The class has a constructor, but it is registered as private, so the result is null as if
    // there were none.
    EXPECT_EQ(PelProfileBackendConfig::GetFirstConstructor(scripting::ClassOf<HiddenConstructor>()), nullptr);

    // A list that is null differs from an empty one: the lookup raises instead of answering that
    // nothing was found.
    config->properties = nullptr;
    std::string value;
    EXPECT_THROW(config->TryGetValue("bucket", value), System::NullReferenceException) << "a configuration without its list";
}

// The tests start the player themselves, because their assets and stored data have to be in place
// before the first access.
class PelkariLevelProfileRuns : public PelkariLevelTest
{
};

TEST_F(PelkariLevelProfileRuns, TheBackendConfigurationAssetOfTheResourcesChoosesTheBackend)
{
    // The third argument writes further assets into the data folder ahead of the start. The
    // assertions in it leave the callback and not the test, so the checks after the start still
    // run.
    StartWithScenes({"Menu"}, {}, [](DataFolderWriter& data) {
        ScriptBehaviour* asset = data.AddScriptableObject(kPelLevelFlowLibrary.assembly, kPelLevelFlowLibrary.nameSpace, "PelProfileBackendConfig");
        ASSERT_NE(asset, nullptr) << data.GetError();
        // The behaviour wraps the script object, and the configuration itself is the instance
        // behind it.
        auto* config = dynamic_cast<PelProfileBackendConfig*>(asset->GetInstance());
        ASSERT_NE(config, nullptr);
        config->backendTypeName = "PelkariTests.ProbeBackend";
        config->SetProperty("bucket", "from the asset");
        ASSERT_TRUE(data.AddResource(Texts::kBackendConfigResource, asset)) << data.GetError();
    });
    auto* probe = dynamic_cast<ProbeBackend*>(PelLevelProfile::get_backend().Get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->bucket, "from the asset");
    EXPECT_EQ(probe->initializes, 1);
    // Both calls return the same object, so the asset is not loaded anew each time.
    EXPECT_EQ(PelProfileBackendConfig::Get().Get(), PelProfileBackendConfig::Get().Get());
}

TEST_F(PelkariLevelProfileRuns, ASecondRunInTheProcessReadsTheStoreAgainAndTheFileHoldsTheData)
{
    const auto fill = [](PelLevelConfiguration& configuration) {
        configuration.active = true;
        // With version 0 the start counts as the first enable, which leaves L1, the first playable
        // level, unlocked. That is why the stored line below says false for its lock.
        configuration.dataVersion = 0;
        AddSceneLevel(configuration, "L1", "Menu");
    };
    StartWithScenes({"Menu"}, {fill});
    PelLevelProfile::SetCompleted("L1", true);
    EXPECT_TRUE(PelLevelFlowRun::IsHooked()) << "the player's shutdown clears the level flow";
    // StoredString looks at what has reached the preference file, so a value that is set but not
    // flushed is not there yet.
    EXPECT_EQ(StoredString(ProfileDataKey()), "<absent>") << "not saved yet";
    PelLevelProfile::Save();
    EXPECT_EQ(StoredString(ProfileDataKey()), "3 L1 locked b:False completed b:True\n3 @profile\n");
    // This change is not followed by Save, so it can reach the file only through the shutdown.
    PelLevelProfile::SetLevelInteger("L1", "stars", 2);
    harness.Stop();
    EXPECT_EQ(StoredString(ProfileDataKey()), "3 L1 locked b:False completed b:True stars i:2\n3 @profile\n") << "quitting saved it";

    // Between the runs another program changed the store.
    DefaultsStore::Standard().SetString(ProfileDataKey(), "3 L1 completed b:False\n");
    StartWithScenes({"Menu"}, {fill});
    // The last value of the first run was true. Reading false shows that its memory was cleared
    // and the changed store was read.
    EXPECT_FALSE(PelLevelProfile::IsCompleted("L1"));
    // The changed line has no stars, so the getter falls back to 0, its result when no default is
    // given.
    EXPECT_EQ(PelLevelProfile::GetLevelInteger("L1", "stars"), 0);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L1");
}
} // namespace
} // namespace pelkaritest

SCRIPT_REGISTER_CLASS(pelkaritest::ProbeMode, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace, "ProbeMode")
{
    using M = pelkaritest::ProbeMode;
    // These item names are what a configured text is matched against, so "Fast" is found and
    // "Slow" raises.
    c.Item("Off", M::Off).Item("Fast", M::Fast);
}
SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::ProbeBackend, pelkaritest::kPelkariTestLibrary, "ProbeBackend", PROBE_BACKEND_FIELDS)
{
    // Declaring the interface here makes the class acceptable as a backend. NotABackend below is
    // registered without it and is refused, although its name is found.
    c.Implements<PelLevelManager::PelProfileBackend>();
}
SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::NotABackend, pelkaritest::kPelkariTestLibrary, "NotABackend", NOT_A_BACKEND_FIELDS) {}
SCRIPT_REGISTER_CLASS(pelkaritest::RefusingBackend, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace, "RefusingBackend")
{
    c.Implements<PelLevelManager::PelProfileBackend>();
}
SCRIPT_REGISTER_CLASS(pelkaritest::BackendOperations, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace,
                      "BackendOperations")
{
    using C = pelkaritest::BackendOperations;
    // The sequence matters: GetFirstConstructor returns the first public one listed, and a test
    // expects it to take a string.
    c.Constructor<std::string>().Constructor<int32_t>();
    c.Method<&C::Join>("Join").Method<&C::Count>("Count").Method<&C::TakeNumber>("TakeNumber");
}
SCRIPT_REGISTER_CLASS(pelkaritest::HiddenConstructor, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace,
                      "HiddenConstructor")
{
    // This flag makes the constructor private to script lookups, whatever its access is in C++.
    c.Constructor<std::string>(scripting::kMethodPrivate);
}
