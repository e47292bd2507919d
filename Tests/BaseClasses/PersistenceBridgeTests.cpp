// A scene written with the serialized-file writer and read back through the persistent manager into
// live engine objects: the object model and the persistent manager reached through the installed
// bridges, with no stand-in on either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Serialize/ActivationQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "SceneTestSupport.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The scene's objects by path ID.
enum : int64_t
{
    kRootObject = 1,
    kRootTransform = 2,
    kChildObject = 3,
    kChildTransform = 4,
    kLooseObject = 5, // a game object without components
    kRootProbe = 6,   // in scenes written with a probe on the root
};

class PersistenceBridgeTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        CreatePersistentManager();
    }

    void TearDown() override
    {
        // Loaded objects tell the manager they are destroyed, so it must still exist here.
        SceneTest::TearDown();
        CleanupPersistentManager();
    }

    // Root (with a Transform, and with rootProbe a probe) holding Child (with a Transform) at (1, 2, 3),
    // and a loose game object.
    std::string WriteScene(const std::string& name, uint32_t version, bool bigEndian, bool rootProbe = false)
    {
        GameObject* root = Make("Root", nullptr, rootProbe ? kProbe : kNoExtra);
        GameObject* child = Make("Child", &T(root), kNoExtra);
        T(child).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        GameObject* loose = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
        loose->ResetToDefaults();
        loose->SetName("Loose");

        SerializedFileWriter writer(version, bigEndian);
        const struct
        {
            int64_t pathID;
            Object* object;
        } objects[] = {{kRootObject, root}, {kRootTransform, &T(root)}, {kChildObject, child}, {kChildTransform, &T(child)},
                       {kLooseObject, loose}, {kRootProbe, rootProbe ? root->GetComponentAt(1) : nullptr}};
        for (const auto& entry : objects)
            if (entry.object != nullptr)
                writer.MapReference(entry.object->GetInstanceID(), LocalIdentifier{0, entry.pathID});
        for (const auto& entry : objects)
            if (entry.object != nullptr)
            {
                EXPECT_TRUE(writer.AddObject(entry.pathID, entry.object->GetClassID(), *entry.object)) << writer.GetError();
            }
        std::string path = m_Folder.Path(name);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        // Only the loaded copies remain.
        DestroyAllLiveObjects();
        return path;
    }

    // What the loading code will do: produce every object of the stream through the installed object
    // model under its persistent ID, then read each with the stream active. The objects enter the
    // instance-ID map before any is read, so references between them resolve while reading.
    std::vector<Object*> LoadStream(const std::string& path)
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
        }
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            SerializedFileRef file = manager.StreamForObject(stream, pathIDs[i]);
            if (!file || loaded[i] == nullptr)
                continue;
            manager.SetActiveReadStream(stream);
            file->ReadObject(pathIDs[i], 0, true, nullptr, nullptr, *loaded[i]);
            manager.SetActiveReadStream(-1);
        }
        manager.Unlock();
        return loaded;
    }

    static Object* Loaded(const std::string& path, int64_t pathID)
    {
        return InstanceIDMapFind(GetPersistentManager().PathAndPathIDToInstanceID(path, pathID));
    }


    TemporaryFolder m_Folder{"bridge"};
};
}

