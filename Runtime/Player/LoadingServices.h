#pragma once

// Main-thread services the loading operations call between their steps.

// Sends the textures that loading has queued to the graphics device, through the function the texture
// classes install when they start (ProcessPendingTextureUploads). Without one, no texture class is in
// the build and nothing can have been queued.
void UploadPendingTextures();
using PendingTextureUploadsFunction = void (*)();
void SetPendingTextureUploadsFunction(PendingTextureUploadsFunction function);
PendingTextureUploadsFunction GetPendingTextureUploadsFunction();
// Destroys the assets nothing refers to any more. Arrives with the scene loading; nothing is collected
// until then.
void CollectUnusedAssets();
