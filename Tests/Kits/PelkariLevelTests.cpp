// The level screens' level queries over the active level configuration and the current profile, and
// the profile-backend settings that fill a backend's marked fields from stored texts.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/PelLevelFlow.h"
#include "Scripts/Kits/Pelkari/PelLevelQuery.h"
#include "Scripts/Kits/Pelkari/PelProfileBackendSettings.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace pelkaritest
{
enum class BackendMode : int32_t
{
    Off = 0,
    Fast = 1,
    Safe = 2,
};

inline constexpr scripting::ScriptLibrary kPelkariTestLibrary{"QuarnKitsTests.dll", "PelkariTests"};

#define SETTINGS_PROBE_FIELDS(FIELD)                                                                   \
    FIELD(public, std::string, host, , .Attr<PelLevelManager::PelRequiredSettingAttribute>())          \
    FIELD(public, std::string, account, , .Attr<PelLevelManager::PelRequiredSettingAttribute>())       \
    FIELD(public, int32_t, retries, 7, .Attr<PelLevelManager::PelOptionalSettingAttribute>())          \
    FIELD(public, float, ratio, 3.0f, .Attr<PelLevelManager::PelOptionalSettingAttribute>())           \
    FIELD(public, bool, enabled, false, .Attr<PelLevelManager::PelOptionalSettingAttribute>())         \
    FIELD(public, BackendMode, mode, BackendMode::Safe, .Attr<PelLevelManager::PelOptionalSettingAttribute>()) \
    FIELD(public, BackendMode, fallback, BackendMode::Safe, .Attr<PelLevelManager::PelOptionalSettingAttribute>()) \
    FIELD(public, int64_t, quota, 99, .Attr<PelLevelManager::PelOptionalSettingAttribute>())           \
    FIELD(public, std::string, unmarked, )

// A backend-shaped object whose marked fields the settings fill.
class SettingsProbe final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(SettingsProbe, SETTINGS_PROBE_FIELDS);
    ~SettingsProbe() override = default;
};

#define SETTINGS_BARE_FIELDS(FIELD) FIELD(public, int32_t, plain, 4)
class SettingsBare final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(SettingsBare, SETTINGS_BARE_FIELDS);
    ~SettingsBare() override = default;
};

namespace
{
using namespace PelLevelManager;
using scripting::Ref;

class PelkariLevels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        configuration = scripting::MakeRef<PelLevelConfiguration>();
        configuration->AddGroup(1, "World");
        configuration->AddGroup(2, "Bonus");
        configuration->AddLevel("W1", 0, 1);
        configuration->AddLevel("W2", 1, 1);
        configuration->AddLevel("B1", 0, 2);
        configuration->AddLevel("B2", 1, 2);
        PelLevelConfiguration::SetActive(configuration);
        PelLevelProfile::Current()->Clear();
    }
    void TearDown() override
    {
        PelLevelConfiguration::SetActive(nullptr);
        PelLevelProfile::Current()->Clear();
        configuration = nullptr;
        harness.Stop();
    }
    static Ref<PelTextArray> Texts(const std::vector<std::string>& items)
    {
        Ref<PelTextArray> array = PelTextArray::New(static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = items[i];
        return array;
    }
    static std::vector<std::string> NamesOf(const Ref<PelLevelQuery>& query)
    {
        const auto names = query->GetLevelNames();
        return names ? names->Items() : std::vector<std::string>{};
    }

    SceneHarness harness;
    Ref<PelLevelConfiguration> configuration;
};

