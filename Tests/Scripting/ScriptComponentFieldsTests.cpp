// A script component's serialized fields travel with the component: through a copy of its game object
// and through a serialized file, in each byte order and when the file's layout must be read by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/List.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiate.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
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

// Classes of an assembly the fixture's script manager does not list, as a kit whose components are
// only ever added at run time: a component holding a table of entries and a shelf of struct slots.
namespace Kit
{
struct Slot
{
    int32_t x = 0;
    float width = 0.0f;
};
class Entry : public scripting::ScriptObject
{
public:
    std::string name;
    float weight = 1.0f;
    scripting::Ref<Game::Warden> keeper;
};
class Table : public scripting::ScriptObject
{
public:
    scripting::Ref<scripting::List<scripting::Ref<Entry>>> entries = scripting::List<scripting::Ref<Entry>>::New();
};
class Shelf : public scripting::ScriptObject
{
public:
    scripting::Ref<scripting::List<Slot>> slots = scripting::List<Slot>::New();
    scripting::Ref<scripting::Array<Slot>> fixedSlots;
};
class Holder : public QuarnEngine::ScriptBehaviour
{
public:
    scripting::Ref<Table> table = scripting::MakeRef<Table>();
    scripting::Ref<Shelf> shelf = scripting::MakeRef<Shelf>();
};
class Lamp : public QuarnEngine::ScriptBehaviour
{
public:
    float glow = 0.0f;
    bool lit = false;
    Slot socket;
    std::string label;
    scripting::Ref<Lamp> twin;
};
}

SCRIPT_REGISTER_CLASS(Kit::Slot, "Kit.dll", "Kit", "Slot")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("x", &Kit::Slot::x).Field("width", &Kit::Slot::width);
}
SCRIPT_REGISTER_CLASS(Kit::Entry, "Kit.dll", "Kit", "Entry")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("name", &Kit::Entry::name).Field("weight", &Kit::Entry::weight).Field("keeper", &Kit::Entry::keeper);
}
SCRIPT_REGISTER_CLASS(Kit::Table, "Kit.dll", "Kit", "Table")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("entries", &Kit::Table::entries);
}
SCRIPT_REGISTER_CLASS(Kit::Shelf, "Kit.dll", "Kit", "Shelf")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("slots", &Kit::Shelf::slots).Field("fixedSlots", &Kit::Shelf::fixedSlots);
}
SCRIPT_REGISTER_CLASS(Kit::Holder, "Kit.dll", "Kit", "Holder")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("table", &Kit::Holder::table).Field("shelf", &Kit::Holder::shelf);
}
SCRIPT_REGISTER_CLASS(Kit::Lamp, "Kit.dll", "Kit", "Lamp")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("glow", &Kit::Lamp::glow).Field("lit", &Kit::Lamp::lit).Field("socket", &Kit::Lamp::socket);
    c.Field("label", &Kit::Lamp::label).Field("twin", &Kit::Lamp::twin);
}

namespace
{
const scripting::ScriptClass* WardenClass() { return FindClassInAssemblies("Game.dll", "Game", "Warden"); }
const scripting::ScriptClass* HolderClass() { return scripting::ClassOf<Kit::Holder>(); }

template<class T>
T* InstanceOf(Object* object)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(object);
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

Game::Warden* WardenOf(Object* object) { return InstanceOf<Game::Warden>(object); }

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
            PersistentObject* object = model->ProduceObject(classIDs[i], 0, kMemBaseObject);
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

// The script manager lists the assemblies the game's stored scripts come from; a component added at run
// time from another one (bound to its class, as AddComponent binds it) still keeps its nested table with
// its list of entries, and its lists and arrays of structs, in a copy. An entry's reference into the
// copied hierarchy follows the copy.
TEST_F(ScriptComponentFields, CopyKeepsNestedClassesAndListsOfAComponentFromAnUnlistedAssembly)
{
    ASSERT_LT(m_Manager->GetAssemblyIndex(HolderClass()->GetAssembly()), 0) << "the fixture must not list the kit's assembly";
    GameObject* prefab = MakeGameObject("Prefab");
    ScriptBehaviour* holder = AddScriptOfClass(*prefab, HolderClass(), "holder");
    ScriptBehaviour* keeper = AddScript(*prefab, MakeScript(WardenClass()), "keeper");
    Kit::Holder* original = InstanceOf<Kit::Holder>(holder);
    ASSERT_NE(original, nullptr);
    for (const char* name : {"crate", "barrel"})
    {
        auto entry = scripting::MakeRef<Kit::Entry>();
        entry->name = name;
        entry->weight = 0.25f;
        entry->keeper = WardenOf(keeper);
        original->table->entries->Add(entry);
    }
    original->shelf->slots->Add(Kit::Slot{1, 0.5f});
    original->shelf->slots->Add(Kit::Slot{2, 1.5f});
    original->shelf->fixedSlots = scripting::Array<Kit::Slot>::New(1);
    (*original->shelf->fixedSlots)[0] = Kit::Slot{7, 2.0f};

    auto* copy = dynamic_cast<GameObject*>(CopyObject(*prefab));
    Own(copy);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetComponentCount(), 3);
    Kit::Holder* copied = InstanceOf<Kit::Holder>(copy->GetComponentAt(1));
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->table);
    EXPECT_NE(copied->table.Get(), original->table.Get()) << "the copy has a table of its own";
    ASSERT_EQ(copied->table->entries->Count(), 2);
    EXPECT_EQ(copied->table->entries->Get(0)->name, "crate");
    EXPECT_EQ(copied->table->entries->Get(1)->name, "barrel");
    EXPECT_EQ(copied->table->entries->Get(1)->weight, 0.25f);
    EXPECT_EQ(copied->table->entries->Get(0)->keeper.Get(), WardenOf(copy->GetComponentAt(2)));
    ASSERT_TRUE(copied->shelf);
    ASSERT_EQ(copied->shelf->slots->Count(), 2);
    EXPECT_EQ(copied->shelf->slots->Get(1).x, 2);
    EXPECT_EQ(copied->shelf->slots->Get(1).width, 1.5f);
    ASSERT_TRUE(copied->shelf->fixedSlots);
    ASSERT_EQ(copied->shelf->fixedSlots->Length(), 1);
    EXPECT_EQ((*copied->shelf->fixedSlots)[0].x, 7);
    EXPECT_EQ((*copied->shelf->fixedSlots)[0].width, 2.0f);
    // The original is untouched.
    EXPECT_EQ(original->table->entries->Count(), 2);
    EXPECT_EQ(original->table->entries->Get(0)->keeper.Get(), WardenOf(keeper));
}

