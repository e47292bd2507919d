#pragma once
#include <cstddef>

// Memory for the graphics device's own objects (buffers, declarations), counted under the
// graphics-device memory label. For class-specific operator new and delete: the allocation never
// returns null (a request that cannot be served throws, as operator new does).
void* AllocateGfxDeviceObject(size_t size, size_t alignment);
void FreeGfxDeviceObject(void* memory);
