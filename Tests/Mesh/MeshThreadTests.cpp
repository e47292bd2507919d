#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MeshTestSupport.h"
#include "Runtime/Mesh/VertexChannelRange.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// What a render-thread reader does with geometry handed to it: reads every position, then drops
// its reference, while the main thread goes on editing the mesh.
struct GeometryReaderJob
{
    SharedMeshData* held = nullptr;
    float sum = 0.0f;
    uint32_t count = 0;

    static void* Run(void* userData)
    {
        auto* job = static_cast<GeometryReaderJob*>(userData);
        const StridedChannelRange<float> begin =
            GetChannelBegin<float>(*job->held, kVertexChannelPosition, kVertexFormatFloat32, 3);
        const StridedChannelRange<float> end = GetChannelEnd<float>(*job->held, kVertexChannelPosition, kVertexFormatFloat32, 3);
        for (auto* at = reinterpret_cast<const uint8_t*>(begin.pointer); at != reinterpret_cast<const uint8_t*>(end.pointer);
             at += begin.stride)
        {
            float x;
            std::memcpy(&x, at, sizeof(x));
            job->sum += x;
            ++job->count;
        }
        job->held->DropReference();
        return nullptr;
    }
};
}

TEST_F(MeshTest, ReadersOnOtherThreadsKeepTheGeometryTheyWereGiven)
{
    MakeMesh(1000);
    GeometryReaderJob jobs[2];
    Thread threads[2];
    for (int i = 0; i < 2; ++i)
    {
        jobs[i].held = mesh->AcquireSharedMeshData();
        threads[i].StartThread(&GeometryReaderJob::Run, &jobs[i]);
    }
    // Every edit copies the geometry first while the readers hold it, and never writes what they read.
    std::vector<Vector3f> positions(1000, Vector3f(-1, -1, -1));
    for (int edit = 0; edit < 20; ++edit)
    {
        positions[0].x = float(edit);
        mesh->SetVertices(positions.data(), 1000);
    }
    for (Thread& thread : threads)
        thread.Join(false);
    for (const GeometryReaderJob& job : jobs)
    {
        EXPECT_EQ(job.count, 1000u);
        EXPECT_EQ(job.sum, 999.0f * 1000.0f / 2.0f);
    }
    EXPECT_EQ(mesh->GetSharedData().GetReferenceCount(), 1);
    EXPECT_EQ(Vertices()[0].x, 19.0f);
}
