/*
 * Sets up a cloud manager and one handler over a temporary folder, then drives them by hand so
 * that a test controls when work happens. The settings point the service at a loopback server, and
 * repeated manager steps carry it forward until a test's condition holds. Script callbacks and
 * requested waits are recorded for checking afterwards, and the file helpers inspect or prepare
 * what lies on disk.
 */
#include "Tests/Networking/CloudTestSupport.h"

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Networking/Cloud/CloudWebServicesManager.h"
#include "Runtime/Time/ElapsedTime.h"
#include "Tests/Networking/NetworkingObjectModel.h"
#include "Tests/Support/ScriptingEnvironment.h"

SCRIPT_REGISTER_CLASS(cloud_test::DownloadProbe, "CloudTests.dll", "CloudTests", "DownloadProbe")
{
    c.Method<&cloud_test::DownloadProbe::OnDownloaded>("OnDownloaded");
}

namespace cloud_test
{
void DownloadProbe::OnDownloaded(std::string fileName, std::string entityTag, bool changed, int32_t status)
{
    calls.push_back(fileName + "|" + entityTag + "|" + (changed ? "1" : "0") + "|" + std::to_string(status));
}

// `self` must point to a CountingWait, since the cast is unchecked.
void CountingWait::Wait(double seconds, void* self)
{
    auto* wait = static_cast<CountingWait*>(self);
    // Adding 0.5 before truncating rounds to the nearest quarter second: 0.3 gives 1.7, stored as
    // 1, which Seconds() reports as 0.25.
    wait->quarterSteps.fetch_add(static_cast<int64_t>(seconds * 4.0 + 0.5));
    wait->calls.fetch_add(1);
    // Lets the server thread run between the attempts.
    std::this_thread::yield();
}

CloudServiceScope::CloudServiceScope()
{
    networking_test::EnsureNetworkingObjectModel();
    EnsureScriptingEnvironment();
    manager = static_cast<CloudWebServicesManager*>(ProduceObject(ClassIDs::CloudWebServicesManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kCloudWebServicesManagerSlot, manager);
    handler = static_cast<CloudServiceHandlerBehaviour*>(
        ProduceObject(ClassIDs::CloudServiceHandlerBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    eventFolder = folder / "events";
    downloadFolder = folder / "downloads";
    // Only the download folder is created here; eventFolder is just a path at this point.
    CreateDirectoryAndParents(downloadFolder);
}

CloudServiceScope::~CloudServiceScope()
{
    // A test may destroy the handler itself if it then sets the pointer to null. The handler goes
    // before the manager, whose slot is cleared last.
    if (handler != nullptr)
        DestroyObjectChecked(handler, true);
    DestroyObjectChecked(manager, true);
    SetGlobalManager(kCloudWebServicesManagerSlot, nullptr);
}

CloudServiceStartSettings CloudServiceScope::EventSettings(const LoopbackHttpServer& server) const
{
    CloudServiceStartSettings settings;
    settings.eventsURL = server.Url("/events");
    settings.eventFolder = eventFolder;
    settings.downloadFolder = downloadFolder;
    settings.headerText = "{\"app\":\"test\"}";
    settings.flushIntervalSeconds = 0;
    settings.readBufferSize = 5;
    return settings;
}

// A negative `now` reads the clock afresh for each step; otherwise every step sees the same time.
bool CloudServiceScope::StepUntil(const std::function<bool()>& done, double seconds, double now)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true)
    {
        manager->Step(now >= 0.0 ? now : ElapsedTimeSeconds());
        // Checked before the deadline, so even a zero limit gets one step and one check.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<std::string> BlockFolders(const std::string& folder)
{
    // The set sorts entries as text, so "10.x" would come before "2.x".
    std::set<std::string> entries;
    GetFolderContents(folder, entries);
    std::vector<std::string> names;
    for (const std::string& entry : entries)
        names.push_back(LastPathComponent(entry));
    return names;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened yields an empty string, the same as an empty file.
    text << file.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}
} // namespace cloud_test
