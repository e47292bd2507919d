/*
 * Pairs a tint with a texture as a serializable script object and answers questions about the
 * texture. Width and Height go through one helper that throws when the texture is missing, whereas
 * HasTexture and LayerHash accept that case.
 */
#include "Scripts/Kits/Vitrane/VitraneTextureLayer.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
// The returned reference is borrowed from the caller's Ref, so it must not be kept beyond it.
QuarnEngine::Texture2D& VitraneLayerTexture(const scripting::Ref<QuarnEngine::Texture2D>& texture)
{
    if (!QuarnEngine::Object::OperatorBool(texture))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *texture;
}
} // namespace

VitraneTextureLayer::VitraneTextureLayer() = default;
VitraneTextureLayer::~VitraneTextureLayer() = default;

int32_t VitraneTextureLayer::Width() { return VitraneLayerTexture(texture).get_width(); }
int32_t VitraneTextureLayer::Height() { return VitraneLayerTexture(texture).get_height(); }
bool VitraneTextureLayer::HasTexture() const { return QuarnEngine::Object::OperatorBool(texture); }
// Gives 481 without a texture and 480 with one.
int32_t VitraneTextureLayer::LayerHash() const { return PelHash::Combine(PelHash::kSeed, HasTexture()); }
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneTextureLayer, VitraneToolkit::kVitraneLibrary, "VitraneTextureLayer", VITRANE_TEXTURE_LAYER_FIELDS)
{
    using VitraneToolkit::VitraneTextureLayer;
    c.Flags(scripting::kClassSerializable);
    // The strings are the registered names, so renaming a C++ method does not change them.
    c.Method<&VitraneTextureLayer::Width>("Width");
    c.Method<&VitraneTextureLayer::Height>("Height");
    c.Method<&VitraneTextureLayer::HasTexture>("HasTexture");
    c.Method<&VitraneTextureLayer::LayerHash>("LayerHash");
}
