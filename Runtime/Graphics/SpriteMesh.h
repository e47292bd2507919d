#pragma once
#include <cstdint>
#include <vector>

struct Rectf;
struct SpriteVertex;
struct Vector2f;
struct Vector4f;

// Traces the opaque pixels of a texture rectangle and turns the outlines into sprite-unit paths
// and/or a triangle mesh around the sprite's pivot. The texture is the instance ID of a Texture2D.
//
// alphaTolerance: a pixel is solid when its alpha is greater. holeDetection bit 0 keeps holes.
// extrude is clamped to 1..32 pixels. detail is the share of outline points kept (0..1), or
// negative for an automatic choice. Outputs may be null. The mesh outputs are replaced only when
// triangles were made; bounds are the traced paths' rectangle in pixels of the clipped window (the
// whole window when nothing was traced). Nothing is written when the texture does not resolve, the
// rectangle lies outside it, or its pixels cannot be read (the last is reported).
void GenerateSpriteMesh(int32_t textureInstanceID, const Rectf& rect, const Vector2f& offset, int32_t alphaTolerance,
                        int32_t holeDetection, int32_t extrude, int32_t simplifyMode, std::vector<std::vector<Vector2f>>* paths,
                        float pixelsToUnits, float detail, std::vector<SpriteVertex>* vertices, std::vector<uint16_t>* indices,
                        Rectf* bounds, Vector4f* uvTransform);
