#include "Runtime/Player/LoadingServices.h"

namespace
{
PendingTextureUploadsFunction g_PendingTextureUploads = nullptr;
MaterialDependencyFunction g_MaterialDependencies = nullptr;
}

void UploadPendingTextures()
{
    if (g_PendingTextureUploads != nullptr)
        g_PendingTextureUploads();
}

void SetPendingTextureUploadsFunction(PendingTextureUploadsFunction function) { g_PendingTextureUploads = function; }

PendingTextureUploadsFunction GetPendingTextureUploadsFunction() { return g_PendingTextureUploads; }

void SetMaterialDependencyFunction(MaterialDependencyFunction function) { g_MaterialDependencies = function; }

MaterialDependencyFunction GetMaterialDependencyFunction() { return g_MaterialDependencies; }
