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

namespace
{
constexpr const char* kPelStoreWriteFailed = "A buffered store could not write; its pending values wait for the next flush: ";
} // namespace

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
    // Without a running routine (not started, or its runner gone) nothing else would hand it on.
    if (!m_Started || !QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(m_Runner)))
        Flush();
}

void PelBufferedStore::Flush()
{
    for (const auto& entry : m_Pending->Entries())
    {
        try
        {
            Write(entry.key, entry.value);
        }
        catch (const std::exception& failure)
        {
            // The pairs written so far are gone from the pending ones; this and the rest wait.
            PelLog::Write(2, kPelStoreWriteFailed + std::string(failure.what()));
            return;
        }
        std::string written;
        // A write of the same key during Write itself is kept for the next flush.
        if (m_Pending->TryGetValue(entry.key, written) && written == entry.value)
            m_Pending->Remove(entry.key);
    }
}

Ref<scripting::IEnumerator> PelBufferedStore::Routine()
{
    m_Started = true;
    while (true)
    {
        const float interval = m_Interval;
        if (interval > 0.0f)
            co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(interval);
        else
            co_yield nullptr;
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

void PelBufferedStoreRunner::FlushAll()
{
    // A store's Flush reports its own write failures; a copy, since a flush may start another store.
    const std::vector<Ref<PelBufferedStore>> stores = m_Stores;
    for (const Ref<PelBufferedStore>& store : stores)
        store->Flush();
}

void PelBufferedStoreRunner::OnApplicationPause(bool) { FlushAll(); }
void PelBufferedStoreRunner::OnApplicationQuit() { FlushAll(); }

// The stores hold the runner; the runner hands their pending writes on and lets them go with its object.
void PelBufferedStoreRunner::OnDestroy()
{
    FlushAll();
    m_Stores.clear();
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
