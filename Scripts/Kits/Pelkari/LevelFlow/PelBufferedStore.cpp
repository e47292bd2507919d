#include "Scripts/Kits/Pelkari/LevelFlow/PelBufferedStore.h"

#include <exception>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"

namespace PelLevelManager
{
using scripting::Ref;

PelBufferedStore::PelBufferedStore() : m_Pending(scripting::Dictionary<std::string, std::string>::New())
{
    m_Runner = PelObjectUtil::FindOrCreateChild<PelBufferedStoreRunner>(nullptr, PelBufferedStoreRunner::kObjectName);
    if (m_Runner)
        m_Runner->Run(Ref<PelBufferedStore>(this));
}

PelBufferedStore::~PelBufferedStore() = default;

void PelBufferedStore::Set(const std::string& key, const std::string& value)
{
    m_Pending->Set(key, value);
    // Without a running routine nothing else hands the pair on: before the routine's first step, and
    // also once the runner is gone with its object, where the pair would wait for a flush that never
    // comes and be lost.
    if (!m_Started || !QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(m_Runner)))
        Flush();
}

void PelBufferedStore::Flush()
{
    // A failing Write passes to the caller; the pair it failed on and the ones after it stay pending.
    for (const auto& entry : m_Pending->Entries())
    {
        Write(entry.key, entry.value);
        // Each pair leaves the pending ones once written, and only while it still holds the value
        // written: emptied after the loop, the dictionary would drop a Set of the same key made during
        // Write (by a store whose Write sets again), and that write would be lost.
        std::string written;
        if (m_Pending->TryGetValue(entry.key, written) && written == entry.value)
            m_Pending->Remove(entry.key);
    }
}

Ref<scripting::IEnumerator> PelBufferedStore::Routine()
{
    m_Started = true;
    while (true)
    {
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(m_Interval);
        if (m_Pending->Count() > 0)
            Flush();
    }
}

PelBufferedStoreRunner::PelBufferedStoreRunner() = default;
PelBufferedStoreRunner::~PelBufferedStoreRunner() = default;

void PelBufferedStoreRunner::Run(const Ref<PelBufferedStore>& store)
{
    if (!store)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (m_Started)
        PelLog::Write(1, kRunAgainWarning, Ref<QuarnEngine::Object>(this));
    m_Stores.push_back(store);
    StartCoroutine_Auto(store->Routine());
    m_Started = true;
}

void PelBufferedStoreRunner::Awake() { QuarnEngine::Object::DontDestroyOnLoad(Ref<QuarnEngine::Object>(get_gameObject())); }

void PelBufferedStoreRunner::FlushEach(const std::vector<Ref<PelBufferedStore>>& stores)
{
    // A store whose Write fails does not keep the stores after it from flushing (at quit their writes
    // would be lost); the first failure passes on once all have had their flush.
    std::exception_ptr failure;
    for (const Ref<PelBufferedStore>& store : stores)
    {
        try
        {
            store->Flush();
        }
        catch (...)
        {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// A copy, since a flush may start another store.
void PelBufferedStoreRunner::OnApplicationPause(bool) { FlushEach(std::vector<Ref<PelBufferedStore>>(m_Stores)); }
void PelBufferedStoreRunner::OnApplicationQuit() { FlushEach(std::vector<Ref<PelBufferedStore>>(m_Stores)); }

// The stores hold the runner; the runner hands their pending writes on and lets them go with its object.
void PelBufferedStoreRunner::OnDestroy()
{
    std::vector<Ref<PelBufferedStore>> stores;
    stores.swap(m_Stores);
    FlushEach(stores);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelBufferedStore, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelBufferedStore")
{
    using S = PelLevelManager::PelBufferedStore;
    c.Flags(scripting::kClassAbstract);
    c.Method<&S::Set>("Set").Method<&S::Flush>("Flush").Method<&S::Routine>("Routine");
    c.Property<&S::get_interval, &S::set_interval>("interval");
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelBufferedStoreRunner, PelLevelManager::kPelLevelFlowLibrary.assembly,
                      PelLevelManager::kPelLevelFlowLibrary.nameSpace, "PelBufferedStoreRunner")
{
    using R = PelLevelManager::PelBufferedStoreRunner;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&R::Awake>("Awake").Method<&R::OnApplicationPause>("OnApplicationPause").Method<&R::OnApplicationQuit>("OnApplicationQuit");
    c.Method<&R::OnDestroy>("OnDestroy").Method<&R::Run>("Run");
}
