/*
 * Culls the scene's renderer lists in parallel, leaving for each non-empty list a packed array of
 * surviving node indices. The scheduler allocates one job block per such list and splits the list
 * into ranges. Range jobs filter their nodes into separate slices of the shared output array, so
 * they need no locking. Once a list's ranges are done, its completion closes the gaps between
 * slices, publishes the total and frees the block.
 */
#include "Runtime/Camera/SceneCulling.h"

#include <new>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingPredicates.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Memory/Allocation.h"

// The job system splits a parallel-for into at most this many ranges.
constexpr int kSceneCullingMaxRanges = 16;

// Shared by all range jobs of one list; each job writes just its own entry of rangeVisibleCounts.
struct SceneCullingJobData
{
    // Held by pointer, not copied, so the caller's parameters must stay alive and unchanged until
    // the fence completes.
    const CullingParameters* parameters;
    RendererCullData list;
    IndexList* output;
    int32_t listIndex;
    bool occlusionCulled;
    int rangeCount;
    JobRange ranges[kSceneCullingMaxRanges];
    // Survivors of each range, written by the range's job and read by the completion.
    int32_t rangeVisibleCounts[kSceneCullingMaxRanges];
};

int CountNonEmptyRendererLists(const RendererCullData* rendererLists)
{
    int count = 0;
    for (int i = 0; i < kRendererListCount; ++i)
        if (rendererLists[i].count != 0)
            ++count;
    return count;
}

void CullSceneListJob(void* jobData, uint32_t rangeIndex)
{
    SceneCullingJobData& data = *static_cast<SceneCullingJobData*>(jobData);
    // List 0 under occlusion culling is the occlusion pass's; no provider exists, so it never is.
    if (data.occlusionCulled)
        return;
    const JobRange& range = data.ranges[rangeIndex];
    const CullingParameters& parameters = *data.parameters;
    const int32_t first = static_cast<int32_t>(range.start);
    const int32_t end = first + static_cast<int32_t>(range.count);
    // A range with start 40 and count 30 writes to output entries 40 to 69. The output array
    // therefore needs room for the whole list, not just for the survivors.
    IndexList slice;
    slice.indices = data.output->indices + first;
    slice.capacity = static_cast<int32_t>(range.count);
    CullNodeRange(parameters, data.list.nodes, first, end, slice);
    FilterByFrustum(parameters, data.list.bounds, slice);
    FilterByLayerCullDistance(parameters, data.list.nodes, data.list.bounds, slice);
    if (parameters.customCull != nullptr)
    {
        const int32_t before = slice.count;
        parameters.customCull(data.list.nodes, data.list.bounds, slice, parameters.customCullUserData);
        // A callback may only drop entries: a larger count would have the completion copy indices
        // from past this range's slice, into the next range's survivors or beyond the list.
        if (slice.count < 0 || slice.count > before)
            slice.count = before;
    }
    data.rangeVisibleCounts[rangeIndex] = slice.count;
}

void CombineSceneListJob(void* jobData)
{
    SceneCullingJobData* data = static_cast<SceneCullingJobData*>(jobData);
    if (!data->occlusionCulled)
    {
        int32_t* indices = data->output->indices;
        int32_t total = 0;
        for (int i = 0; i < data->rangeCount; ++i)
        {
            // With ranges starting at 0, 40 and 80 and survivors 10, 5 and 7, entries 40-44 move
            // to 10-14, entries 80-86 to 15-21, and the total is 22. Ranges must be taken in
            // ascending order, or a move could overwrite survivors not yet copied.
            const int32_t start = static_cast<int32_t>(data->ranges[i].start);
            const int32_t count = data->rangeVisibleCounts[i];
            // Moving down never overlaps wrongly: total <= start.
            for (int32_t k = 0; k < count; ++k)
                indices[total + k] = indices[start + k];
            total += count;
        }
        data->output->count = total;
    }
    // Pairs with the placement new in ScheduleSceneCulling: destroy explicitly, then free under
    // the same label.
    data->~SceneCullingJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}

void ScheduleSceneCulling(CullResults& results, JobFence& fence, const CullingParameters& parameters, IndexList* visibleLists)
{
    // With nothing to cull, the fence and visibleLists are left untouched. Otherwise this count
    // must equal the number of lists the loop below adds, so both skip on the same zero-count
    // test.
    const int listCount = CountNonEmptyRendererLists(parameters.rendererLists);
    if (listCount == 0)
        return;
    const bool occlusion = results.usesOcclusionCulling;
    CreateJobFenceList(fence, listCount);
    for (int b = 0; b < kRendererListCount; ++b)
    {
        const RendererCullData& list = parameters.rendererLists[b];
        if (list.count == 0)
            continue;
        void* memory = AllocateWithLabel(sizeof(SceneCullingJobData), kMemTempJobAlloc, alignof(SceneCullingJobData), "", __LINE__);
        SceneCullingJobData* data = new (memory) SceneCullingJobData();
        data->parameters = &parameters;
        data->list = list;
        data->output = &visibleLists[b];
        // Reset here for non-empty lists only; an empty list's output keeps the count the caller
        // gave it.
        data->output->count = 0;
        data->listIndex = b;
        data->occlusionCulled = occlusion && b == kStaticRendererList;
        const int iterations = static_cast<int>(list.count);
        if (data->occlusionCulled)
            data->rangeCount = SplitJobRange(data->ranges, iterations, 1);
        else
            data->rangeCount = SplitJobRangeForIterations(data->ranges, iterations, kSceneCullingMinimumNodesPerJob);
        for (int i = 0; i < data->rangeCount; ++i)
            data->rangeVisibleCounts[i] = 0;
        AddForEachToFenceList(fence, &CullSceneListJob, data, data->rangeCount, JobFence(), &CombineSceneListJob);
    }
    ScheduleFenceListCompletion(fence);
}