TEST_F(PersistenceBridgeTest, SceneReadsBackIntoLiveObjectsWhoseReferencesResolveToEachOther)
{
    const struct
    {
        uint32_t version;
        bool bigEndian;
    } formats[] = {{15, false}, {15, true}, {9, false}};
    for (const auto& format : formats)
    {
        const std::string name = "scene" + std::to_string(format.version) + (format.bigEndian ? "b" : "l");
        const std::string path = WriteScene(name, format.version, format.bigEndian);

        std::vector<int64_t> pathIDs;
        std::vector<int32_t> classIDs;
        GetPersistentManager().GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
        EXPECT_EQ(pathIDs, (std::vector<int64_t>{1, 2, 3, 4, 5})) << name;
        EXPECT_EQ(classIDs, (std::vector<int32_t>{ClassIDs::GameObject, ClassIDs::Transform, ClassIDs::GameObject,
                                                  ClassIDs::Transform, ClassIDs::GameObject}))
            << name;

        LogCapture log;
        std::vector<Object*> loaded = LoadStream(path);
        EXPECT_TRUE(log.messages.empty()) << name << ": " << (log.messages.empty() ? "" : log.messages[0]);
        ASSERT_EQ(loaded.size(), 5u) << name;
        std::vector<int32_t> ids;
        for (Object* object : loaded)
        {
            ASSERT_NE(object, nullptr) << name;
            EXPECT_GT(object->GetInstanceID(), 0) << name;
            EXPECT_EQ(object->GetInstanceID() % 2, 0) << name;
            EXPECT_TRUE(object->IsPersistent()) << name;
            EXPECT_EQ(ResolvePPtr(object->GetInstanceID()), object) << name;
            ids.push_back(object->GetInstanceID());
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << name << ": instance IDs are distinct";

        auto* root = dynamic_cast<GameObject*>(Loaded(path, kRootObject));
        auto* rootTransform = dynamic_cast<Transform*>(Loaded(path, kRootTransform));
        auto* child = dynamic_cast<GameObject*>(Loaded(path, kChildObject));
        auto* childTransform = dynamic_cast<Transform*>(Loaded(path, kChildTransform));
        ASSERT_TRUE(root && rootTransform && child && childTransform) << name;
        EXPECT_STREQ(root->GetName(), "Root") << name;
        EXPECT_STREQ(child->GetName(), "Child") << name;

        // m_Component
        ASSERT_EQ(root->GetComponentCount(), 1) << name;
        EXPECT_EQ(root->GetComponentAt(0), rootTransform) << name;
        EXPECT_EQ(root->GetComponentClassIDAt(0), ClassIDs::Transform) << name;
        ASSERT_EQ(child->GetComponentCount(), 1) << name;
        EXPECT_EQ(child->GetComponentAt(0), childTransform) << name;
        // m_GameObject
        EXPECT_EQ(rootTransform->GetGameObjectPtr(), root) << name;
        EXPECT_EQ(childTransform->GetGameObjectPtr(), child) << name;
        // m_Father and m_Children
        EXPECT_EQ(rootTransform->GetParent(), nullptr) << name;
        ASSERT_EQ(rootTransform->GetChildCount(), 1) << name;
        EXPECT_EQ(rootTransform->GetChild(0), childTransform) << name;
        EXPECT_EQ(childTransform->GetParent(), rootTransform) << name;
        EXPECT_EQ(childTransform->GetChildCount(), 0) << name;
        EXPECT_EQ(childTransform->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f)) << name;

        DestroyAllLiveObjects();
    }
}

namespace
{
// An object of another layer, which the engine's object model must never take for one of its own.
class BridgeForeignObject : public PersistentObject
{
public:
    int32_t GetClassID() const override { return ClassIDs::GameObject; }
    MemoryLabel GetMemoryLabel() const override { return kMemBaseObject; }
    TypeTreeRoot GetTypeTreeRoot() const override { return TypeTreeRoot{}; }
    bool IsPersistent() const override { return true; }
    void SetPersistent(bool) override {}
    void SetHideFlags(uint32_t) override {}
    void TransferWrite(SerializedWriter&) override {}
    void TransferRead(SerializedReader&) override {}
    void TransferRemapReferences(PPtrRemapper&) override {}
    void TransferTypeTree(TypeTreeBuilder&) override {}
    void TransferReadSwapped(SerializedSwapReader&) override {}
    void TransferReadByName(TypeTreeReader&) override {}
};
}

