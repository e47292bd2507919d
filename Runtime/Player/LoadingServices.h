#pragma once

// Main-thread services the loading operations call between their steps.

// Sends the textures that loading has queued to the graphics device. Textures of this build upload
// when they are integrated, so nothing is queued yet.
void UploadPendingTextures();
// Destroys every loaded object that nothing in use refers to and prints what it removed and how long
// each phase took. Main thread, while the loader thread waits.
void CollectUnusedAssets();
