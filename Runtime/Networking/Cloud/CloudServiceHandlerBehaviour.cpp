#include "Runtime/Networking/Cloud/CloudServiceHandlerBehaviour.h"

#include <utility>

#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Networking/Cloud/CloudWebServicesManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Time/ElapsedTime.h"

QUARN_IMPLEMENT_OBJECT_CLASS(CloudServiceHandlerBehaviour, kConcreteClass);

using QuarnEngine::CloudWebService::DataDispatcher;

namespace
{
constexpr uint32_t kCloudDownloadFileFlags = 10;

// A name that stays a file directly inside the download folder.
bool IsSafeDownloadFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}
} // namespace

CloudServiceHandlerBehaviour::CloudServiceHandlerBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

CloudServiceHandlerBehaviour::~CloudServiceHandlerBehaviour()
{
    // Normally stopped by ReleaseBeforeDestroy already; an object never registered is stopped here.
    StopCloudService();
}

void CloudServiceHandlerBehaviour::ReleaseBeforeDestroy()
{
    StopCloudService();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->UnregisterHandler(m_HandlerKey, this);
    Super::ReleaseBeforeDestroy();
}

int CloudServiceHandlerBehaviour::StartCloudService(int32_t handlerKey, CloudServiceStartSettings settings)
{
    if (IsStarted())
        return 0;
    CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr();
    if (manager == nullptr)
    {
        ErrorString("A cloud service cannot start without the cloud web-services manager.");
        return 0;
    }
    const bool withEvents = !settings.eventsURL.empty();
    if (withEvents && settings.eventFolder.empty())
    {
        ErrorString("A cloud service that sends events needs a folder for them; the service was not started.");
        return 0;
    }
    if (withEvents && settings.headerText.size() > kCloudHeaderMaxBytes)
    {
        ErrorString(FormatToString("The cloud service's header text holds %zu bytes, more than the %llu a header may hold; the service "
                                   "was not started.",
                                   settings.headerText.size(), static_cast<unsigned long long>(kCloudHeaderMaxBytes)));
        return 0;
    }
    if (withEvents && !CreateDirectoryAndParents(settings.eventFolder))
    {
        ErrorString(FormatToString("The cloud service's event folder '%s' could not be made; the service was not started.",
                                   settings.eventFolder.c_str()));
        return 0;
    }
    if (!manager->RegisterHandler(handlerKey, this))
    {
        ErrorString(FormatToString("Another cloud service runs under the key %d; the service was not started.", handlerKey));
        return 0;
    }
    if (m_HandlerKey != handlerKey)
        manager->UnregisterHandler(m_HandlerKey, this);
    m_HandlerKey = handlerKey;

    m_Config = std::move(settings.config);
    // A batch of no events would finish every block without sending it.
    if (m_Config.eventsPerBatch == 0)
        m_Config.eventsPerBatch = 1;
    m_Texts[3] = settings.downloadFolder;
    m_DefaultHeaders = settings.defaultHeaders;
    m_WebRequest = settings.webRequest != nullptr ? std::move(settings.webRequest) : CreateCloudWebRequest();
    const size_t bufferSize = settings.readBufferSize != 0 ? settings.readBufferSize : 16 * 1024;
    m_ReadBuffer.reset(new uint8_t[bufferSize]);

    m_Runner.scheduler = &m_Scheduler;
    m_Runner.request = m_WebRequest.get();
    m_Runner.lastReachability.store(0);
    m_Runner.SetWaitFunction(settings.waitFunction, settings.waitContext);
    m_Runner.SetReachabilityFunction(settings.reachabilityFunction);

    m_EventStore.Configure(settings.eventFolder, settings.flushIntervalSeconds, settings.headerText, &m_Scheduler, &m_Dispatcher);
    m_Dispatcher.Configure(&m_Config, settings.eventFolder, settings.eventsURL, &m_Scheduler, &m_Runner, m_ReadBuffer.get(), bufferSize,
                           m_DefaultHeaders);

    m_Scheduler.Start();
    m_Runner.state.store(1, std::memory_order_release);
    m_EventStore.state.store(withEvents ? 1 : 0, std::memory_order_release);
    m_Dispatcher.state.store(withEvents ? 1 : 0, std::memory_order_release);
    m_Started.store(1, std::memory_order_release);
    manager->AddActive(this);
    // Blocks left from an earlier run go first.
    if (withEvents)
        m_Scheduler.ScheduleJob(QuarnEngine::CloudWebService::kCloudFileSystemQueue, &DataDispatcher::DispatchPendingBlocksJob, &m_Dispatcher);
    return 1;
}

int CloudServiceHandlerBehaviour::StopCloudService()
{
    if (!IsStarted())
        return 0;
    m_Started.store(0, std::memory_order_release);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveActive(this);
    m_Runner.state.store(0, std::memory_order_release);
    m_EventStore.state.store(0, std::memory_order_release);
    m_Dispatcher.state.store(0, std::memory_order_release);
    m_Scheduler.Stop();
    // The worker threads are gone: what was written and never reached a folder goes to one now.
    m_EventStore.SaveUnsavedBlocks();
    m_Runner.request = nullptr;
    m_WebRequest.reset();
    m_ReadBuffer.reset();
    m_Dispatcher.readBuffer = nullptr;
    m_Dispatcher.readBufferCapacity = 0;
    DestroyPendingDownloads();
    return 1;
}