TEST_F(PersistenceBridgeTest, ObjectModelTakesOnlyItsOwnObjects)
{
    PersistentObjectModel* model = GetPersistentObjectModel();
    ASSERT_NE(model, nullptr);
    BridgeForeignObject foreign;
    PersistentObject* own = model->ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject);
    ASSERT_NE(own, nullptr);
    const int32_t foreignID = 4000002;
    const int32_t ownID = 4000004;

    model->RegisterInstanceID(&foreign, foreignID);
    model->PostLoadOnLoadingThread(&foreign);
    model->PostLoad(&foreign, 3);
    EXPECT_EQ(InstanceIDMapFind(foreignID), nullptr);

    const PersistentObjectModel::LoadedObject objects[] = {{&foreign, foreignID + 4}, {own, ownID}};
    model->AwakeLoadedObjects(objects, std::size(objects));
    EXPECT_EQ(InstanceIDMapFind(foreignID + 4), nullptr);
    Object* registered = InstanceIDMapFind(ownID);
    EXPECT_EQ(registered, dynamic_cast<Object*>(own));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(model->FindObject(ownID), own);
    DestroyObjectNow(registered);
}

// A stream batch's queue hands over its entries as they are: entries taken out early (the deleted
// key), entries without an object and objects of another layer among them. Only the engine's own
// objects under live keys are awoken; a deleted entry is left alone whatever it still points to.
TEST_F(PersistenceBridgeTest, ObjectModelAwakesOnlyTheLiveEntriesOfAQueue)
{
    PersistentObjectModel* model = GetPersistentObjectModel();
    ASSERT_NE(model, nullptr);
    BridgeForeignObject foreign;
    PersistentObject* own = model->ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject);
    PersistentObject* takenEarly = model->ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(takenEarly, nullptr);
    const int32_t ownID = 4000010;
    const int32_t foreignID = 4000012;

    const ActivationEntry entries[] = {
        {ActivationQueue::kDeletedKey, true, true, takenEarly},
        {ownID - 2, true, true, nullptr},
        {foreignID, true, true, &foreign},
        {ownID, true, true, own},
    };
    model->AwakeQueuedObjects(entries, std::size(entries));
    Object* registered = InstanceIDMapFind(ownID);
    EXPECT_EQ(registered, dynamic_cast<Object*>(own));
    EXPECT_EQ(InstanceIDMapFind(ownID - 2), nullptr);
    EXPECT_EQ(InstanceIDMapFind(foreignID), nullptr);
    auto* early = dynamic_cast<Object*>(takenEarly);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetInstanceID(), 0) << "the entry taken out early is left alone";

    model->RegisterInstanceID(takenEarly, ownID + 4);
    DestroyObjectNow(early);
    if (registered != nullptr)
        DestroyObjectNow(registered);
}

// A post-load that loads again awakes the objects it loaded inside the outer awake, which is still
// walking its own queue: the inner one must not take the outer one's storage.
TEST_F(PersistenceBridgeTest, AnAwakeInsideAPostLoadLeavesTheOuterOneWhole)
{
    PersistentObjectModel* model = GetPersistentObjectModel();
    ASSERT_NE(model, nullptr);
    std::vector<ActivationEntry> outer;
    for (int i = 0; i < 12; ++i)
        outer.push_back(ActivationEntry{4000100 + 2 * i, true, true, model->ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject)});
    PersistentObject* inner = model->ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject);
    ASSERT_NE(inner, nullptr);
    const int32_t innerID = 4000200;
    bool nested = false;
    g_OnProbePostLoad = [&](Component&) {
        if (nested)
            return;
        nested = true;
        const ActivationEntry entries[] = {{innerID, true, true, inner}};
        model->AwakeQueuedObjects(entries, std::size(entries));
    };
    model->AwakeQueuedObjects(outer.data(), outer.size());
    g_OnProbePostLoad = nullptr;

    EXPECT_TRUE(nested);
    const std::vector<std::string> events = TakeEvents();
    EXPECT_EQ(events.size(), outer.size() + 1) << "every object post-loaded once";
    for (const ActivationEntry& entry : outer)
        EXPECT_EQ(InstanceIDMapFind(entry.instanceID), dynamic_cast<Object*>(entry.object)) << entry.instanceID;
    EXPECT_EQ(InstanceIDMapFind(innerID), dynamic_cast<Object*>(inner));
}

