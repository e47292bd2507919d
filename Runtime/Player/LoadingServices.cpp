/*
 * Keeps the hooks between loading and the classes it serves: one upload function and a table of
 * trace functions indexed by class ID. Nothing here locks, so installing, removing and calling
 * them belong on one thread.
 */
#include "Runtime/Player/LoadingServices.h"

#include "Runtime/BaseClasses/ClassIDs.h"

namespace
{
PendingTextureUploadsFunction g_PendingTextureUploads = nullptr;
// By class ID; the IDs of native classes lie below kClassIDCount.
UnusedAssetTraceFunction g_UnusedAssetTraces[kClassIDCount] = {};
}

void UploadPendingTextures()
{
    if (g_PendingTextureUploads != nullptr)
        g_PendingTextureUploads();
}

void SetPendingTextureUploadsFunction(PendingTextureUploadsFunction function) { g_PendingTextureUploads = function; }

PendingTextureUploadsFunction GetPendingTextureUploadsFunction() { return g_PendingTextureUploads; }

void SetUnusedAssetTraceFunction(int32_t classID, UnusedAssetTraceFunction function)
{
    if (classID >= 0 && classID < kClassIDCount)
        g_UnusedAssetTraces[classID] = function;
}

void RemoveUnusedAssetTraceFunction(int32_t classID, UnusedAssetTraceFunction function)
{
    // A clean-up that names a function since replaced leaves the newer entry alone. IDs outside
    // the table change nothing.
    if (GetUnusedAssetTraceFunction(classID) == function)
        SetUnusedAssetTraceFunction(classID, nullptr);
}

UnusedAssetTraceFunction GetUnusedAssetTraceFunction(int32_t classID)
{
    return classID >= 0 && classID < kClassIDCount ? g_UnusedAssetTraces[classID] : nullptr;
}
