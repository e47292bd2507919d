#pragma once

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

// The material's own marking for the unused-asset walk: reports to the functor every object the
// material refers to; false for an object it does not know as a material. The material class installs
// it when it starts; without it (or when it answers false) materials are traced through their
// remapping pass like other classes.
using MaterialDependencyFunction = bool (*)(Object& material, GenerateIDFunctor& functor);
void SetMaterialDependencyFunction(MaterialDependencyFunction function);
MaterialDependencyFunction GetMaterialDependencyFunction();
