#pragma once

// Main-thread services the loading operations call between their steps.

// Sends the textures that loading has queued to the graphics device, through the function the texture
// classes install when they start (ProcessPendingTextureUploads). Without one, no texture class is in
// the build and nothing can have been queued.
void UploadPendingTextures();
using PendingTextureUploadsFunction = void (*)();
void SetPendingTextureUploadsFunction(PendingTextureUploadsFunction function);
PendingTextureUploadsFunction GetPendingTextureUploadsFunction();
// Destroys every loaded object that nothing in use refers to and prints what it removed and how long
// each phase took. Main thread, while the loader thread waits.
void CollectUnusedAssets();
