#pragma once
#include <cstdint>
#include <vector>

// The rendering interfaces the build asks for, in the order to try them: the first three entries of
// the build settings' graphics API list, device kind 16 as Metal (4), 11 as OpenGL ES 3 (3), 8 as
// OpenGL ES 2 (2), other kinds skipped; OpenGL ES 2 alone when nothing is left.
std::vector<int> RenderingApiCandidates(const std::vector<int32_t>& buildGraphicsAPIs);

// The display link's frame interval (ticks of a 60 Hz screen per frame) when the link is made: a
// target rate of 0 or less counts as 30, above 60 as 60.
int DisplayLinkIntervalAtCreation(int targetFrameRate);
// The interval after a change of the target frame rate: 1 below a rate of 1, else 60 / rate, at least 1.
int DisplayLinkIntervalForRate(int targetFrameRate);
