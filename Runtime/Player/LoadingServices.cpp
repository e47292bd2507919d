#include "Runtime/Player/LoadingServices.h"

namespace
{
PendingTextureUploadsFunction g_PendingTextureUploads = nullptr;
}

void UploadPendingTextures()
{
    if (g_PendingTextureUploads != nullptr)
        g_PendingTextureUploads();
}

void SetPendingTextureUploadsFunction(PendingTextureUploadsFunction function) { g_PendingTextureUploads = function; }

PendingTextureUploadsFunction GetPendingTextureUploadsFunction() { return g_PendingTextureUploads; }
