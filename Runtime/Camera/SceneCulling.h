#pragma once
#include <cstdint>

#include "Runtime/Camera/CullingLists.h"
#include "Runtime/Jobs/JobFence.h"

class CullResults;
struct CullingParameters;

// The visibility test of a camera's five renderer lists as jobs: every non-empty list is split into
// ranges of at least kSceneCullingMinimumNodesPerJob nodes that run on the workers, each writing its
// survivors at the start of its own slice of the list's visible index list, and a completion step per
// list packs the slices into one ascending list. The fence covers every list; the visible lists must
// not be read before it completes.
constexpr int kSceneCullingMinimumNodesPerJob = 256;

void ScheduleSceneCulling(CullResults& results, JobFence& fence, const CullingParameters& parameters, IndexList* visibleLists);
int CountNonEmptyRendererLists(const RendererCullData* rendererLists);

// One list's job data; made by ScheduleSceneCulling, freed by CombineSceneListJob.
struct SceneCullingJobData;
void CullSceneListJob(void* jobData, uint32_t rangeIndex);
void CombineSceneListJob(void* jobData);