// An awake makes a game object's post-load in its first visit when the post-load has nothing to do
// but find it inactive, and then leaves the queue's post-load pass out. Each case here needs the
// pass, or a post-load that does more: the result is always that of post-loading every object.
TEST_F(PersistenceBridgeTest, AwakeLeavesEveryObjectAsItsOwnPostLoadWould)
{
    const struct
    {
        const char* name;
        bool persistent; // false: as objects read outside a file's integration, which become active
        bool withProbe;  // a component of another class on the root, queued behind the game objects
    } cases[] = {
        {"stored objects alone", true, false},
        {"active objects alone", false, false},
        {"stored objects and a probe", true, true},
        {"active objects and a probe", false, true},
    };
    PersistentObjectModel* model = GetPersistentObjectModel();
    ASSERT_NE(model, nullptr);
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string path = WriteScene(std::string("awake") + std::to_string(index++), 15, false, c.withProbe);
        std::vector<Object*> loaded = LoadStream(path);
        ASSERT_EQ(loaded.size(), c.withProbe ? 6u : 5u) << c.name;
        // The root first, on its own (a game object with a probe is never post-loaded ahead); then the
        // rest, the probe among them.
        std::vector<PersistentObjectModel::LoadedObject> roots;
        std::vector<PersistentObjectModel::LoadedObject> objects;
        for (Object* object : loaded)
        {
            ASSERT_NE(object, nullptr) << c.name;
            object->SetPersistent(c.persistent);
            const bool root = object == Loaded(path, kRootObject) || object == Loaded(path, kRootTransform);
            (root ? roots : objects).push_back({object, object->GetInstanceID()});
        }
        model->AwakeLoadedObjects(roots.data(), roots.size());
        TakeEvents();

        const uint64_t generation = GetMessageHandlingGeneration();
        model->AwakeLoadedObjects(objects.data(), objects.size());
        // Whoever remembered what the game objects' components handle has to look again, however
        // their post-loads were made.
        EXPECT_NE(GetMessageHandlingGeneration(), generation) << c.name << ": message handling noted as changed";

        auto* root = dynamic_cast<GameObject*>(Loaded(path, kRootObject));
        auto* child = dynamic_cast<GameObject*>(Loaded(path, kChildObject));
        auto* loose = dynamic_cast<GameObject*>(Loaded(path, kLooseObject));
        ASSERT_TRUE(root && child && loose) << c.name;
        EXPECT_EQ(root->IsActiveInHierarchy(), !c.persistent) << c.name;
        EXPECT_EQ(child->IsActiveInHierarchy(), !c.persistent) << c.name;
        EXPECT_FALSE(loose->IsActiveInHierarchy()) << c.name;
        EXPECT_EQ(root->GetActiveNode().next != nullptr, !c.persistent) << c.name << ": the root in the active lists";
        EXPECT_EQ(child->GetActiveNode().next != nullptr, !c.persistent) << c.name << ": the child in the active lists";
        EXPECT_EQ(loose->GetActiveNode().next, nullptr) << c.name;
        const std::vector<std::string> events = TakeEvents();
        const auto postLoads =
            std::count_if(events.begin(), events.end(), [](const std::string& event) { return event.rfind("PostLoad ", 0) == 0; });
        EXPECT_EQ(postLoads, c.withProbe ? 1 : 0) << c.name << ": the probe post-loaded once";
        DestroyAllLiveObjects();
    }
}

