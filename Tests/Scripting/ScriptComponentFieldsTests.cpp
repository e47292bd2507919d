// A script component's serialized fields travel with the component: through a copy of its game object
// and through a serialized file, in each byte order and when the file's layout must be read by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiate.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "ScriptComponentTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace Game
{
class Warden : public QuarnEngine::ScriptBehaviour
{
public:
    int32_t hp = 0;
    std::string title;
    scripting::Ref<Warden> partner;
};
}

SCRIPT_REGISTER_CLASS(Game::Warden, "Game.dll", "Game", "Warden")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("hp", &Game::Warden::hp).Field("title", &Game::Warden::title).Field("partner", &Game::Warden::partner);
}

namespace
{
const scripting::ScriptClass* WardenClass() { return FindClassInAssemblies("Game.dll", "Game", "Warden"); }

Game::Warden* WardenOf(Object* object)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(object);
    return behaviour != nullptr ? dynamic_cast<Game::Warden*>(behaviour->GetInstance()) : nullptr;
}

class ScriptComponentFields : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "quarn-script-fields-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        m_Folder = buffer.data();
        CreatePersistentManager();
    }

    void TearDown() override
    {
        // Loaded objects tell the manager they are destroyed, so it must still exist here.
        ScriptComponentTest::TearDown();
        CleanupPersistentManager();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // Produces every object of the file under its persistent ID, then reads them in path-ID order, a
    // script asset finding its class right after it is read, as the loading thread does.
    std::vector<Object*> LoadFile(const std::string& path)
    {
        PersistentManager& manager = GetPersistentManager();
        PersistentObjectModel* model = GetPersistentObjectModel();
        std::vector<Object*> loaded;
        if (model == nullptr)
            return loaded;
        manager.Lock();
        const int32_t stream = manager.InsertPathName(path, true);
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> classIDs;
        manager.GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            PersistentObject* object = model->ProduceObject(classIDs[i], kMemBaseObject);
            model->RegisterInstanceID(object, manager.PathAndPathIDToInstanceID(path, pathIDs[i]));
            loaded.push_back(dynamic_cast<Object*>(object));
            Own(loaded.back());
        }
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            SerializedFileRef file = manager.StreamForObject(stream, pathIDs[i]);
            if (!file || loaded[i] == nullptr)
                continue;
            manager.SetActiveReadStream(stream);
            bool byName = false;
            file->ReadObject(pathIDs[i], 0, true, nullptr, &byName, *loaded[i]);
            m_ReadByName.push_back(byName);
            manager.SetActiveReadStream(-1);
            loaded[i]->PostLoadOnLoadingThread();
        }
        manager.Unlock();
        return loaded;
    }

    std::string m_Folder;
    std::vector<bool> m_ReadByName;
};
}

TEST_F(ScriptComponentFields, CopyKeepsFieldValuesAndPointsReferencesIntoTheCopy)
{
    GameObject* keep = MakeGameObject("Keep");
    GameObject* elsewhere = MakeGameObject("Elsewhere");
    ScriptAsset* script = MakeScript(WardenClass());
    ScriptBehaviour* first = AddScript(*keep, script, "first");
    ScriptBehaviour* second = AddScript(*keep, script, "second");
    ScriptBehaviour* outside = AddScript(*elsewhere, script, "outside");
    Game::Warden* boss = WardenOf(first);
    ASSERT_NE(boss, nullptr);
    boss->hp = 42;
    boss->title = "boss";
    boss->partner = WardenOf(second);
    WardenOf(second)->hp = 7;
    WardenOf(second)->partner = WardenOf(outside);

    Object* copy = CopyObject(*keep);
    Own(copy);
    auto* copiedKeep = dynamic_cast<GameObject*>(copy);
    ASSERT_NE(copiedKeep, nullptr);
    ASSERT_EQ(copiedKeep->GetComponentCount(), 3);
    Game::Warden* copiedBoss = WardenOf(copiedKeep->GetComponentAt(1));
    Game::Warden* copiedSecond = WardenOf(copiedKeep->GetComponentAt(2));
    ASSERT_NE(copiedBoss, nullptr);
    ASSERT_NE(copiedSecond, nullptr);
    EXPECT_NE(copiedBoss, boss);
    EXPECT_EQ(copiedBoss->hp, 42);
    EXPECT_EQ(copiedBoss->title, "boss");
    EXPECT_EQ(copiedSecond->hp, 7);
    // A reference into the copied hierarchy follows it; one to an object outside it stays.
    EXPECT_EQ(copiedBoss->partner.Get(), copiedSecond);
    EXPECT_EQ(copiedSecond->partner.Get(), WardenOf(outside));
    // The original is untouched.
    EXPECT_EQ(boss->partner.Get(), WardenOf(second));
}

