#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace PelLevelManager
{
class PelBufferedStoreRunner;

// A key/value writer that collects writes and hands them to its Write in batches: every interval
// seconds, when the application pauses or quits, and at once while its periodic routine has not run
// yet. A later write of a key replaces the earlier one. The routine runs on a runner component of its
// own object that survives scene loads. A game's store derives from it and supplies Write; a Write
// that fails passes to the caller, and what was not handed on stays pending for the next flush.
class PelBufferedStore : public scripting::ScriptObject
{
public:
    static constexpr float kDefaultInterval = 16.0f;

    // Finds or makes the runner and has it run this store.
    PelBufferedStore();
    ~PelBufferedStore() override;

    void Set(const std::string& key, const std::string& value);
    // Hands every pending pair on (in the order first written) and forgets each once written.
    virtual void Flush();
    virtual void Write(const std::string& key, const std::string& value) = 0;
    float get_interval() const { return m_Interval; }
    void set_interval(float seconds) { m_Interval = seconds; }
    bool get_started() const { return m_Started; }
    int32_t PendingCount() const { return m_Pending->Count(); }
    // Waits the interval (read at each wait) between flushes of what is pending. Never ends.
    scripting::Ref<scripting::IEnumerator> Routine();
    const scripting::Ref<PelBufferedStoreRunner>& get_runner() const { return m_Runner; }

private:
    scripting::Ref<scripting::Dictionary<std::string, std::string>> m_Pending;
    bool m_Started = false;
    float m_Interval = kDefaultInterval;
    scripting::Ref<PelBufferedStoreRunner> m_Runner;
};

// Runs the stores' routines and flushes every store it runs on pause and quit: all of them, not only
// the last one given to it, whose earlier stores' pending writes would otherwise be lost at quit.
class PelBufferedStoreRunner final : public QuarnEngine::ScriptBehaviour
{
public:
    static constexpr const char* kObjectName = "PelBufferedStoreRunner";
    static constexpr const char* kRunAgainWarning = "The buffered store runner runs a further store";

    PelBufferedStoreRunner();
    ~PelBufferedStoreRunner() override;

    // Starts the store's routine here and keeps the store; a runner that runs one already warns.
    void Run(const scripting::Ref<PelBufferedStore>& store);
    bool get_started() const { return m_Started; }
    const std::vector<scripting::Ref<PelBufferedStore>>& Stores() const { return m_Stores; }

    void Awake();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    void OnDestroy();

private:
    static void FlushEach(const std::vector<scripting::Ref<PelBufferedStore>>& stores);
    std::vector<scripting::Ref<PelBufferedStore>> m_Stores;
    bool m_Started = false;
};
} // namespace PelLevelManager
