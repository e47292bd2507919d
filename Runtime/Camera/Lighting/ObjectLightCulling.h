#pragma once
#include <cstdint>

#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ActiveLights;
struct VisibleNode;
struct ObjectLightCullingContext;

// One light that can reach a visible object: the index into the lights of the camera's ActiveLights
// and how much it matters to that object.
struct LightCandidate
{
    uint32_t lightIndex;
    float score;
};

// The per-object light lists of one camera cull, computed on the job system after light culling.
//
// Outputs: candidates holds object 0's candidates, then object 1's, ..., each object's sorted by
// descending score; offsets has one entry per visible object plus one (object i owns
// [offsets[i], offsets[i + 1])). Each visible node's hasOffscreenLights is written too. Readers
// complete the fence before reading any of them. With no visible object or no active light nothing
// is scheduled and the outputs are left as they are.
//
// The visible nodes, the active lights and the output arrays must stay alive and unchanged until the
// fence completes; the rendering path and the light-probe state are read here, on the main thread.
void ScheduleObjectLightCulling(JobFence& fence, int32_t renderPath, dynamic_array<VisibleNode>& visibleNodes,
                                const ActiveLights& activeLights, dynamic_array<LightCandidate>& candidates,
                                dynamic_array<int32_t>& offsets);

// The job over one range of objects (the context's range jobIndex).
void ObjectLightCullingJob(ObjectLightCullingContext* context, uint32_t jobIndex);
// Joins the jobs' lists into the outputs and frees the context; runs once, after every job.
void CombineObjectLightLists(ObjectLightCullingContext* context);

// How many object-light pairs one job gets at least, and how many jobs one camera gets at most.
constexpr int kObjectLightPairsPerJob = 500;
constexpr int kObjectLightMaxJobs = 16;
// The fewest objects per job for that many objects and lights (never below 1).
int ObjectLightMinimumObjectsPerJob(int objectCount, int lightCount);