TEST_F(ScriptComponentFields, FieldsReadBackFromASerializedFileInEveryReadPass)
{
    enum : int64_t
    {
        kScript = 1,
        kFirst = 2,
        kSecond = 3,
    };
    const struct
    {
        const char* name;
        bool bigEndian;
        bool byName; // with type trees: a script component's stored layout is read by name
    } formats[] = {{"plain", false, false}, {"swapped", true, false}, {"by-name", false, true}};
    for (const auto& format : formats)
    {
        ScriptAsset* script = MakeScript(WardenClass());
        auto* first = MakeNative<ScriptBehaviour>();
        auto* second = MakeNative<ScriptBehaviour>();
        Own(first);
        Own(second);
        for (ScriptBehaviour* behaviour : {first, second})
            behaviour->SetScript(PPtr<ScriptAsset>(script->GetInstanceID()));
        ASSERT_NE(WardenOf(first), nullptr);
        WardenOf(first)->hp = 42;
        WardenOf(first)->title = "boss";
        WardenOf(second)->hp = -3;
        // Points back to an object read before it: this loader reads in path-ID order and does not
        // read a referenced object ahead of its turn.
        WardenOf(second)->partner = WardenOf(first);

        SerializedFileWriter writer(SerializedFile::kNewestFormatVersion, format.bigEndian);
        writer.MapReference(script->GetInstanceID(), LocalIdentifier{0, kScript});
        writer.MapReference(first->GetInstanceID(), LocalIdentifier{0, kFirst});
        writer.MapReference(second->GetInstanceID(), LocalIdentifier{0, kSecond});
        writer.SetTypeTreesEnabled(format.byName);
        ASSERT_TRUE(writer.AddObject(kScript, ClassIDs::ScriptAsset, *script)) << writer.GetError();
        ASSERT_TRUE(writer.AddObject(kFirst, ClassIDs::ScriptBehaviour, *first)) << writer.GetError();
        ASSERT_TRUE(writer.AddObject(kSecond, ClassIDs::ScriptBehaviour, *second)) << writer.GetError();
        const std::string path = m_Folder + "/" + format.name;
        ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();

        LogCapture log;
        m_ReadByName.clear();
        std::vector<Object*> loaded = LoadFile(path);
        ASSERT_EQ(loaded.size(), 3u) << format.name;
        EXPECT_EQ(m_ReadByName, (std::vector<bool>{false, format.byName, format.byName})) << format.name;
        Game::Warden* readFirst = WardenOf(loaded[1]);
        Game::Warden* readSecond = WardenOf(loaded[2]);
        ASSERT_NE(readFirst, nullptr) << format.name;
        ASSERT_NE(readSecond, nullptr) << format.name;
        EXPECT_NE(readFirst, WardenOf(first)) << format.name;
        EXPECT_EQ(readFirst->hp, 42) << format.name;
        EXPECT_EQ(readFirst->title, "boss") << format.name;
        EXPECT_EQ(readFirst->partner.Get(), nullptr) << format.name;
        EXPECT_EQ(readSecond->hp, -3) << format.name;
        EXPECT_EQ(readSecond->partner.Get(), readFirst) << format.name;
        for (const LogCapture::Entry& entry : log.entries)
            ADD_FAILURE() << format.name << ": " << entry.message;
    }
}

TEST_F(ScriptComponentFields, ABehaviourProducedForLoadingHasItsScriptInstanceBeforeItsFieldsAreRead)
{
    ScriptAsset* script = MakeScript(WardenClass());
    auto* stored = MakeNative<ScriptBehaviour>();
    Own(stored);
    stored->SetScript(PPtr<ScriptAsset>(script->GetInstanceID()));
    ASSERT_NE(WardenOf(stored), nullptr);
    WardenOf(stored)->hp = 42;

    SerializedFileWriter writer(SerializedFile::kNewestFormatVersion, false);
    writer.MapReference(script->GetInstanceID(), LocalIdentifier{0, 1});
    SerializedObjectOptions scripted;
    scripted.scriptTypeIndex = writer.AddScriptType(LocalIdentifier{0, 1});
    ASSERT_TRUE(writer.AddObject(1, ClassIDs::ScriptAsset, *script)) << writer.GetError();
    ASSERT_TRUE(writer.AddObject(2, ClassIDs::ScriptBehaviour, *stored, scripted)) << writer.GetError();
    const std::string path = m_Folder + "/scripted";
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();

    PersistentManager& manager = GetPersistentManager();
    const int32_t scriptID = manager.PathAndPathIDToInstanceID(path, 1);
    const int32_t behaviourID = manager.PathAndPathIDToInstanceID(path, 2);
    LogCapture log;
    Object* loadedScript = dynamic_cast<Object*>(manager.LoadObject(scriptID));
    ASSERT_NE(loadedScript, nullptr);
    Own(loadedScript);

    // Produced, not read: already an instance of the script's class, with nothing read into it.
    auto* unread = dynamic_cast<ScriptBehaviour*>(manager.GetOrProduceUnread(behaviourID));
    ASSERT_NE(unread, nullptr);
    Game::Warden* instance = WardenOf(unread);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->hp, 0);
    EXPECT_EQ(unread->GetScript().GetInstanceID(), scriptID);

    // The read fills that same instance.
    Object* loaded = dynamic_cast<Object*>(manager.LoadObject(behaviourID));
    ASSERT_EQ(loaded, unread);
    Own(loaded);
    EXPECT_EQ(WardenOf(loaded), instance);
    EXPECT_EQ(instance->hp, 42);
    for (const LogCapture::Entry& entry : log.entries)
        ADD_FAILURE() << entry.message;
}
