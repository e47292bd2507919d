#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BuildSettings;
class Component;
class GameManager;
class GameObject;
class Object;
class PlayerSettings;
class ScriptBehaviour;
class ScriptManager;
class Transform;
namespace scripting
{
class Value;
}

// One scene as the player stores it: game objects (name, layer, tag, active flag, parent) with their
// transforms, native components and script components, and any further objects the file should hold.
// The writer builds real engine objects, so the classes it writes must be registered; it keeps them
// inactive (nothing wakes, no script runs while a scene is written) and destroys them when it goes.
// Main thread.
//
//   SceneWriter scene;
//   GameObject& ship = scene.AddGameObject("Ship");
//   scene.AddScript(ship, "Game.dll", "Game", "ShipControl");
//   GameObject& gun = scene.AddGameObject("Gun", &ship);
//   scene.WriteFile(folder + "/level0");
class SceneWriter
{
public:
    SceneWriter();
    ~SceneWriter();
    SceneWriter(const SceneWriter&) = delete;
    SceneWriter& operator=(const SceneWriter&) = delete;

    // An object stored in another file, which references to it name.
    struct ExternalObject
    {
        int32_t instanceID;
        std::string file; // as the reference names the file
        int64_t pathID;
    };

    // A game object with a transform; a child of parent's transform when a parent is given.
    GameObject& AddGameObject(const std::string& name, GameObject* parent = nullptr, bool active = true, uint32_t layer = 0,
                              uint16_t tag = 0);
    static Transform& TransformOf(GameObject& gameObject);
    // A native component by class name; null, with the reason in GetError, when it cannot be added.
    Component* AddComponent(GameObject& gameObject, const char* className);
    // A script component of the class named by assembly, namespace and name. Its script asset is
    // stored in the same file, one per class. When the class is registered and the script runtime
    // runs, the component holds an instance of it, whose serialized fields are stored with the
    // component (set them with SetScriptField); otherwise only the reference to the script.
    Component* AddScript(GameObject& gameObject, const std::string& assembly, const std::string& nameSpace,
                         const std::string& className, int32_t executionOrder = 0);
    // Sets a field of a script component's instance by name, as the stored field will read back.
    // False, with the reason in GetError, when the component has no instance, the class has no such
    // field, or the value does not fit it.
    bool SetScriptField(Component& script, const std::string& field, const scripting::Value& value);
    // A further object for the file (a manager, an asset), stored before the game objects; the writer
    // destroys it when it goes.
    void AddObject(Object* object);

    int32_t GetGameObjectCount() const { return static_cast<int32_t>(m_GameObjects.size()); }
    // Writes the file: the further objects, the script assets, then each game object followed by its
    // components, at path IDs 1, 2, ... in that order. False, with the reason in GetError, on failure.
    bool WriteFile(const std::string& path);
    const std::string& GetError() const { return m_Error; }

private:
    struct StoredGameObject
    {
        int32_t instanceID;
        bool active;
    };
    struct StoredScript
    {
        std::string assembly, nameSpace, className;
        int32_t instanceID;
    };
    friend class DataFolderWriter;
    Component* AttachScript(GameObject& gameObject, const std::string& assembly, const std::string& nameSpace,
                            const std::string& className, int32_t executionOrder, bool registered);
    // The file with the leading objects (the global managers of "mainData") before everything else;
    // references to the external objects name their files.
    bool WriteFileWith(const std::string& path, const std::vector<Object*>& leading, const std::vector<ExternalObject>& externals);

    std::vector<int32_t> m_Extra;
    std::vector<StoredScript> m_Scripts;
    std::vector<StoredGameObject> m_GameObjects;
    std::string m_Error;
};

// A data folder the player starts from: "mainData" holds the global managers and the first scene,
// "level0", "level1", ... the further scenes in build order, and "sharedassets<N>.assets" the shared
// assets of scene N (an empty preload list, then the assets added for it). With built-in resources
// added, "quarn default resources" holds them, the file the player knows as "library/quarn default
// resources". The managers are made once per registered manager class with their defaults; the build
// settings list the scenes and ask for Metal, then OpenGL ES 3. Change them through the accessors
// before Write.
class DataFolderWriter
{
public:
    DataFolderWriter();
    ~DataFolderWriter();
    DataFolderWriter(const DataFolderWriter&) = delete;
    DataFolderWriter& operator=(const DataFolderWriter&) = delete;

