/*
 * Writes scenes and whole data folders with the scene writer, then loads them through the engine's
 * own reading code and compares the result with what was put in. The writers live in an inner
 * scope that closes before the load, so the checks see objects that came from the files. One test
 * starts the engine on a complete folder; the others load a single level file and look at its
 * objects by their position in the file. The last one also changes and rereads a loaded parent to
 * check the world position of its child.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "SettingsTestSupport.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
void SceneWriterNoAssembly() {}

// Counts the live objects of every class, as the query names the base class Object.
size_t SceneWriterLiveObjects()
{
    std::vector<Object*> objects;
    return FindObjectsOfClass(ClassIDs::Object, &objects, false);
}

// Data folders written by the scene writer, read back through the persistent manager as the player
// reads them.
class SceneWriterTest : public PersistentEngineTest
{
protected:
    SceneWriterTest() : PersistentEngineTest(&SceneWriterNoAssembly) {}

    // The file's objects, read and integrated; answers the live objects in file order.
    std::vector<Object*> Load(const std::string& path)
    {
        std::vector<Object*> objects;
        // An ID without a live object leaves a null in the list, so positions still match the file
        // order.
        for (int32_t instanceID : LoadStreamAndIntegrate(path))
            objects.push_back(InstanceIDMapFind(instanceID));
        return objects;
    }

    TemporaryFolder m_Folder{"scene-writer"};
};
}

TEST_F(SceneWriterTest, DataFolderStartsTheEngineWithItsManagersAndScenes)
{
    // Counted before the writer exists and compared after its scope has closed, so an object left
    // behind by the writer raises the second number.
    const size_t before = SceneWriterLiveObjects();
    {
        DataFolderWriter data;
        SceneWriter& first = data.AddScene("Assets/Scenes/Title.scene");
        first.AddScript(first.AddGameObject("Menu"), "Game.dll", "Game", "Menu");
        data.AddScene("Assets/Scenes/Level.scene").AddGameObject("Floor");
        data.GetPlayerSettings().iosAppInBackgroundBehavior = 2;
        ASSERT_TRUE(data.Write(m_Folder.Path("Data"))) << data.GetError();
    }
    EXPECT_EQ(SceneWriterLiveObjects(), before) << "the writer leaves nothing behind";
    // The first scene becomes mainData and the second level0, so scene n after the first is
    // level(n - 1). Two scenes therefore give two sharedassets files and no level1.
    for (const char* file : {"mainData", "level0", "sharedassets0.assets", "sharedassets1.assets"})
        EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder.Path("Data/") + file)) << file;
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path("Data/level1")));

    // Set up before the engine starts, so that a failed start can print what was logged.
    LogCapture log;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder.Path("Data"), m_Folder.Path())) << log.printed;
    const BuildSettings* build = GetBuildSettings();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->scenes, (std::vector<std::string>{"Assets/Scenes/Title.scene", "Assets/Scenes/Level.scene"}));
    EXPECT_EQ(build->levelFileNames, (std::vector<std::string>{"mainData", "level0"}));
    EXPECT_EQ(std::vector<int32_t>(build->m_GraphicsAPIs.begin(), build->m_GraphicsAPIs.end()), (std::vector<int32_t>{16, 11, 8}));
    EXPECT_EQ(GetPlayerSettings()->iosAppInBackgroundBehavior, 2);
    // The script manager names the engine's assembly and those the scenes' scripts come from.
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> classIDs;
    // The script manager is found by its class ID, since its path ID in the file is not fixed by
    // the test.
    GetPersistentManager().GetObjectPathIDsAndClassIDs("mainData", pathIDs, classIDs);
    for (size_t i = 0; i < classIDs.size(); ++i)
        if (classIDs[i] == ClassIDs::ScriptManager)
        {
            auto* scripts = dynamic_cast<ScriptManager*>(
                ResolvePPtr(GetPersistentManager().PathAndPathIDToInstanceID("mainData", pathIDs[i])));
            ASSERT_NE(scripts, nullptr);
            EXPECT_EQ(scripts->GetAssemblyNames(), (std::vector<std::string>{"QuarnEngine.dll", "Game.dll"}));
        }
}

TEST_F(SceneWriterTest, SceneKeepsHierarchyFlagsAndScriptsAsWritten)
{
    {
        SceneWriter scene;
        // After the name come the parent, the active flag, the layer (8) and the tag (5), which
        // are checked below on the loaded object.
        GameObject& ship = scene.AddGameObject("Ship", nullptr, true, 8, 5);
        SceneWriter::TransformOf(ship).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        GameObject& gun = scene.AddGameObject("Gun", &ship, false);
        SceneWriter::TransformOf(gun).SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        // Both objects use the same class, so the file holds one script asset for the two
        // behaviours. The order 7 given here must survive the second call, which names none.
        scene.AddScript(ship, "Game.dll", "Game", "ShipControl", 7);
        scene.AddScript(gun, "Game.dll", "Game", "ShipControl");
        // An unknown component answers null and sets the error text, but the scene can still be
        // written afterwards.
        EXPECT_EQ(scene.AddComponent(gun, "NoSuchComponent"), nullptr);
        EXPECT_NE(scene.GetError().find("'NoSuchComponent' cannot be added to 'Gun'"), std::string::npos) << scene.GetError();
        EXPECT_FALSE(ship.IsActiveInHierarchy()) << "nothing wakes while a scene is written";
        ASSERT_TRUE(scene.WriteFile(m_Folder.Path("level0"))) << scene.GetError();
    }
    LogCapture log;
    const std::vector<Object*> objects = Load(m_Folder.Path("level0"));
    // One script asset per class, then each game object with its components.
    std::vector<int32_t> classes;
    for (Object* object : objects)
        classes.push_back(object != nullptr ? object->GetClassID() : -1);
    EXPECT_EQ(classes, (std::vector<int32_t>{ClassIDs::ScriptAsset, ClassIDs::GameObject, ClassIDs::Transform, ClassIDs::ScriptBehaviour,
                                             ClassIDs::GameObject, ClassIDs::Transform, ClassIDs::ScriptBehaviour}));
    // The size is asserted before the indexed casts below, which do not check the type or the
    // bounds. Index 1 is the ship, 4 the gun and 6 the gun's script.
    ASSERT_EQ(objects.size(), 7u);
    auto* script = static_cast<ScriptAsset*>(objects[0]);
    EXPECT_EQ(script->GetFullClassName(), "Game.ShipControl");
    EXPECT_EQ(script->GetAssemblyName(), "Game.dll");
    EXPECT_EQ(script->GetExecutionOrder(), 7);
    auto* ship = static_cast<GameObject*>(objects[1]);
    auto* gun = static_cast<GameObject*>(objects[4]);
    EXPECT_STREQ(ship->GetName(), "Ship");
    EXPECT_EQ(ship->GetLayer(), 8u);
    EXPECT_EQ(ship->GetTag(), 5);
    EXPECT_TRUE(ship->IsSelfActive());
    EXPECT_FALSE(gun->IsSelfActive());
    EXPECT_EQ(QueryTransform(*gun)->GetParent(), QueryTransform(*ship));
    // The parent's (1, 2, 3) plus the local (0, 1, 0) gives (1, 3, 3).
    EXPECT_EQ(QueryTransform(*gun)->GetPosition(), Vector3f(1.0f, 3.0f, 3.0f));
    EXPECT_EQ(static_cast<ScriptBehaviour*>(objects[6])->GetScript().GetInstanceID(), script->GetInstanceID());
}

// The world positions kept by loaded transforms follow every later change of a parent: a move, and
// a reread of the parent from its file, which writes its local values straight back.
TEST_F(SceneWriterTest, LoadedTransformsKeepNoStaleWorldPositions)
{
    {
        SceneWriter scene;
        GameObject& ship = scene.AddGameObject("Ship");
        SceneWriter::TransformOf(ship).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        GameObject& gun = scene.AddGameObject("Gun", &ship);
        SceneWriter::TransformOf(gun).SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        ASSERT_TRUE(scene.WriteFile(m_Folder.Path("level0"))) << scene.GetError();
    }
    const std::vector<Object*> objects = Load(m_Folder.Path("level0"));
    // Without scripts the file holds game object, transform, game object, transform, so the
    // transforms are at 1 and 3.
    ASSERT_EQ(objects.size(), 4u);
    auto* ship = static_cast<Transform*>(objects[1]);
    auto* gun = static_cast<Transform*>(objects[3]);
    ASSERT_EQ(gun->GetParent(), ship);
    // Asking for the position before the move matters: the child now has a world position to keep,
    // which the move must make out of date.
    EXPECT_EQ(gun->GetPosition(), Vector3f(1.0f, 3.0f, 3.0f));
    ship->SetLocalPosition(Vector3f(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(gun->GetPosition(), Vector3f(5.0f, 6.0f, 5.0f));
    // The reread undoes the move to (5, 5, 5) and brings back (1, 2, 3) from the file, so the
    // child must go from (5, 6, 5) back to (1, 3, 3).
    ASSERT_TRUE(GetPersistentManager().RereadObject(*ship, ship->GetInstanceID()));
    EXPECT_EQ(ship->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(gun->GetPosition(), Vector3f(1.0f, 3.0f, 3.0f));
    // One more move after the reread, to check that the child still follows its parent: (0, 0, 0)
    // plus (0, 1, 0).
    ship->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(gun->GetPosition(), Vector3f(0.0f, 1.0f, 0.0f));
}
