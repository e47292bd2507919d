#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Networking/Cloud/CloudServiceHandlerBehaviour.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

class CloudWebServicesManager;

namespace cloud_test
{
// A script object whose method OnDownloaded(fileName, entityTag, changed, status) records its calls
// as "name|tag|changed|status".
class DownloadProbe : public scripting::ScriptObject
{
public:
    void OnDownloaded(std::string fileName, std::string entityTag, bool changed, int32_t status);
    std::vector<std::string> calls;
};

// A wait that waits nothing: it adds up the seconds asked for.
struct CountingWait
{
    std::atomic<int64_t> quarterSteps{0};
    std::atomic<int> calls{0};
    static void Wait(double seconds, void* self);
    double Seconds() const { return static_cast<double>(quarterSteps.load()) * 0.25; }
};

// The object model with the cloud classes, a cloud manager in slot 18 and one handler, and a temporary
// folder with "events" and "downloads" in it. Tears everything down again.
class CloudServiceScope
{
public:
    CloudServiceScope();
    ~CloudServiceScope();

    // Settings that post events to the server's "/events" and keep them in the folder.
    CloudServiceStartSettings EventSettings(const LoopbackHttpServer& server) const;
    // Runs the manager's per-frame step at `now` until done() or the seconds (of real time) ran out.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0, double now = -1.0);

    CloudWebServicesManager* manager = nullptr;
    CloudServiceHandlerBehaviour* handler = nullptr;
    TemporaryFolder folder{"cloud"};
    std::string eventFolder, downloadFolder;
};

// The event-block folders in the folder, oldest first (names only).
std::vector<std::string> BlockFolders(const std::string& folder);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
} // namespace cloud_test