// A script component's type tree records its script's fields at their offsets in the managed object
// (bit 31 set), the fields of structs held inline among them, and its own fields at their offsets in
// the native object: the animation binders write through them. Fields with no fixed place in the
// managed object (texts, references) have none. A behaviour without a managed object gives no range.
TEST_F(ScriptComponentFields, TypeTreeRecordsScriptFieldsAtTheirOffsetsInTheManagedObject)
{
    GameObject* gameObject = MakeGameObject("Lamp");
    ScriptBehaviour* behaviour = AddScriptOfClass(*gameObject, scripting::ClassOf<Kit::Lamp>(), "lamp");
    ScriptBehaviour* bare = nullptr;
    {
        LogCapture log;
        bare = AddScriptOfClass(*gameObject, nullptr, "bare");
        EXPECT_EQ(log.Count("The referenced script on this Behaviour is missing!"), 1u);
    }
    Kit::Lamp* lamp = InstanceOf<Kit::Lamp>(behaviour);
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(bare->GetInstance(), nullptr);

    const TypeTreeRoot root = behaviour->GetTypeTreeRoot();
    EXPECT_EQ(root.objectBase, behaviour);
    EXPECT_EQ(root.scriptBase, behaviour->GetInstance());
    EXPECT_EQ(root.scriptSize, scripting::ClassOf<Kit::Lamp>()->GetInstanceSize());
    const TypeTreeRoot bareRoot = bare->GetTypeTreeRoot();
    EXPECT_EQ(bareRoot.objectBase, bare);
    EXPECT_EQ(bareRoot.scriptBase, nullptr);
    EXPECT_EQ(bareRoot.scriptSize, 0u);

    TypeTree tree;
    GenerateTypeTree(*behaviour, tree);
    const auto* instance = reinterpret_cast<const uint8_t*>(behaviour->GetInstance());
    struct Row
    {
        const char* path;
        // The field's address; null for a field without an offset.
        const void* managed;
    };
    const Row scriptRows[] = {
        {"glow", &lamp->glow},
        {"lit", &lamp->lit},
        {"socket", &lamp->socket},
        {"socket.x", &lamp->socket.x},
        {"socket.width", &lamp->socket.width},
        {"label", nullptr},
        {"twin", nullptr},
    };
    for (const Row& row : scriptRows)
    {
        const TypeTreeIterator node = FindChildByPath(tree.Root(), row.path);
        ASSERT_FALSE(node.IsNull()) << row.path;
        const int32_t offset = tree.GetByteOffset(node);
        if (row.managed == nullptr)
        {
            EXPECT_EQ(offset, -1) << row.path;
            continue;
        }
        ASSERT_NE(offset, -1) << row.path;
        EXPECT_NE(offset & TypeTree::kScriptOffsetBit, 0) << row.path;
        EXPECT_EQ(instance + (uint32_t(offset) & ~uint32_t(TypeTree::kScriptOffsetBit)), row.managed) << row.path;
    }
    const int32_t enabled = tree.GetByteOffset(FindChildByPath(tree.Root(), "m_Enabled"));
    ASSERT_NE(enabled, -1);
    EXPECT_EQ(enabled & TypeTree::kScriptOffsetBit, 0);
    EXPECT_LT(size_t(enabled), root.objectSize);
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
