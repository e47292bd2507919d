#pragma once

class Matrix4x4f;

// Sets the current device's world matrix and the cull flip that follows from the transform kind
// (GfxDevice::SetWorldTransform).
void SetDeviceWorldTransform(const Matrix4x4f& matrix, int transformKind);
