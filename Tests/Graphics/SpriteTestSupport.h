#pragma once
#include <cstring>
#include <vector>

#include "OutlineTestSupport.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Sprite.h"
#include "TextureTestSupport.h"

// Texture fixtures for sprites: RGBA32 textures whose alpha comes from rows of text ('#' opaque,
// row r is y = r) or that are opaque everywhere.
class SpriteTest : public TextureTest
{
protected:
    Texture2D* MakeAlphaTexture(const std::vector<const char*>& rows)
    {
        const OutlineImage image = MakeOutlineImage(rows);
        Texture2D* texture = MakeTexture2D(image.width, image.height, kTexFormatRGBA32, false);
        std::memcpy(texture->GetTextureData()->GetPixels(), image.pixels.data(), image.pixels.size());
        return texture;
    }

    // w x h, opaque where x0 <= x < x1 and y0 <= y < y1, transparent elsewhere.
    Texture2D* MakeBoxTexture(int w, int h, int x0, int y0, int x1, int y1)
    {
        Texture2D* texture = MakeTexture2D(w, h, kTexFormatRGBA32, false);
        uint8_t* pixels = texture->GetTextureData()->GetPixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[(y * w + x) * 4 + 3] = (x >= x0 && x < x1 && y >= y0 && y < y1) ? 255 : 0;
        return texture;
    }

    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot = Vector2f(0.5f, 0.5f), float pixelsToUnits = 100.0f,
                       uint32_t extrude = 1, int32_t meshType = 0, const Vector4f& border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f))
    {
        return CreateSpriteFromScript(texture, rect, pivot, pixelsToUnits, extrude, meshType, border);
    }
};
