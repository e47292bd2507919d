#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/TemporaryFolder.h"

// An object the persistent layer can read into: a test class gets the bookkeeping from here and
// its passes from DECLARE_TRANSFER_PASSES(override).
class TestPersistentObject : public PersistentObject
{
public:
    explicit TestPersistentObject(int32_t classID, const char* className) : m_ClassID(classID), m_ClassName(className) {}

    int32_t GetClassID() const override { return m_ClassID; }
    MemoryLabel GetMemoryLabel() const override { return kMemBaseObject; }
    TypeTreeRoot GetTypeTreeRoot() const override { return TypeTreeRoot{m_ClassName, this, sizeof(*this), nullptr, 0}; }
    bool IsPersistent() const override { return m_Persistent; }
    void SetPersistent(bool persistent) override { m_Persistent = persistent; }
    void SetHideFlags(uint32_t hideFlags) override { m_HideFlags = hideFlags; }

    int32_t m_ClassID;
    const char* m_ClassName;
    bool m_Persistent = false;
    uint32_t m_HideFlags = 0;
    int32_t m_InstanceID = 0;
    // The ID the object was produced with, before it is registered.
    int32_t m_ProducedInstanceID = 0;
};

// The object model's stand-in: classes registered by ID with a factory, objects kept by instance ID.
class FakeObjectModel : public PersistentObjectModel
{
public:
    struct ClassEntry
    {
        std::string name;
        std::function<std::unique_ptr<TestPersistentObject>()> factory; // empty for abstract classes
    };

    FakeObjectModel();
    ~FakeObjectModel() override;

    void AddClass(int32_t classID, const std::string& name, std::function<std::unique_ptr<TestPersistentObject>()> factory);

    bool CanProduceClass(int32_t classID) override;
    bool IsConcreteClass(int32_t classID) override;
    std::string ClassIDToName(int32_t classID) override;
    PersistentObject* ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel label) override;
    void RegisterInstanceID(PersistentObject* object, int32_t instanceID) override;
    PersistentObject* FindObject(int32_t instanceID) override;
    void ReserveRunTimeInstanceIDs() override { m_RunTimeCounter = std::min(m_RunTimeCounter, -10000); }
    void PostLoadOnLoadingThread(PersistentObject* object) override { m_LoadingThreadSteps.push_back(object); }
    void PostLoad(PersistentObject* object, int32_t loadMode) override
    {
        m_PostLoads.push_back(PostLoadCall{static_cast<TestPersistentObject*>(object)->m_InstanceID, loadMode});
    }

    void BindProducedScript(PersistentObject* object, int32_t scriptInstanceID, PersistentObject* script) override
    {
        m_ScriptBindings.push_back(ScriptBinding{object, scriptInstanceID, script});
        m_StepsBeforeBinding.push_back(m_LoadingThreadSteps.size());
    }

    // Deletes a registered object, as the game destroys one.
    void DestroyObject(int32_t instanceID) { m_Objects.erase(instanceID); }

    // Objects produced and not (yet) registered.
    size_t UnregisteredCount() const { return m_Unregistered.size(); }
    size_t ProducedCount() const { return m_Produced; }

    struct PostLoadCall
    {
        int32_t instanceID; // as registered; 0 for objects post-loaded unregistered
        int32_t loadMode;
        bool operator==(const PostLoadCall&) const = default;
    };

    struct ScriptBinding
    {
        PersistentObject* object;
        int32_t scriptInstanceID;
        PersistentObject* script;
        bool operator==(const ScriptBinding&) const = default;
    };

    int32_t m_RunTimeCounter = 0;
    std::vector<ScriptBinding> m_ScriptBindings;
    std::vector<PersistentObject*> m_LoadingThreadSteps;
    // How many loading-thread steps had run when each binding was made.
    std::vector<size_t> m_StepsBeforeBinding;
    std::vector<PostLoadCall> m_PostLoads;

private:
    std::map<int32_t, ClassEntry> m_Classes;
    std::vector<std::unique_ptr<TestPersistentObject>> m_Unregistered;
    size_t m_Produced = 0;
    std::map<int32_t, std::unique_ptr<TestPersistentObject>> m_Objects;
    PersistentObjectModel* m_Previous; // an installed object model, put back afterwards
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