TEST_F(PelkariLevels, QueriesSelectLevelsByKindGroupNameAndType)
{
    struct Case
    {
        const char* what;
        PelLevelQueryKind kind;
        std::vector<std::string> groups;
        std::vector<std::string> levels;
        bool hasType;
        int32_t type;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"every level in list order", PelLevelQueryKind::All, {}, {}, false, 0, {"W1", "W2", "B1", "B2"}},
        {"every level of a type", PelLevelQueryKind::All, {}, {}, true, 1, {"W2", "B2"}},
        {"a group", PelLevelQueryKind::Groups, {"Bonus"}, {}, false, 0, {"B1", "B2"}},
        {"a group and a type", PelLevelQueryKind::Groups, {"World", "Bonus"}, {}, true, 0, {"W1", "B1"}},
        {"group names keep their case", PelLevelQueryKind::Groups, {"world"}, {}, false, 0, {}},
        {"names", PelLevelQueryKind::Levels, {}, {"B2", "W1", "w2"}, false, 0, {"W1", "B2"}},
        {"names and a type", PelLevelQueryKind::Levels, {}, {"B2", "W1"}, true, 1, {"B2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
        query->kind = c.kind;
        query->groupNames = Texts(c.groups);
        query->levelNames = Texts(c.levels);
        query->hasLevelType = c.hasType;
        query->levelType = c.type;
        EXPECT_EQ(NamesOf(query), c.expected);
    }
}

TEST_F(PelkariLevels, SummingPropertiesSkipsWhatIsNoNumberAndNamesOnlyTheBadText)
{
    Ref<PelLevelProfile> profile = PelLevelProfile::Current();
    profile->SetLevelProperty("W1", "score", "1.5");
    profile->SetLevelProperty("W1", "stars", "");
    profile->SetLevelProperty("W1", "bonus", "abc");
    profile->SetLevelProperty("W2", "score", " 2,000.25 ");
    Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
    query->kind = PelLevelQueryKind::Levels;
    query->levelNames = Texts({"W1"});
    query->properties = Texts({"score", "stars", "absent", "bonus"});
    harness.Log().ExpectError(std::string(PelLevelQuery::kNotANumberBefore) + "abc");
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 1.5f);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(PelLevelQuery::kNotANumberAfter), 1u) << "the empty and the absent value say nothing";

    std::vector<std::string> visited;
    query->properties = Texts({"score", "absent"});
    ASSERT_TRUE(query->ForEachLevelProperty([&visited](const std::string& level, const std::string& property, const std::optional<std::string>& value) {
        visited.push_back(level + "." + property + "=" + (value ? *value : "none"));
    }));
    EXPECT_EQ(visited, (std::vector<std::string>{"W1.score=1.5", "W1.absent=none"}));
    query->levelNames = Texts({"W2"});
    query->properties = Texts({"score"});
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 2000.25f) << "thousands separators and blanks";

    query->properties = Texts({});
    harness.Log().ExpectError(PelLevelQuery::kNoPropertiesMessage);
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 0.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLevels, ApplyFillsMarkedFieldsFromTheirTextsAndReportsMissingRequiredOnes)
{
    Ref<PelProfileBackendSettings> settings = scripting::RefCast<PelProfileBackendSettings>(
        QuarnEngine::ScriptableObject::CreateInstance(scripting::ClassOf<PelProfileBackendSettings>()));
    ASSERT_TRUE(settings);
    settings->SetValue("retries", "12x");
    settings->SetValue("ratio", "");
    settings->SetValue("enabled", "  TRUE ");
    settings->SetValue("mode", "Fast");
    settings->SetValue("fallback", "");
    settings->SetValue("quota", "5");
    settings->SetValue("unmarked", "ignored");
    Ref<SettingsProbe> probe = scripting::MakeRef<SettingsProbe>();
    harness.Log().ExpectError(PelProfileBackendSettings::kMissingRequiredMessage);
    harness.Log().ExpectError(PelProfileBackendSettings::kUnsupportedTypeMessage);
    EXPECT_TRUE(settings->Apply(probe)) << "every optional field found a text";
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(PelProfileBackendSettings::kMissingRequiredMessage), 1u) << "one error for both";
    EXPECT_EQ(probe->retries, 0);
    EXPECT_FLOAT_EQ(probe->ratio, 0.0f);
    EXPECT_TRUE(probe->enabled);
    EXPECT_EQ(probe->mode, BackendMode::Fast);
    EXPECT_EQ(probe->fallback, BackendMode::Off) << "an empty enumerator text is 0";
    EXPECT_EQ(probe->quota, 99) << "an unsupported type keeps its value";
    EXPECT_EQ(probe->unmarked, "");

    // With the required texts, and one optional text taken away.
    settings->SetValue("host", "example.invalid");
    settings->SetValue("account", "player");
    settings->settings->RemoveAt(1);
    harness.Log().ExpectError(PelProfileBackendSettings::kUnsupportedTypeMessage);
    EXPECT_FALSE(settings->Apply(probe)) << "the ratio has no text now";
    EXPECT_EQ(probe->host, "example.invalid");
    EXPECT_EQ(probe->account, "player");

    // A class without marked fields.
    EXPECT_TRUE(settings->Apply(scripting::MakeRef<SettingsBare>()));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLevels, SetValueAppendsNewNamesAndUpdatesTheFirstOfDuplicates)
{
    Ref<PelProfileBackendSettings> settings = scripting::RefCast<PelProfileBackendSettings>(
        QuarnEngine::ScriptableObject::CreateInstance(scripting::ClassOf<PelProfileBackendSettings>()));
    settings->SetValue("a", "1");
    Ref<PelProfileSetting> duplicate = scripting::MakeRef<PelProfileSetting>();
    duplicate->name = "a";
    duplicate->value = "second";
    settings->settings->Add(duplicate);
    settings->SetValue("a", "2");
    settings->SetValue("b", "3");
    ASSERT_EQ(settings->settings->Count(), 3);
    EXPECT_EQ((*settings->settings)[0]->value, "2");
    EXPECT_EQ((*settings->settings)[1]->value, "second");
    EXPECT_EQ((*settings->settings)[2]->name, "b");
    std::string value;
    EXPECT_TRUE(settings->TryGetValue("b", value));
    EXPECT_EQ(value, "3");
    EXPECT_FALSE(settings->TryGetValue("c", value));

    // An operation without parameters is called with an empty argument list.
    size_t argumentCount = 99;
    PelSettingsOperation operation;
    operation.call = [&argumentCount](std::vector<scripting::Value>& arguments) {
        argumentCount = arguments.size();
        return scripting::Value(int32_t(5));
    };
    EXPECT_EQ(settings->Invoke(operation).ToInt64(), 5);
    EXPECT_EQ(argumentCount, 0u);
}

