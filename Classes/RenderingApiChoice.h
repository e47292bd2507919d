#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MetalBundle;
class MetalDevice;

// The rendering interfaces the build asks for, in the order to try them: the first three entries of
// the build settings' graphics API list, device kind 16 as Metal (4), 11 as OpenGL ES 3 (3), 8 as
// OpenGL ES 2 (2), other kinds skipped; OpenGL ES 2 alone when nothing is left.
std::vector<int> RenderingApiCandidates(const std::vector<int32_t>& buildGraphicsAPIs);

// The first usable candidate: OpenGL ES 2 needs a context of version 2 or more, OpenGL ES 3 system
// 7.0 and a version 3 context, Metal system 8.0 and a Metal device. 0 when none is usable.
int ChooseRenderingAPI(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7, bool osAtLeast8,
                       bool metalDeviceAvailable);

// The same choice with Metal asked for only when it is a candidate on system 8.0 or later: the probe
// runs then, once, and its answer decides.
int ChooseRenderingAPI(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7, bool osAtLeast8,
                       bool (*probeMetalDevice)());

// Why no candidate can start, one clause per candidate in order ("OpenGL ES 3 needs system version 7.0
// or later, and this is 6.0"), for the line the shell prints when the choice is 0.
std::string DescribeRenderingApiRefusal(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7,
                                        bool osAtLeast8, const std::string& systemVersion);

// Metal, looked up at run time: loads the framework bundle, finds its default-device entry and asks
// it for a device. True with the bundle kept loaded and the device kept; otherwise the bundle is
// unloaded and both are dropped. On this platform the framework has no device, so Metal is never
// chosen and OpenGL ES follows.
bool ProbeMetalDevice();
std::shared_ptr<MetalBundle> GetMetalBundle();
std::shared_ptr<MetalDevice> GetMetalDevice();
// Drops the bundle and the device (shut-down and tests).
void ReleaseMetalDevice();
