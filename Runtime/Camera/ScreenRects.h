#pragma once
#include "Runtime/Math/Rectf.h"

class Camera;
class GfxDevice;
struct RectInt;

// Where cameras and everything drawing over them land in pixels. Float rectangles have their origin
// at the bottom left; rounded ones are whole pixels.

// a := a clipped to b; width and height never negative.
void IntersectRects(Rectf& a, const Rectf& b);
// Edges rounded to the nearest pixel (halves up); width and height never negative.
RectInt RoundRectToPixels(const Rectf& rect);
// Turns a bottom-left rectangle into the back buffer's top-left one when the device draws upside
// down there: only while no render texture is active, on a device that flips render textures or
// inverts its projection.
void FlipRectToRenderTarget(GfxDevice& device, RectInt& rect);
// Rounds, flips and sets the device viewport.
void SetViewportFromRect(const Rectf& rect);
// The camera's pixel rectangle at (0, 0), or the registry's whole window without a camera.
Rectf GetCameraOrWindowPixelRect(const Camera* camera);
