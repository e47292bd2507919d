#pragma once
#include <cstdint>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"

class GUIStyle;
namespace Quarn
{
class Material;
}
using Quarn::Material;
class Object;
class Texture;
class Texture2D;
class TextMeshCacheEntry;
namespace ShaderLang
{
class PropertySheet;
}
namespace TextRendering
{
class Font;
}

// What the immediate-mode GUI puts on screen: textured quads (nine-slice with unscaled borders) and
// generated text, masked to the visible area of the current clip by the clip texture. The materials,
// the clip texture, the default font and the default skin come from the built-in resources, each made
// or looked up on first use and kept by instance ID (so a destroyed one is made again). Main thread.

// Draws the texture into the rectangle (GUI pixels, y down) sampling the source rectangle (texture
// coordinates 0..1, v upwards), with edges of left, right, top and bottom pixels left unscaled, tinted
// by the colour, with the material or, without one, the GUI texture material. A null texture logs
// "DrawGUITexture: texture is null" and draws nothing.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom, ColorRGBA32 color,
                    Material* material);
// DrawGUITexture of the whole texture with the clip material, the colour packed.
void DrawClippedGUITexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int left, int right, int top, int bottom);
// Draws a generated text at its place in the text rectangle with the clip-text material and the
// style's font texture; the colour is in the text's vertices.
void DrawClippedGUIText(const GUIStyle& style, const Rectf& textRect, TextMeshCacheEntry& generator);

// Points the clip-texture matrix at the visible rectangle (GUI coordinates of the current clip) and
// remembers it.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();

// "_MainTex" of the sheet: the texture, scaled to its image area when the device pads it to a power of
// two.
void ApplyGUITextureToSheet(ShaderLang::PropertySheet& sheet, Texture& texture);

// The built-in GUI materials (hide flags 61), null when their shader is missing. Making any of the
// three clip materials makes the clip texture too.
Material* GetGUIBlitMaterial();
Material* GetGUIClipMaterial();
Material* GetGUIClipTextMaterial();
// The 16 x 16 "QuarnGUIClip" texture: 255 inside a zero border, point-filtered and clamped; it is the
// global shader texture "_GUIClipTexture".
Texture2D* GetGUIClipTexture();

// The built-in default font "Arial.ttf"; null, logging "Couldn't load default font or font material!",
// while it cannot be found.
TextRendering::Font* GetDefaultGUIFont();
// The built-in skin "GameSkin/GameSkin.guiskin" (a script object); only index 0 is ever filled, null
// when missing.
Object* GetDefaultGUISkin(int index);
