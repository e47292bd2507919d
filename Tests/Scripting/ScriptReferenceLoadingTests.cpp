// References between script components stored in a scene reach the loaded components whatever the
// order of the components in the file: a reference read before the component it names has its script
// instance still resolves, in a plain field, in arrays and lists, and inside nested structs and classes,
// when the whole scene is read and when one component is loaded on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/List.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldCommands.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "ScriptComponentTestSupport.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/ThreadExitRecords.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace Anchors
{
// What the references name; in an assembly of its own, so that a load can go without it.
class Anchor : public QuarnEngine::ScriptBehaviour
{
public:
    int32_t mark = 0;
};
}

namespace Game
{
using Anchors::Anchor;

// A serializable struct holding a reference, inlined in its owner and in lists.
struct AnchorSlot
{
    int32_t weight = 0;
    scripting::Ref<Anchor> anchor;
};

// A serializable class holding a reference.
class AnchorBox : public scripting::ScriptObject
{
public:
    scripting::Ref<Anchor> anchor;
};

// Every kind of place a reference can be stored in.
class Linker : public QuarnEngine::ScriptBehaviour
{
public:
    scripting::Ref<Anchor> anchor;
    scripting::Ref<scripting::Array<scripting::Ref<Anchor>>> row;
    scripting::Ref<scripting::List<scripting::Ref<Anchor>>> list;
    AnchorSlot slot;
    scripting::Ref<AnchorBox> box;
    scripting::Ref<scripting::List<AnchorSlot>> slots;
};
}

SCRIPT_REGISTER_CLASS(Anchors::Anchor, "Anchors.dll", "Anchors", "Anchor")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("mark", &Anchors::Anchor::mark);
}
SCRIPT_REGISTER_CLASS(Game::AnchorSlot, "Game.dll", "Game", "AnchorSlot")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("weight", &Game::AnchorSlot::weight).Field("anchor", &Game::AnchorSlot::anchor);
}
SCRIPT_REGISTER_CLASS(Game::AnchorBox, "Game.dll", "Game", "AnchorBox")
{
    c.ClassAttr<System::SerializableAttribute>();
    c.Field("anchor", &Game::AnchorBox::anchor);
}
SCRIPT_REGISTER_CLASS(Game::Linker, "Game.dll", "Game", "Linker")
{
    using L = Game::Linker;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("anchor", &L::anchor).Field("row", &L::row).Field("list", &L::list);
    c.Field("slot", &L::slot).Field("box", &L::box).Field("slots", &L::slots);
}

