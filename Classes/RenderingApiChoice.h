#pragma once
#include <cstdint>
#include <vector>

// The rendering interfaces the build asks for, in the order to try them: the first three entries of
// the build settings' graphics API list, device kind 16 as Metal (4), 11 as OpenGL ES 3 (3), 8 as
// OpenGL ES 2 (2), other kinds skipped; OpenGL ES 2 alone when nothing is left.
std::vector<int> RenderingApiCandidates(const std::vector<int32_t>& buildGraphicsAPIs);

// The first usable candidate: OpenGL ES 2 needs a context of version 2 or more, OpenGL ES 3 system
// 7.0 and a version 3 context, Metal system 8.0 and a Metal device. 0 when none is usable.
int ChooseRenderingAPI(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7, bool osAtLeast8,
                       bool metalDeviceAvailable);