TEST_F(PelkariLevels, SceneEntriesAreValidWhileTheirSceneObjectIsThere)
{
    Ref<PelLevelEntry> level = (*configuration->levels)[0];
    Ref<QuarnEngine::GameObject> sceneObject = QuarnEngine::GameObject::New("SceneAsset");
    level->sceneObject = sceneObject;
    EXPECT_TRUE(level->IsValid());
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(sceneObject));
    EXPECT_FALSE(level->IsValid()) << "a destroyed scene object";
    level->sceneObject = nullptr;
    EXPECT_FALSE(level->IsValid());
}

TEST_F(PelkariLevels, TheBackendIsTheNamedClassOrThePreferencesWhenItCannotBeFound)
{
    Ref<PelProfileBackendSettings> settings = scripting::RefCast<PelProfileBackendSettings>(
        QuarnEngine::ScriptableObject::CreateInstance(scripting::ClassOf<PelProfileBackendSettings>()));
    struct Case
    {
        const char* what;
        std::string typeName;
        const char* warning;
    };
    const Case cases[] = {
        {"the default", PelProfileBackendSettings::DefaultBackendTypeName(), nullptr},
        {"no name", "", nullptr},
        {"a class that is not there", "Nowhere.Backend", PelProfileBackendSettings::kBackendNotFoundAfter},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings->backendTypeName = c.typeName;
        const size_t before = harness.Log().CountContaining(PelProfileBackendSettings::kBackendNotFoundAfter);
        const Ref<PelProfileBackend> backend = settings->CreateBackend();
        ASSERT_TRUE(backend);
        EXPECT_NE(dynamic_cast<PelPrefsBackend*>(backend.Get()), nullptr);
        EXPECT_EQ(harness.Log().CountContaining(PelProfileBackendSettings::kBackendNotFoundAfter) - before, c.warning ? 1u : 0u);
    }
}
} // namespace
} // namespace pelkaritest

SCRIPT_REGISTER_CLASS(pelkaritest::BackendMode, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace, "BackendMode")
{
    using M = pelkaritest::BackendMode;
    c.Item("Off", M::Off).Item("Fast", M::Fast).Item("Safe", M::Safe);
}
SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::SettingsProbe, pelkaritest::kPelkariTestLibrary, "SettingsProbe", SETTINGS_PROBE_FIELDS) {}
SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::SettingsBare, pelkaritest::kPelkariTestLibrary, "SettingsBare", SETTINGS_BARE_FIELDS) {}
