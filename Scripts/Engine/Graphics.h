#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class Material;
class RenderTexture;
class Texture;

// Everything one textured quad of the GUI needs, handed by reference to the native drawing. The
// special members are defined where Texture and Material are complete.
struct InternalDrawTextureArguments
{
    InternalDrawTextureArguments();
    InternalDrawTextureArguments(const InternalDrawTextureArguments& other);
    InternalDrawTextureArguments& operator=(const InternalDrawTextureArguments& other);
    ~InternalDrawTextureArguments();

    // In GUI pixels.
    Rect screenRect;
    scripting::Ref<Texture> texture;
    // In normalised texture coordinates.
    Rect sourceRect;
    // Pixels at each edge that are not stretched.
    int32_t leftBorder = 0;
    int32_t rightBorder = 0;
    int32_t topBorder = 0;
    int32_t bottomBorder = 0;
    Color32 color;
    scripting::Ref<Material> mat;
};

// Drawing textures and blits by hand.
class Graphics : public scripting::ScriptObject
{
public:
    // The natives behind the members, under the registration strings in Graphics.cpp.
    // The texture draw reads the arguments record in the layout of the native one (gui_bindings::DrawTextureArguments).
    using DrawTextureNative = void (*)(const void* arguments);
    using BlitNative = void (*)(scripting::ScriptObject* source, scripting::ScriptObject* dest);
    using BlitMaterialNative = void (*)(scripting::ScriptObject* source, scripting::ScriptObject* dest, scripting::ScriptObject* mat,
                                        int32_t pass, bool setRT);

    // The texture's source rectangle drawn into the screen rectangle with fixed borders, the neutral
    // colour 128 in every channel, through the material (null for the default one).
    static void DrawTexture(Rect screenRect, const scripting::Ref<Texture>& texture, Rect sourceRect, int32_t leftBorder,
                            int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, const scripting::Ref<Material>& mat);
    // The whole texture.
    static void DrawTexture(Rect screenRect, const scripting::Ref<Texture>& texture, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, const scripting::Ref<Material>& mat);
    // The whole texture without borders.
    static void DrawTexture(Rect screenRect, const scripting::Ref<Texture>& texture, const scripting::Ref<Material>& mat);
    static void DrawTexture(InternalDrawTextureArguments& arguments);

    // Copies the source into the destination (null for the screen).
    static void Blit(const scripting::Ref<Texture>& source, const scripting::Ref<RenderTexture>& dest);
    // Draws the source into the destination through one pass of the material.
    static void Blit(const scripting::Ref<Texture>& source, const scripting::Ref<RenderTexture>& dest, const scripting::Ref<Material>& mat,
                     int32_t pass);
    static void Internal_BlitMaterial(const scripting::Ref<Texture>& source, const scripting::Ref<RenderTexture>& dest,
                                      const scripting::Ref<Material>& mat, int32_t pass, bool setRT);
};
} // namespace QuarnEngine