namespace
{
using Game::Anchor;

template<class T>
T* LoadedInstanceOf(Object* object)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(object);
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// Every stored place of the linker names the anchor.
void PointEverywhere(Game::Linker& linker, Anchor* anchor)
{
    linker.anchor = anchor;
    linker.row = scripting::Array<scripting::Ref<Anchor>>::New(2);
    (*linker.row)[1] = anchor;
    linker.list = scripting::List<scripting::Ref<Anchor>>::New();
    linker.list->Add(nullptr);
    linker.list->Add(anchor);
    linker.slot.weight = 3;
    linker.slot.anchor = anchor;
    linker.box = scripting::MakeRef<Game::AnchorBox>();
    linker.box->anchor = anchor;
    linker.slots = scripting::List<Game::AnchorSlot>::New();
    linker.slots->Add(Game::AnchorSlot{});
    linker.slots->Add(Game::AnchorSlot{5, anchor});
}

// Where each stored place of the linker points, in the order above.
std::vector<const Anchor*> Targets(const Game::Linker& linker)
{
    std::vector<const Anchor*> targets{linker.anchor.Get()};
    targets.push_back(linker.row && linker.row->Length() == 2 ? (*linker.row)[1].Get() : nullptr);
    targets.push_back(linker.list && linker.list->Count() == 2 ? (*linker.list)[1].Get() : nullptr);
    targets.push_back(linker.slot.anchor.Get());
    targets.push_back(linker.box ? linker.box->anchor.Get() : nullptr);
    targets.push_back(linker.slots && linker.slots->Count() == 2 ? (*linker.slots)[1].anchor.Get() : nullptr);
    return targets;
}

const char* const kPlaces = " (field, array, list, struct, class, list of structs)";

struct Layout
{
    const char* name;
    bool anchorFirst;   // the anchor's game object (or, on one object, its component) comes first
    bool oneGameObject; // both components on one game object
};

const Layout kLayouts[] = {{"other object, linker first", false, false},
                           {"other object, anchor first", true, false},
                           {"same object, linker first", false, true},
                           {"same object, anchor first", true, true}};

class ScriptReferenceLoading : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        LogCapture quiet; // missing common classes are expected here
        LoadManager({"QuarnEngine.dll", "Game.dll", "Anchors.dll"});
        CreatePersistentManager();
    }

    void TearDown() override
    {
        // Loaded objects tell the manager they are destroyed, so it must still exist here.
        ScriptComponentTest::TearDown();
        CleanupPersistentManager();
    }

    // Writes a scene with an anchor (mark 42) and a linker naming it everywhere, laid out as given;
    // answers the linker's path ID. The writer stores the script assets first, then each game object
    // followed by its components.
    int64_t WriteScene(const std::string& path, const Layout& layout)
    {
        LogCapture quiet; // a script component added in play mode reports its script missing until it is given one
        SceneWriter scene;
        GameObject& first = scene.AddGameObject(layout.anchorFirst ? "A" : "L");
        GameObject& second = layout.oneGameObject ? first : scene.AddGameObject(layout.anchorFirst ? "L" : "A");
        GameObject& anchorObject = layout.anchorFirst ? first : second;
        GameObject& linkerObject = layout.anchorFirst ? second : first;
        Component* anchorScript = layout.anchorFirst ? scene.AddScript(anchorObject, "Anchors.dll", "Anchors", "Anchor") : nullptr;
        Component* linkerScript = scene.AddScript(linkerObject, "Game.dll", "Game", "Linker");
        if (!layout.anchorFirst)
            anchorScript = scene.AddScript(anchorObject, "Anchors.dll", "Anchors", "Anchor");
        auto* anchor = LoadedInstanceOf<Anchor>(anchorScript);
        auto* linker = LoadedInstanceOf<Game::Linker>(linkerScript);
        EXPECT_NE(anchor, nullptr) << layout.name << ": " << scene.GetError();
        EXPECT_NE(linker, nullptr) << layout.name << ": " << scene.GetError();
        if (anchor == nullptr || linker == nullptr)
            return 0;
        anchor->mark = 42;
        PointEverywhere(*linker, anchor);
        EXPECT_TRUE(scene.WriteFile(path)) << layout.name << ": " << scene.GetError();
        int64_t pathID = 2; // after the two script assets
        for (GameObject* gameObject : {&first, &second})
        {
            ++pathID;
            for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                ++pathID;
                if (gameObject->GetComponentAt(i) == linkerScript)
                    return pathID;
            }
            if (&second == &first)
                break;
        }
        return 0;
    }

    // The scene read and integrated as the player reads a level: all of the file in one batch, then
    // woken. The live objects.
    std::vector<Object*> LoadScene(const std::string& path)
    {
        std::vector<Object*> objects;
        for (int32_t instanceID : LoadStreamAndIntegrate(path, true))
            objects.push_back(InstanceIDMapFind(instanceID));
        return Owned(objects);
    }

    // One object loaded on its own, as a reference resolved at run time loads it, once the scripts are
    // in memory: what it names is read with it. The live objects of the file.
    std::vector<Object*> LoadOne(const std::string& path, int64_t pathID)
    {
        PersistentManager& manager = GetPersistentManager();
        for (int64_t script : {1, 2})
            EXPECT_NE(manager.LoadObject(manager.PathAndPathIDToInstanceID(path, script)), nullptr);
        EXPECT_NE(manager.LoadObject(manager.PathAndPathIDToInstanceID(path, pathID)), nullptr);
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> classIDs;
        manager.GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
        std::vector<Object*> objects;
        for (int64_t each : pathIDs)
            if (Object* object = InstanceIDMapFind(manager.PathAndPathIDToInstanceID(path, each)))
                objects.push_back(object);
        return Owned(objects);
    }

    std::vector<Object*> Owned(const std::vector<Object*>& objects)
    {
        // Components go with their game objects.
        for (Object* object : objects)
            if (dynamic_cast<Component*>(object) == nullptr)
                Own(object);
        return objects;
    }

    // The loaded script instance of the class on the named game object.
    template<class T>
    static T* Loaded(const std::vector<Object*>& objects, const char* gameObjectName)
    {
        for (Object* object : objects)
            if (T* instance = LoadedInstanceOf<T>(object);
                instance != nullptr && std::string(static_cast<ScriptBehaviour*>(object)->GetGameObject().GetName()) == gameObjectName)
                return instance;
        return nullptr;
    }

    TemporaryFolder m_Folder{"script-references"};
};
} // namespace

