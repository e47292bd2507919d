/*
 * Forwards the matrix and transform kind to the device GetGfxDevice returns at that moment.
 */
#include "Runtime/GfxDevice/DeviceWorldTransform.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

void SetDeviceWorldTransform(const Matrix4x4f& matrix, int transformKind)
{
    GetGfxDevice().SetWorldTransform(matrix, transformKind);
}
