#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Networking/Cloud/CloudEventStore.h"
#include "Runtime/Networking/Cloud/CloudJobScheduler.h"
#include "Runtime/Networking/Cloud/CloudServiceConfig.h"
#include "Runtime/Networking/Cloud/CloudWebRequest.h"
#include "Runtime/Networking/Cloud/CloudWebRequestRunner.h"
#include "Runtime/Networking/Cloud/DataDispatcher.h"

// A file download on behalf of a script object, reported to one of its methods on the main thread.
struct CloudDownloadRequest : CloudWebRequestJob
{
    std::string fileName;
    // The response's "ETag" once answered (else as given).
    std::string entityTag;
    uint8_t changed = 0;
    scripting::Ref<scripting::ScriptObject> target;
    std::string methodName;
    // Set by the web-request thread when the request has ended; taken by the main thread.
    std::atomic<int32_t> done{0};
};

// What StartCloudService needs; nothing is sent anywhere the caller did not name.
struct CloudServiceStartSettings
{
    // Where event batches are posted; empty: no events are kept or sent.
    std::string eventsURL;
    // The folder of the event blocks (made when missing); required with an events URL.
    std::string eventFolder;
    // Where downloads are written; empty: downloads are refused.
    std::string downloadFolder;
    CloudServiceConfig config;
    // The header text of every batch (a JSON value, written as it is); may be empty.
    std::string headerText;
    // Seconds of no new events after which the block being written is finished and sent.
    int32_t flushIntervalSeconds = 10;
    uint32_t readBufferSize = 16 * 1024;
    // Sent with every request (download requests' own fields win).
    CloudHeaderMap defaultHeaders;
    // The request object; the engine's URL loading when null.
    std::unique_ptr<ICloudWebRequest> webRequest;
    // The waits and the reachability question of the runner (tests replace them); null: the real ones.
    CloudWebRequestRunner::WaitFunction waitFunction = nullptr;
    void* waitContext = nullptr;
    CloudWebRequestRunner::ReachabilityFunction reachabilityFunction = nullptr;
};

// One cloud service: its settings, scheduler, event store, dispatcher, request runner and downloads.
// Driven by the cloud manager's per-frame step once started; the behaviour managers never see it.
class CloudServiceHandlerBehaviour : public Behaviour, public QuarnEngine::CloudWebService::IWebRequestJobListener
{
    QUARN_DECLARE_OBJECT_CLASS(CloudServiceHandlerBehaviour, Behaviour)
    explicit CloudServiceHandlerBehaviour(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CloudServiceHandlerBehaviour() override;

    void ReleaseBeforeDestroy() override;
    void ResetToDefaults() override {}
    void JoinManagers() override {}
    void LeaveManagers() override {}

    // Starts the service under the handler key (main thread): fills the settings, starts the
    // scheduler and the store and dispatcher (with an events URL), and enters the handler in the
    // manager's map and active list. 0 when already started, when the key is taken, without a cloud
    // manager, or when the settings are unusable (reported).
    int StartCloudService(int32_t handlerKey, CloudServiceStartSettings settings);
    // 0 when not started; else stops everything and frees the request object, the read buffer and
    // the pending downloads. Events not yet in a folder are written to one first.
    int StopCloudService();
    bool IsStarted() const { return m_Started.load(std::memory_order_acquire) != 0; }

    // Queues an event (main thread); false when refused (not started, no events, an empty text, a line
    // break, a text over kCloudEventMaxTextBytes; the last three are reported).
    bool AddEvent(const std::string& text, uint32_t tag = 0);
    // Queues a download of the URL into the download folder under fileName; when it has ended, the
    // target's method gets (file name, entity tag, changed, status code) on the main thread. False
    // when refused: not started, no download folder, or a file name that is empty or holds "/", "\",
    // ".." or a NUL.
    bool RequestDownload(const std::string& url, const std::string& fileName, const CloudHeaderMap& headers,
                         scripting::ScriptObject* target, const std::string& methodName);

    // The web-request thread's end of a download.
    void OnWebRequestDone(CloudWebRequestJob& job) override;
    bool SaveDownloadBody(const std::string& fileName, const std::string& bytes);
    // Main thread: reports and frees the finished downloads, in the order they were requested.
    void DeliverFinishedDownloads();
    // The manager's per-frame step for a started handler.
    void StepService(double now);

    int32_t GetHandlerKey() const { return m_HandlerKey; }
    const std::string& GetDownloadFolder() const { return m_Texts[3]; }
    size_t GetPendingDownloadCount() const { return m_PendingDownloads.size(); }
    CloudEventStore& GetEventStore() { return m_EventStore; }
    QuarnEngine::CloudWebService::DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    CloudWebRequestRunner& GetRunner() { return m_Runner; }
    const CloudServiceConfig& GetConfig() const { return m_Config; }

private:
    void DestroyPendingDownloads();

    int32_t m_HandlerKey = 0;
    // [3] is the download folder; the others are the service's own texts.
    std::string m_Texts[5];
    CloudServiceConfig m_Config;
    QuarnEngine::CloudWebService::CloudJobScheduler m_Scheduler;
    CloudEventStore m_EventStore;
    QuarnEngine::CloudWebService::DataDispatcher m_Dispatcher;
    CloudWebRequestRunner m_Runner;
    CloudHeaderMap m_DefaultHeaders;
    std::unique_ptr<ICloudWebRequest> m_WebRequest;
    std::unique_ptr<uint8_t[]> m_ReadBuffer;
    std::atomic<int32_t> m_Started{0};
    std::list<CloudDownloadRequest*> m_PendingDownloads;
};
