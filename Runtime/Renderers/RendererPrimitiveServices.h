#pragma once

class PrimitiveServices;

// What primitive creation (CreatePrimitive, below the renderers) asks of the meshes, materials and
// 3D physics: the built-in mesh of the kind from the default resource table into the mesh filter,
// the default material into the renderer's first slot, the capsule height through the 3D physics
// module when it is present. The mesh filter's class start-up installs it; its clean-up removes it.
void InstallRendererPrimitiveServices();
void RemoveRendererPrimitiveServices();
// The installed implementation, for the checks that the start-up put it in place.
PrimitiveServices& GetRendererPrimitiveServices();