TEST_F(PersistenceBridgeTest, ObjectModelCallsReachTheManager)
{
    const std::string path = WriteScene("scene", 15, false);
    PersistenceHooks* hooks = GetPersistenceHooks();
    ASSERT_NE(hooks, nullptr);
    PersistentManager& manager = GetPersistentManager();

    // Before loading: stored objects of registered, concrete classes can be resolved (loading by reference
    // is tested on its own below).
    const int32_t looseID = manager.PathAndPathIDToInstanceID(path, kLooseObject);
    EXPECT_TRUE(CanResolveInstanceID(looseID));
    EXPECT_FALSE(CanResolveInstanceID(manager.PathAndPathIDToInstanceID(path, 99)));
    EXPECT_EQ(hooks->PathAndPathIDToInstanceID(path, kLooseObject), looseID);

    std::vector<Object*> loaded = LoadStream(path);
    ASSERT_EQ(loaded.size(), 5u);
    Object* loose = Loaded(path, kLooseObject);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(hooks->ReadObjectForLoadingThread(looseID), loose);

    // References in file form, both ways, relative to the stream being read or written.
    const int32_t stream = manager.InsertPathName(path, false);
    const int32_t childTransformID = manager.PathAndPathIDToInstanceID(path, kChildTransform);
    manager.Lock();
    manager.SetActiveReadStream(stream);
    EXPECT_EQ(LocalIdentifierToInstanceID(0, kChildTransform), childTransformID);
    EXPECT_EQ(LocalIdentifierToInstanceID(0, 0), 0);
    EXPECT_EQ(LocalIdentifierToInstanceID(7, kChildTransform), 0) << "file ID the stream does not list";
    manager.SetActiveReadStream(-1);
    manager.SetActiveWriteStream(stream);
    int32_t fileID = -1;
    int64_t pathID = -1;
    InstanceIDToLocalIdentifier(childTransformID, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, kChildTransform);
    InstanceIDToLocalIdentifier(-12, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0) << "a run-time object has no place in a file";
    manager.SetActiveWriteStream(-1);
    manager.Unlock();

    // Destroying a loaded object records it as destroyed in its file and forgets its identity.
    DestroyObjectNow(loose);
    std::vector<int64_t> pathIDs;
    manager.GetObjectPathIDs(path, pathIDs);
    EXPECT_EQ(pathIDs, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_FALSE(CanResolveInstanceID(looseID));
    GlobalIdentifier global;
    EXPECT_FALSE(manager.InstanceIDToGlobalIdentifier(looseID, global));

    // Unloading keeps the identity: the object is persistent no more, but its file still lists it.
    Object* root = Loaded(path, kRootObject);
    ASSERT_NE(root, nullptr);
    const int32_t rootID = root->GetInstanceID();
    hooks->MakeObjectUnpersistent(rootID, 0);
    EXPECT_FALSE(root->IsPersistent());
    EXPECT_FALSE(manager.InstanceIDToGlobalIdentifier(rootID, global));
    pathIDs.clear();
    manager.GetObjectPathIDs(path, pathIDs);
    EXPECT_EQ(pathIDs, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(PersistenceBridgeTest, ReferencesToStoredObjectsLoadThroughTheManager)
{
    const std::string path = WriteScene("loading", 15, false);
    PersistentManager& manager = GetPersistentManager();
    const int32_t rootID = manager.PathAndPathIDToInstanceID(path, kRootObject);
    const int32_t childTransformID = manager.PathAndPathIDToInstanceID(path, kChildTransform);

    // The loading-thread resolution gives the object at once, produced but neither read nor integrated.
    Object* pending = GetPersistenceHooks()->ReadObjectForLoadingThread(childTransformID);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(manager.FindQueuedObject(childTransformID), pending);
    EXPECT_EQ(InstanceIDMapFind(childTransformID), nullptr);

    // A synchronous load reads the object, reads what waits unread and awakes everything queued.
    Object* root = LoadObjectForInstanceID(rootID);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetClassID(), ClassIDs::GameObject);
    EXPECT_STREQ(root->GetName(), "Root");
    EXPECT_EQ(InstanceIDMapFind(rootID), root);
    EXPECT_EQ(InstanceIDMapFind(childTransformID), pending);
    EXPECT_EQ(manager.QueuedObjectCount(), 0u);
    auto* childTransform = dynamic_cast<Transform*>(pending);
    ASSERT_NE(childTransform, nullptr);
    EXPECT_EQ(childTransform->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    // Every reference of the scene resolves by loading what is still on disk.
    Object* child = ResolvePPtr(manager.PathAndPathIDToInstanceID(path, kChildObject));
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(child->GetName(), "Child");
    EXPECT_EQ(ResolvePPtr(manager.PathAndPathIDToInstanceID(path, 99)), nullptr);
}

TEST_F(PersistenceBridgeTest, StreamBatchNeverTakesAnObjectOfAnotherClassForTheOneAReferenceNames)
{
    // The root's component list names its transform (a Component reference to a Transform, which the
    // batch then knows to be a component). Every stored reference to the child's transform names the
    // loose game object instead: the child's component list (a Component reference) and the root
    // transform's children (Transform references), both read after that.
    GameObject* root = Make("Root", nullptr, kNoExtra);
    GameObject* child = Make("Child", &T(root), kNoExtra);
    GameObject* loose = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    loose->ResetToDefaults();
    loose->SetName("Loose");
    SerializedFileWriter writer;
    const struct
    {
        int64_t pathID;
        Object* object;
    } objects[] = {{kRootObject, root}, {kRootTransform, &T(root)}, {kChildObject, child}, {kChildTransform, &T(child)},
                   {kLooseObject, loose}};
    for (const auto& entry : objects)
        writer.MapReference(entry.object->GetInstanceID(), LocalIdentifier{0, entry.object == &T(child) ? kLooseObject : entry.pathID});
    for (const auto& entry : objects)
        ASSERT_TRUE(writer.AddObject(entry.pathID, entry.object->GetClassID(), *entry.object)) << writer.GetError();
    const std::string path = m_Folder.Path("crossed");
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
    DestroyAllLiveObjects();

    LogCapture log;
    ASSERT_EQ(LoadStreamAndIntegrate(path).size(), 5u);

    auto* loadedRoot = dynamic_cast<GameObject*>(Loaded(path, kRootObject));
    auto* rootTransform = dynamic_cast<Transform*>(Loaded(path, kRootTransform));
    auto* loadedChild = dynamic_cast<GameObject*>(Loaded(path, kChildObject));
    Object* loadedLoose = Loaded(path, kLooseObject);
    ASSERT_TRUE(loadedRoot && rootTransform && loadedChild && loadedLoose);
    ASSERT_EQ(loadedRoot->GetComponentCount(), 1);
    EXPECT_EQ(loadedRoot->GetComponentAt(0), rootTransform);
    // The game object never stands in for a component or a transform.
    for (int i = 0; i < loadedChild->GetComponentCount(); ++i)
        EXPECT_NE(static_cast<Object*>(loadedChild->GetComponentAt(i)), loadedLoose);
    for (int i = 0; i < rootTransform->GetChildCount(); ++i)
        EXPECT_NE(static_cast<Object*>(rootTransform->GetChild(i)), loadedLoose);
    EXPECT_FALSE(log.messages.empty()) << "the child's component that does not load is reported";
}

TEST_F(PersistenceBridgeTest, StreamBatchReadsEveryStoredChildOfATransformInOrder)
{
    // A root transform whose children fill the references kept on the stack exactly, or pass them; in
    // both byte orders. Then the stored count of the children, made larger than the data left or
    // negative: the file is reported corrupted once, the root reads no children, and the load's repair
    // gives it back those whose stored parent it is.
    struct Case
    {
        int children;
        bool bigEndian;
        int32_t storedCount; // 0: as written
    };
    const Case cases[] = {
        {32, false, 0}, {33, false, 0}, {33, true, 0}, {3, false, 0x7FFFFFFF}, {3, true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.children << " children" << (c.bigEndian ? ", big-endian" : "")
                                        << ", stored count " << c.storedCount);
        GameObject* root = Make("Root", nullptr, kNoExtra);
        std::vector<Object*> objects = {root, &T(root)};
        for (int i = 0; i < c.children; ++i)
        {
            GameObject* child = Make("Child", &T(root), kNoExtra);
            T(child).SetLocalPosition(Vector3f(float(i), 0.0f, 0.0f));
            objects.push_back(child);
            objects.push_back(&T(child));
        }
        SerializedFileWriter writer(15, c.bigEndian);
        for (size_t i = 0; i < objects.size(); ++i)
            writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i + 1)});
        for (size_t i = 0; i < objects.size(); ++i)
            ASSERT_TRUE(writer.AddObject(int64_t(i + 1), objects[i]->GetClassID(), *objects[i])) << writer.GetError();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();
        DestroyAllLiveObjects();
        if (c.storedCount != 0)
        {
            // The root transform's children: their count, then the first child transform's reference
            // (file ID 0, path ID 4), all in the file's byte order.
            std::vector<uint8_t> pattern;
            auto put = [&](uint64_t value, int size) {
                for (int i = 0; i < size; ++i)
                    pattern.push_back(uint8_t(value >> (c.bigEndian ? 8 * (size - 1 - i) : 8 * i)));
            };
            put(uint64_t(c.children), 4);
            put(0, 4);
            put(4, 8);
            auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
            ASSERT_NE(found, bytes.end());
            pattern.clear();
            put(uint32_t(c.storedCount), 4);
            std::copy(pattern.begin(), pattern.end(), found);
        }
        const std::string path = m_Folder.Path("children" + std::to_string(c.children) + (c.bigEndian ? "b" : "l") +
                                                std::to_string(c.storedCount));
        {
            FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
            std::fclose(file);
        }

        LogCapture log;
        ASSERT_EQ(LoadStreamAndIntegrate(path).size(), objects.size());

        auto* rootTransform = dynamic_cast<Transform*>(Loaded(path, 2));
        ASSERT_NE(rootTransform, nullptr);
        if (c.storedCount != 0)
        {
            const size_t corrupted = size_t(std::count_if(log.messages.begin(), log.messages.end(), [](const std::string& message) {
                return message.find("' is corrupted! Remove it and launch quarn again!") != std::string::npos;
            }));
            EXPECT_EQ(corrupted, 1u);
        }
        else
            EXPECT_TRUE(log.messages.empty()) << log.messages[0];
        ASSERT_EQ(rootTransform->GetChildCount(), c.children);
        if (c.storedCount != 0)
        {
            for (int i = 0; i < c.children; ++i)
                EXPECT_EQ(dynamic_cast<Transform*>(Loaded(path, 4 + 2 * i))->GetParent(), rootTransform) << "child " << i;
        }
        else
        {
            for (int i = 0; i < c.children; ++i)
            {
                Transform* child = rootTransform->GetChild(i);
                EXPECT_EQ(child, Loaded(path, 4 + 2 * i)) << "child " << i;
                ASSERT_NE(child, nullptr);
                EXPECT_EQ(child->GetParent(), rootTransform);
                EXPECT_EQ(child->GetLocalPosition(), Vector3f(float(i), 0.0f, 0.0f)) << "child " << i;
            }
        }
        DestroyAllLiveObjects();
        GetPersistentManager().UnloadStream(path, true);
    }
}

