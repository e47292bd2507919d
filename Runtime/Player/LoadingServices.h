#pragma once
#include <cstdint>

class GenerateIDFunctor;
class Object;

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

// A class's own marking for the unused-asset walk: reports to the functor every object the object
// refers to; false for an object it does not know as one of its class. The material, mesh renderer,
// mesh filter, box collider and mesh collider classes install theirs when they start, and the walk
// asks only for those; without one (or when it answers false) the object is traced through its
// remapping pass like other classes. A component's game object is the walk's to mark, not the
// function's.
using UnusedAssetTraceFunction = bool (*)(Object& object, GenerateIDFunctor& functor);
// A null function removes the class's entry.
void SetUnusedAssetTraceFunction(int32_t classID, UnusedAssetTraceFunction function);
// Removes the class's entry when it is that function (a class's clean-up).
void RemoveUnusedAssetTraceFunction(int32_t classID, UnusedAssetTraceFunction function);
UnusedAssetTraceFunction GetUnusedAssetTraceFunction(int32_t classID);