    // The next scene in build order (the first is stored in "mainData"), under its project path.
    SceneWriter& AddScene(const std::string& scenePath);
    SceneWriter& GetScene(int32_t index) { return *m_Scenes[static_cast<size_t>(index)].writer; }
    int32_t GetSceneCount() const { return static_cast<int32_t>(m_Scenes.size()); }

    // The manager of a global-manager slot (0 to 18), null when its class is not registered.
    GameManager* GetManager(int32_t slot);
    PlayerSettings& GetPlayerSettings();
    BuildSettings& GetBuildSettings();
    // Leaves the slot's manager out of "mainData", as a damaged build would.
    void OmitManager(int32_t slot);

    // An object for the built-in resource file, under its local ID there; references to it from the
    // other files name that file. The writer destroys it when it goes. False (with GetError) for a
    // null object or a local ID already taken.
    bool AddBuiltinResource(int64_t localID, Object* object);
    // An asset stored with the shared assets of the scene (0 for the first), after its preload list,
    // at path IDs 2, 3, ... in the order added; references from other files name that file. The writer
    // destroys it when it goes.
    void AddSharedAsset(int32_t sceneIndex, Object* object);
    // A script object stored on its own, as a scriptable object is: it goes among the first scene's
    // shared assets with the script asset that names its class. Its script instance carries the
    // stored fields; set them before Write. Null, with GetError, when the program has not registered
    // the class or the object cannot be made.
    ScriptBehaviour* AddScriptableObject(const std::string& assembly, const std::string& nameSpace, const std::string& className);
    // The same, stored in the built-in resource file: its script asset under scriptLocalID and the
    // object under objectLocalID. Null, with GetError, also when either local ID is taken.
    ScriptBehaviour* AddBuiltinScriptableObject(int64_t scriptLocalID, int64_t objectLocalID, const std::string& assembly,
                                                const std::string& nameSpace, const std::string& className);
    // An object the player loads by name: an entry of the resource manager under the path (names are
    // matched in lower case). An object the folder does not store yet goes among the first scene's
    // shared assets. False, with GetError, for a null object or when the resource manager is omitted.
    bool AddResource(const std::string& path, Object* object);

    // Makes the folder when needed and writes every file. False, with the reason in GetError.
    bool Write(const std::string& folder);
    const std::string& GetError() const { return m_Error; }

private:
    struct Scene
    {
        std::string path;
        std::unique_ptr<SceneWriter> writer;
    };
    std::vector<Scene> m_Scenes;
    // By slot; 0 when the slot has no manager.
    std::vector<int32_t> m_Managers;
    // Instance IDs by local ID.
    std::map<int64_t, int32_t> m_Builtins;
    // By scene index: instance IDs in the order added.
    std::map<int32_t, std::vector<int32_t>> m_SharedAssets;
    // The classes of the scriptable objects, in the order added.
    std::vector<SceneWriter::StoredScript> m_AssetScripts;
    // Resource paths (in lower case) with the instance IDs they name, in the order added.
    std::vector<std::pair<std::string, int32_t>> m_Resources;
    std::string m_Error;

    std::vector<SceneWriter::ExternalObject> ExternalObjects() const;
    // Local IDs 0: a shared asset, with the class's shared script asset.
    ScriptBehaviour* MakeScriptableObject(const std::string& assembly, const std::string& nameSpace, const std::string& className,
                                          int64_t scriptLocalID, int64_t objectLocalID);
};

// While a writer stores scenes, the data folder's own script manager answers for the engine, with the
// named libraries added to those it already names and loaded: the script objects of engine objects and
// the fields of the script components are made and stored as the player will read them. The engine's
// previous manager answers again when the scope goes. Not ready when the folder has no script manager.
//
//   DataFolderScriptScope scripts(data, {"QuarnEngine.dll", "Game.dll"});
//   if (!scripts.IsReady()) ...
class DataFolderScriptScope
{
public:
    DataFolderScriptScope(DataFolderWriter& data, std::initializer_list<const char*> libraries);
    ~DataFolderScriptScope();
    DataFolderScriptScope(const DataFolderScriptScope&) = delete;
    DataFolderScriptScope& operator=(const DataFolderScriptScope&) = delete;
    bool IsReady() const { return m_Manager != nullptr; }

private:
    ScriptManager* m_Manager = nullptr;
    GameManager* m_Previous = nullptr;
};