TEST_F(PersistenceBridgeTest, ObjectModelMakesARunOfOneClassAsItMakesEachObject)
{
    PersistentObjectModel* model = GetPersistentObjectModel();
    ASSERT_NE(model, nullptr);
    // More than one slab and more than one stretch of the run factory; pooled and ordinary storage.
    struct Case
    {
        int32_t classID;
        size_t count;
        size_t expected;
    };
    const Case cases[] = {
        {ClassIDs::Transform, 150, 150},
        {ClassIDs::GameObject, 70, 70},
        {ClassIDs::EditorExtension, 3, 3},
        {ClassIDs::Object, 4, 0},    // abstract
        {987654, 2, 0},             // not a class
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        std::vector<PersistentObject*> made(c.count, nullptr);
        ASSERT_EQ(model->ProduceObjects(c.classID, kMemBaseObject, nullptr, made.data(), made.size()), c.expected);
        std::vector<Object*> objects;
        for (size_t i = 0; i < c.expected; ++i)
        {
            Object* object = dynamic_cast<Object*>(made[i]);
            ASSERT_NE(object, nullptr) << i;
            EXPECT_EQ(object->GetClassID(), c.classID);
            EXPECT_EQ(object->GetInstanceID(), 0) << "unregistered until the reader gives it its ID";
            objects.push_back(object);
        }
        std::sort(objects.begin(), objects.end());
        EXPECT_EQ(std::adjacent_find(objects.begin(), objects.end()), objects.end()) << "two objects in one place";
        for (Object* object : objects)
            delete object;
    }
}

