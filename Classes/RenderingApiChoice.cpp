/*
 * Turns the build's ordered graphics API list into a rendering interface that can run here.
 * RenderingApiCandidates does the mapping, and both choosers and the refusal text walk its result,
 * so they share one order. One chooser is told whether Metal has a device; the other asks a
 * callback, and ProbeMetalDevice fits that signature. A successful probe leaves its bundle and
 * device in two file-level pointers until ReleaseMetalDevice or the next probe drops them.
 */
#include "Classes/RenderingApiChoice.h"

#include <algorithm>

#include "Platform/Metal/MetalRecorder.h"

namespace
{
// Set together once a probe has succeeded, and both null after a failed one.
std::shared_ptr<MetalBundle> g_MetalBundle;
std::shared_ptr<MetalDevice> g_MetalDevice;
} // namespace

std::vector<int> RenderingApiCandidates(const std::vector<int32_t>& buildGraphicsAPIs)
{
    std::vector<int> candidates;
    // Skipped kinds still use up a place: {16, 7, 11, 8} gives {4, 3}, because the 8 is the fourth
    // entry.
    const size_t looked = std::min<size_t>(buildGraphicsAPIs.size(), 3);
    for (size_t i = 0; i < looked; ++i)
        switch (buildGraphicsAPIs[i])
        {
            case 16: candidates.push_back(4); break;
            case 11: candidates.push_back(3); break;
            case 8: candidates.push_back(2); break;
            default: break;
        }
    if (candidates.empty())
        candidates.push_back(2);
    return candidates;
}

int ChooseRenderingAPI(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7, bool osAtLeast8,
                       bool metalDeviceAvailable)
{
    for (int candidate : RenderingApiCandidates(buildGraphicsAPIs))
    {
        const bool usable = (candidate == 2 && glContextVersion >= 2) || (candidate == 3 && osAtLeast7 && glContextVersion >= 3) ||
                            (candidate == 4 && osAtLeast8 && metalDeviceAvailable);
        if (usable)
            return candidate;
    }
    return 0;
}

int ChooseRenderingAPI(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7, bool osAtLeast8,
                       bool (*probeMetalDevice)())
{
    for (int candidate : RenderingApiCandidates(buildGraphicsAPIs))
    {
        // Metal is settled here, so the probe's cost is paid only when the list reaches Metal on a
        // new enough system.
        if (candidate == 4)
        {
            if (osAtLeast8 && probeMetalDevice != nullptr && probeMetalDevice())
                return candidate;
            continue;
        }
        // The other candidates go back through the first overload as a one-entry list, so their
        // rules stay in one place; the bool argument selects that overload.
        if (ChooseRenderingAPI(std::vector<int32_t>{candidate == 3 ? 11 : 8}, glContextVersion, osAtLeast7, osAtLeast8, false) != 0)
            return candidate;
    }
    return 0;
}

// Presumes the choice was 0: it names a requirement for each candidate without testing that all of
// them fail.
std::string DescribeRenderingApiRefusal(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7,
                                        bool osAtLeast8, const std::string& systemVersion)
{
    const std::string system = systemVersion.empty() ? std::string() : ", and this is " + systemVersion;
    const std::string context = glContextVersion > 0 ? "the window's context is OpenGL ES " + std::to_string(glContextVersion)
                                                     : "the window has no OpenGL ES context";
    std::string text;
    for (int candidate : RenderingApiCandidates(buildGraphicsAPIs))
    {
        if (!text.empty())
            text += "; ";
        // The + binds tighter than ?:, so the system version is added only to the clause about
        // versions.
        if (candidate == 4)
            text += osAtLeast8 ? "Metal needs a Metal device, and this platform has none" : "Metal needs system version 8.0 or later" + system;
        else if (candidate == 3)
            text += !osAtLeast7 ? "OpenGL ES 3 needs system version 7.0 or later" + system
                                : "OpenGL ES 3 needs an OpenGL ES 3 context, and " + context;
        else
            text += "OpenGL ES 2 needs an OpenGL ES 2 context, and " + context;
    }
    return text;
}

bool ProbeMetalDevice()
{
    // Dropping the earlier result first means a failed probe can't leave an old device behind.
    ReleaseMetalDevice();
    std::shared_ptr<MetalBundle> bundle = MetalBundleWithPath("/System/Library/Frameworks/Metal.framework");
    if (bundle == nullptr || !bundle->load())
        return false;
    MetalBundle::DeviceCreator create = bundle->lookupFunction("MTLCreateSystemDefaultDevice");
    std::shared_ptr<MetalDevice> device = create != nullptr ? create() : nullptr;
    if (device == nullptr)
    {
        bundle->unload();
        return false;
    }
    g_MetalBundle = std::move(bundle);
    g_MetalDevice = std::move(device);
    return true;
}

std::shared_ptr<MetalBundle> GetMetalBundle() { return g_MetalBundle; }
std::shared_ptr<MetalDevice> GetMetalDevice() { return g_MetalDevice; }

void ReleaseMetalDevice()
{
    if (g_MetalBundle != nullptr)
        g_MetalBundle->unload();
    g_MetalBundle = nullptr;
    g_MetalDevice = nullptr;
}