void CloudServiceHandlerBehaviour::DestroyPendingDownloads()
{
    for (CloudDownloadRequest* record : m_PendingDownloads)
        delete record;
    m_PendingDownloads.clear();
}

bool CloudServiceHandlerBehaviour::AddEvent(const std::string& text, uint32_t tag)
{
    if (!IsStarted())
        return false;
    if (text.empty())
    {
        ErrorString("A cloud event's text is empty; the event was not added.");
        return false;
    }
    if (text.find('\n') != std::string::npos)
    {
        ErrorString("A cloud event's text holds a line break; the event was not added.");
        return false;
    }
    if (text.size() > kCloudEventMaxTextBytes)
    {
        ErrorString(FormatToString("A cloud event's text holds %zu bytes, more than the %zu an event may hold; the event was not added.",
                                   text.size(), kCloudEventMaxTextBytes));
        return false;
    }
    return m_EventStore.AddEvent(text, tag);
}

bool CloudServiceHandlerBehaviour::RequestDownload(const std::string& url, const std::string& fileName, const CloudHeaderMap& headers,
                                                   scripting::ScriptObject* target, const std::string& methodName)
{
    if (!IsStarted() || m_Texts[3].empty() || url.empty())
        return false;
    if (!IsSafeDownloadFileName(fileName))
    {
        ErrorString(FormatToString("The download file name '%s' is not a plain file name; the download was refused.", fileName.c_str()));
        return false;
    }
    CloudDownloadRequest* record = new CloudDownloadRequest();
    record->listener = this;
    record->url = url;
    record->requestHeaders = m_DefaultHeaders;
    for (const auto& field : headers)
        record->requestHeaders[field.first] = field.second;
    record->retryDelays = &m_Config.retryDelays;
    record->fileName = fileName;
    record->target = scripting::Ref<scripting::ScriptObject>(target);
    record->methodName = methodName;
    m_PendingDownloads.push_back(record);
    if (!m_Runner.QueueJob(*record))
    {
        m_PendingDownloads.pop_back();
        delete record;
        return false;
    }
    return true;
}

void CloudServiceHandlerBehaviour::OnWebRequestDone(CloudWebRequestJob& job)
{
    CloudDownloadRequest& download = static_cast<CloudDownloadRequest&>(job);
    if (download.failed != 0)
        download.changed = 0;
    else
    {
        const std::string* entityTag = FindHeaderValue(download.responseHeaders, "ETag");
        if (entityTag != nullptr)
            download.entityTag = *entityTag;
        const std::string* noneMatch = FindHeaderValue(download.requestHeaders, "If-None-Match");
        if (entityTag != nullptr && noneMatch != nullptr && *entityTag == *noneMatch)
            download.changed = 0;
        // Only a full answer replaces the stored file: a 304 (or another success) carries no body of it,
        // and saving that body would replace the file the script already has with an empty one.
        else if (download.statusCode != 200)
            download.changed = 0;
        else
            download.changed = SaveDownloadBody(download.fileName, download.responseBody) ? 1 : 0;
    }
    int32_t expected = 0;
    download.done.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
}

bool CloudServiceHandlerBehaviour::SaveDownloadBody(const std::string& fileName, const std::string& bytes)
{
    if (!IsStarted() || !IsSafeDownloadFileName(fileName))
        return false;
    const std::string path = JoinPath(m_Texts[3], fileName);
    // Replaced whole: a kill or a full disk while it is written leaves the file that was there. The
    // name is the download folder's own, so whatever stands there gives way, a link included.
    RemoveStaleOwnTemporaries(path);
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kName;
    const OwnFileWriteResult written = WriteOwnFile(path, bytes, options);
    if (written.outcome != OwnFileWrite::kWritten)
        return false;
    TellOwnFileNotKept(written);
    ChangeFileFlags(path, kCloudDownloadFileFlags, kCloudDownloadFileFlags);
    return true;
}

void CloudServiceHandlerBehaviour::DeliverFinishedDownloads()
{
    for (auto it = m_PendingDownloads.begin(); it != m_PendingDownloads.end();)
    {
        CloudDownloadRequest* record = *it;
        int32_t expected = 1;
        if (!record->done.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
        {
            ++it;
            continue;
        }
        it = m_PendingDownloads.erase(it);
        if (record->target.Get() != nullptr && !record->methodName.empty())
        {
            ScriptingInvocation invocation(record->target.Get(), record->methodName.c_str());
            InvocationArguments& arguments = invocation.Arguments();
            arguments.PushString(record->fileName);
            arguments.PushString(record->entityTag);
            arguments.PushBool(record->changed != 0);
            arguments.PushInt(record->statusCode);
            invocation.Invoke();
        }
        delete record;
        // The script may have stopped the service, which freed the other records.
        if (!IsStarted())
            return;
    }
}

void CloudServiceHandlerBehaviour::StepService(double now)
{
    DeliverFinishedDownloads();
    if (!IsStarted())
        return;
    m_EventStore.CheckIdleFlush(now);
}