// An asset with a loading-thread step of its own, which notes the name the asset has read by then; and
// one that keeps that step as it inherits it. Neither is registered until a test asks for it.
class SteppedAsset : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(SteppedAsset, NamedObject, 216)
    explicit SteppedAsset(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : NamedObject(label, mode) {}
    void PostLoadOnLoadingThread() override { s_Steps.push_back(GetName()); }

    static std::vector<std::string> s_Steps;
};
std::vector<std::string> SteppedAsset::s_Steps;
QUARN_IMPLEMENT_OBJECT_CLASS(SteppedAsset, kConcreteClass);

class InheritedStepAsset : public SteppedAsset
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(InheritedStepAsset, SteppedAsset, 217)
    explicit InheritedStepAsset(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : SteppedAsset(label, mode) {}
};
QUARN_IMPLEMENT_OBJECT_CLASS(InheritedStepAsset, kConcreteClass);

// A stream batch leaves out the loading-thread step of classes that keep the one doing nothing (game
// objects and transforms here). Classes registered after a first load, whose step is their own or
// inherited, still get it: once each object is read, in the file's order, among objects without one;
// and every object is integrated after.
TEST_F(PersistenceBridgeTest, StreamBatchGivesItsLoadingThreadStepToEveryClassThatHasOneInOrder)
{
    const std::string before = WriteScene("before", 15, false);
    ASSERT_EQ(LoadStreamAndIntegrate(before).size(), 5u);
    DestroyAllLiveObjects();

    InheritedStepAsset::RegisterType();
    EXPECT_FALSE(ClassHasLoadingThreadStep(ClassIDs::GameObject));
    EXPECT_FALSE(ClassHasLoadingThreadStep(ClassIDs::Transform));
    EXPECT_TRUE(ClassHasLoadingThreadStep(SteppedAsset::kClassID));
    EXPECT_TRUE(ClassHasLoadingThreadStep(InheritedStepAsset::kClassID));
    EXPECT_TRUE(ClassHasLoadingThreadStep(-12345)) << "a class nobody registered may have one";

    GameObject* root = Make("Root", nullptr, kNoExtra);
    GameObject* child = Make("Child", &T(root), kNoExtra);
    auto asset = [](int32_t classID, const char* name) {
        Object* made = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        made->SetName(name);
        return made;
    };
    const std::vector<Object*> objects = {root,
                                          &T(root),
                                          asset(SteppedAsset::kClassID, "first"),
                                          child,
                                          asset(InheritedStepAsset::kClassID, "inherited"),
                                          &T(child),
                                          asset(SteppedAsset::kClassID, "second"),
                                          asset(SteppedAsset::kClassID, "third")};
    SerializedFileWriter writer;
    for (size_t i = 0; i < objects.size(); ++i)
        writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i + 1)});
    for (size_t i = 0; i < objects.size(); ++i)
        ASSERT_TRUE(writer.AddObject(int64_t(i + 1), objects[i]->GetClassID(), *objects[i])) << writer.GetError();
    const std::string path = m_Folder.Path("stepped");
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
    DestroyAllLiveObjects();

    SteppedAsset::s_Steps.clear();
    ASSERT_EQ(LoadStreamAndIntegrate(path).size(), objects.size());
    EXPECT_EQ(SteppedAsset::s_Steps, (std::vector<std::string>{"first", "inherited", "second", "third"}));
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_NE(Loaded(path, int64_t(i + 1)), nullptr) << "object " << i + 1 << " is integrated";
    auto* loadedRoot = dynamic_cast<GameObject*>(Loaded(path, 1));
    ASSERT_NE(loadedRoot, nullptr);
    EXPECT_EQ(loadedRoot->GetComponentAt(0), Loaded(path, 2));
    EXPECT_EQ(dynamic_cast<InheritedStepAsset*>(Loaded(path, 5)) != nullptr, true);
}
