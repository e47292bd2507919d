#pragma once

// Main-thread services the loading operations call between their steps.

// Sends the textures that loading has queued to the graphics device. Textures of this build upload
// when they are integrated, so nothing is queued yet.
void UploadPendingTextures();
// Destroys the assets nothing refers to any more. Arrives with the scene loading; nothing is collected
// until then.
void CollectUnusedAssets();
