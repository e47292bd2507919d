#include "Scripts/Engine/RenderTexture.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/TextureBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/QualitySettings.h"

namespace QuarnEngine
{
namespace
{
using namespace texture_bindings;

struct RenderTextureWrapperSlots
{
    detail::WrapperSlot<RenderTextureStatic> create{"QuarnEngine.RenderTexture::Internal_CreateRenderTexture(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<RenderTextureStaticSetBool> setSRGBReadWrite{
        "QuarnEngine.RenderTexture::Internal_SetSRGBReadWrite(QuarnEngine.RenderTexture,System.Boolean)"};
    detail::WrapperSlot<RenderTextureGetTemporary> getTemporary{
        "QuarnEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,QuarnEngine.RenderTextureFormat,"
        "QuarnEngine.RenderTextureReadWrite,System.Int32)"};
    detail::WrapperSlot<RenderTextureStatic> releaseTemporary{"QuarnEngine.RenderTexture::ReleaseTemporary(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<TextureGetInt> getWidth{"QuarnEngine.RenderTexture::Internal_GetWidth(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<RenderTextureStaticSetInt> setWidth{"QuarnEngine.RenderTexture::Internal_SetWidth(QuarnEngine.RenderTexture,System.Int32)"};
    detail::WrapperSlot<TextureGetInt> getHeight{"QuarnEngine.RenderTexture::Internal_GetHeight(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<RenderTextureStaticSetInt> setHeight{
        "QuarnEngine.RenderTexture::Internal_SetHeight(QuarnEngine.RenderTexture,System.Int32)"};
    detail::WrapperSlot<TextureSetInt> setDepth{"QuarnEngine.RenderTexture::set_depth(System.Int32)"};
    detail::WrapperSlot<TextureSetInt> setFormat{"QuarnEngine.RenderTexture::set_format(QuarnEngine.RenderTextureFormat)"};
    detail::WrapperSlot<RenderTextureSetBool> setGenerateMips{"QuarnEngine.RenderTexture::set_generateMips(System.Boolean)"};
    detail::WrapperSlot<RenderTextureStaticGetBool> createSurfaces{"QuarnEngine.RenderTexture::INTERNAL_CALL_Create(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<RenderTextureStatic> release{"QuarnEngine.RenderTexture::INTERNAL_CALL_Release(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<RenderTextureStaticGetBool> isCreated{"QuarnEngine.RenderTexture::INTERNAL_CALL_IsCreated(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<RenderTextureStatic> discardContents{
        "QuarnEngine.RenderTexture::INTERNAL_CALL_DiscardContents(QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<RenderTextureGetActive> getActive{"QuarnEngine.RenderTexture::get_active()"};
    detail::WrapperSlot<RenderTextureSetActive> setActive{"QuarnEngine.RenderTexture::set_active(QuarnEngine.RenderTexture)"};
};
RenderTextureWrapperSlots g_RenderTextureSlots;

scripting::Ref<RenderTexture> RenderTextureResult(scripting::ScriptObject* wrapper)
{
    return detail::CastReference<RenderTexture>(scripting::Ref<scripting::ScriptObject>(wrapper));
}
} // namespace

bool RenderTexture::UsesSRGB(RenderTextureReadWrite readWrite, int32_t activeColorSpace)
{
    if (readWrite == RenderTextureReadWrite::Default)
        return activeColorSpace == 1;
    return readWrite == RenderTextureReadWrite::sRGB;
}

scripting::Ref<RenderTexture> RenderTexture::New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format,
                                                 RenderTextureReadWrite readWrite)
{
    scripting::Ref<RenderTexture> made = scripting::MakeRef<RenderTexture>();
    Internal_CreateRenderTexture(made);
    made->set_width(width);
    made->set_height(height);
    made->set_depth(depth);
    made->set_format(format);
    Internal_SetSRGBReadWrite(made, UsesSRGB(readWrite, static_cast<int32_t>(QualitySettings::get_activeColorSpace())));
    return made;
}

void RenderTexture::Internal_CreateRenderTexture(const scripting::Ref<RenderTexture>& self) { g_RenderTextureSlots.create()(self.Get()); }

void RenderTexture::Internal_SetSRGBReadWrite(const scripting::Ref<RenderTexture>& self, bool sRGB)
{
    g_RenderTextureSlots.setSRGBReadWrite()(self.Get(), sRGB);
}

scripting::Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                                                          RenderTextureReadWrite readWrite, int32_t antiAliasing)
{
    return RenderTextureResult(g_RenderTextureSlots.getTemporary()(width, height, depthBuffer, static_cast<int32_t>(format),
                                                                    static_cast<int32_t>(readWrite), antiAliasing));
}

scripting::Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format)
{
    return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default, 1);
}

void RenderTexture::ReleaseTemporary(const scripting::Ref<RenderTexture>& temporary) { g_RenderTextureSlots.releaseTemporary()(temporary.Get()); }

int32_t RenderTexture::Internal_GetWidth(const scripting::Ref<RenderTexture>& self) { return g_RenderTextureSlots.getWidth()(self.Get()); }
void RenderTexture::Internal_SetWidth(const scripting::Ref<RenderTexture>& self, int32_t width) { g_RenderTextureSlots.setWidth()(self.Get(), width); }
int32_t RenderTexture::Internal_GetHeight(const scripting::Ref<RenderTexture>& self) { return g_RenderTextureSlots.getHeight()(self.Get()); }
void RenderTexture::Internal_SetHeight(const scripting::Ref<RenderTexture>& self, int32_t height)
{
    g_RenderTextureSlots.setHeight()(self.Get(), height);
}

int32_t RenderTexture::get_width() { return Internal_GetWidth(scripting::Ref<RenderTexture>(this)); }
void RenderTexture::set_width(int32_t value) { Internal_SetWidth(scripting::Ref<RenderTexture>(this), value); }
int32_t RenderTexture::get_height() { return Internal_GetHeight(scripting::Ref<RenderTexture>(this)); }
void RenderTexture::set_height(int32_t value) { Internal_SetHeight(scripting::Ref<RenderTexture>(this), value); }

void RenderTexture::set_depth(int32_t bits) { g_RenderTextureSlots.setDepth()(this, bits); }
void RenderTexture::set_format(RenderTextureFormat value) { g_RenderTextureSlots.setFormat()(this, static_cast<int32_t>(value)); }
void RenderTexture::set_generateMips(bool value) { g_RenderTextureSlots.setGenerateMips()(this, value); }

bool RenderTexture::INTERNAL_CALL_Create(const scripting::Ref<RenderTexture>& self) { return g_RenderTextureSlots.createSurfaces()(self.Get()); }
void RenderTexture::INTERNAL_CALL_Release(const scripting::Ref<RenderTexture>& self) { g_RenderTextureSlots.release()(self.Get()); }
bool RenderTexture::INTERNAL_CALL_IsCreated(const scripting::Ref<RenderTexture>& self) { return g_RenderTextureSlots.isCreated()(self.Get()); }
void RenderTexture::INTERNAL_CALL_DiscardContents(const scripting::Ref<RenderTexture>& self)
{
    g_RenderTextureSlots.discardContents()(self.Get());
}

bool RenderTexture::Create() { return INTERNAL_CALL_Create(scripting::Ref<RenderTexture>(this)); }
void RenderTexture::Release() { INTERNAL_CALL_Release(scripting::Ref<RenderTexture>(this)); }
bool RenderTexture::IsCreated() { return INTERNAL_CALL_IsCreated(scripting::Ref<RenderTexture>(this)); }
void RenderTexture::DiscardContents() { INTERNAL_CALL_DiscardContents(scripting::Ref<RenderTexture>(this)); }

scripting::Ref<RenderTexture> RenderTexture::get_active() { return RenderTextureResult(g_RenderTextureSlots.getActive()()); }
void RenderTexture::set_active(const scripting::Ref<RenderTexture>& value) { g_RenderTextureSlots.setActive()(value.Get()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RenderTextureFormat, "QuarnEngine.dll", "QuarnEngine", "RenderTextureFormat")
{
    using F = QuarnEngine::RenderTextureFormat;
    c.Item("ARGB32", F::ARGB32).Item("Depth", F::Depth).Item("ARGBHalf", F::ARGBHalf).Item("Shadowmap", F::Shadowmap);
    c.Item("RGB565", F::RGB565).Item("ARGB4444", F::ARGB4444).Item("ARGB1555", F::ARGB1555).Item("Default", F::Default);
    c.Item("ARGB2101010", F::ARGB2101010).Item("DefaultHDR", F::DefaultHDR).Item("ARGBFloat", F::ARGBFloat);
    c.Item("RGHalf", F::RGHalf).Item("RHalf", F::RHalf).Item("BGRA32", F::BGRA32);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::RenderTextureReadWrite, "QuarnEngine.dll", "QuarnEngine", "RenderTextureReadWrite")
{
    using M = QuarnEngine::RenderTextureReadWrite;
    c.Item("Default", M::Default).Item("Linear", M::Linear).Item("sRGB", M::sRGB);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::RenderTexture, "QuarnEngine.dll", "QuarnEngine", "RenderTexture")
{
    using QuarnEngine::RenderTexture;
    using QuarnEngine::RenderTextureFormat;
    using QuarnEngine::RenderTextureReadWrite;
    using Texture = scripting::Ref<RenderTexture>;
    constexpr uint32_t kSetter = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Texture>();
    c.Method<&RenderTexture::Internal_CreateRenderTexture>("Internal_CreateRenderTexture", scripting::kMethodPrivate);
    c.Method<&RenderTexture::Internal_SetSRGBReadWrite>("Internal_SetSRGBReadWrite", scripting::kMethodPrivate);
    c.Method<static_cast<Texture (*)(int32_t, int32_t, int32_t, RenderTextureFormat, RenderTextureReadWrite, int32_t)>(
        &RenderTexture::GetTemporary)>("GetTemporary");
    c.Method<static_cast<Texture (*)(int32_t, int32_t, int32_t, RenderTextureFormat)>(&RenderTexture::GetTemporary)>("GetTemporary");
    c.Method<&RenderTexture::ReleaseTemporary>("ReleaseTemporary");
    c.Method<&RenderTexture::Internal_GetWidth>("Internal_GetWidth", scripting::kMethodPrivate);
    c.Method<&RenderTexture::Internal_SetWidth>("Internal_SetWidth", scripting::kMethodPrivate);
    c.Method<&RenderTexture::Internal_GetHeight>("Internal_GetHeight", scripting::kMethodPrivate);
    c.Method<&RenderTexture::Internal_SetHeight>("Internal_SetHeight", scripting::kMethodPrivate);
    c.Property<&RenderTexture::get_width, &RenderTexture::set_width>("width");
    c.Property<&RenderTexture::get_height, &RenderTexture::set_height>("height");
    c.Method<&RenderTexture::set_depth>("set_depth", kSetter);
    c.Method<&RenderTexture::set_format>("set_format", kSetter);
    c.Method<&RenderTexture::set_generateMips>("set_generateMips", kSetter);
    c.Method<&RenderTexture::INTERNAL_CALL_Create>("INTERNAL_CALL_Create", scripting::kMethodPrivate);
    c.Method<&RenderTexture::INTERNAL_CALL_Release>("INTERNAL_CALL_Release", scripting::kMethodPrivate);
    c.Method<&RenderTexture::INTERNAL_CALL_IsCreated>("INTERNAL_CALL_IsCreated", scripting::kMethodPrivate);
    c.Method<&RenderTexture::INTERNAL_CALL_DiscardContents>("INTERNAL_CALL_DiscardContents", scripting::kMethodPrivate);
    c.Method<&RenderTexture::Create>("Create");
    c.Method<&RenderTexture::Release>("Release");
    c.Method<&RenderTexture::IsCreated>("IsCreated");
    c.Method<&RenderTexture::DiscardContents>("DiscardContents");
    c.Property<&RenderTexture::get_active, &RenderTexture::set_active>("active");
}