TEST_F(ScriptReferenceLoading, ReferencesReachTheirComponentInEitherFileOrder)
{
    for (bool alone : {false, true})
        for (const Layout& layout : kLayouts)
        {
            const std::string name = std::string(layout.name) + (alone ? ", linker loaded alone" : ", scene read");
            const std::string path = m_Folder.Path(std::string("scene-") + std::to_string(&layout - kLayouts) + (alone ? "-alone" : ""));
            const int64_t linkerPathID = WriteScene(path, layout);
            ASSERT_NE(linkerPathID, 0) << name;

            LogCapture log;
            std::vector<Object*> loaded = alone ? LoadOne(path, linkerPathID) : LoadScene(path);
            const char* linkerName = layout.oneGameObject ? (layout.anchorFirst ? "A" : "L") : "L";
            const char* anchorName = layout.oneGameObject ? linkerName : "A";
            Anchor* anchor = Loaded<Anchor>(loaded, anchorName);
            Game::Linker* linker = Loaded<Game::Linker>(loaded, linkerName);
            ASSERT_NE(anchor, nullptr) << name;
            ASSERT_NE(linker, nullptr) << name;
            EXPECT_EQ(anchor->mark, 42) << name;
            EXPECT_EQ(Targets(*linker), std::vector<const Anchor*>(6, anchor)) << name << kPlaces;
            // The unset elements stay empty and the struct's other field is read.
            EXPECT_EQ((*linker->row)[0].Get(), nullptr) << name;
            EXPECT_EQ((*linker->list)[0].Get(), nullptr) << name;
            EXPECT_EQ((*linker->slots)[0].anchor.Get(), nullptr) << name;
            EXPECT_EQ(linker->slot.weight, 3) << name;
            EXPECT_EQ((*linker->slots)[1].weight, 5) << name;
            for (const LogCapture::Entry& entry : log.entries)
                ADD_FAILURE() << name << ": " << entry.message;
        }
}

// A reference to a component that never gets a script instance (its script's assembly is not loaded)
// stays empty, and the load reports the same whichever of the two comes first: the missing script.
TEST_F(ScriptReferenceLoading, AReferenceToAComponentWithoutItsScriptStaysEmptyInEitherOrder)
{
    std::vector<std::vector<std::string>> reports;
    for (const Layout& layout : {kLayouts[0], kLayouts[1]})
    {
        const std::string path = m_Folder.Path(std::string("scene-") + std::to_string(reports.size()));
        ASSERT_NE(WriteScene(path, layout), 0) << layout.name;
        {
            LogCapture quiet;
            LoadManager({"QuarnEngine.dll", "Game.dll"});
        }

        LogCapture log;
        std::vector<Object*> loaded = LoadScene(path);
        Game::Linker* linker = Loaded<Game::Linker>(loaded, "L");
        ASSERT_NE(linker, nullptr) << layout.name;
        EXPECT_EQ(Targets(*linker), std::vector<const Anchor*>(6, nullptr)) << layout.name << kPlaces;
        EXPECT_EQ(linker->slot.weight, 3) << layout.name;
        std::vector<std::string> messages;
        for (const LogCapture::Entry& entry : log.entries)
            messages.push_back(entry.message);
        std::sort(messages.begin(), messages.end());
        reports.push_back(messages);
        {
            LogCapture quiet;
            LoadManager({"QuarnEngine.dll", "Game.dll", "Anchors.dll"});
        }
    }
    EXPECT_EQ(reports[0], std::vector<std::string>{"The referenced script on this Behaviour is missing!"}) << "the anchor's, once";
    EXPECT_EQ(reports[0], reports[1]);
}

// A thread's first read batch (the loader thread's, as a scene starts loading) asks the C library to
// record nothing for the thread's end: it ends the process when such a record cannot be allocated.
TEST(ScriptReferenceBatch, AThreadsFirstBatchMakesNoThreadExitRecord)
{
    int records = -1;
    std::thread([&] {
        const int before = ThreadExitRecordsOfThisThread();
        BeginScriptReferenceBatch();
        BeginScriptReferenceBatch();
        EndScriptReferenceBatch();
        EndScriptReferenceBatch();
        records = ThreadExitRecordsOfThisThread() - before;
    }).join();
    EXPECT_EQ(records, 0);
}
