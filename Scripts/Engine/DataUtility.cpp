/*
 * Answers the UI's questions about a sprite's texture coordinates, padding and minimum size by
 * handing the sprite to native functions and converting their native vectors to script vectors.
 * The first three queries return a vector directly, while the minimum size comes back through an
 * output argument that GetMinSize hides from callers. Nothing is cached, so each call goes to the
 * native side again.
 */
#include "Scripts/Engine/DataUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/SpriteBindings.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Sprite.h"

namespace QuarnEngine::Sprites
{
namespace
{
// The three Vector4 queries share one function type, so the compiler can't notice if their
// signature strings are swapped; the inner query would then be bound under the outer query's name.
struct DataUtilityWrapperSlots
{
    detail::WrapperSlot<sprite_bindings::DataUtilityGetVector4> getInnerUV{"QuarnEngine.Sprites.DataUtility::GetInnerUV(QuarnEngine.Sprite)"};
    detail::WrapperSlot<sprite_bindings::DataUtilityGetVector4> getOuterUV{"QuarnEngine.Sprites.DataUtility::GetOuterUV(QuarnEngine.Sprite)"};
    detail::WrapperSlot<sprite_bindings::DataUtilityGetVector4> getPadding{"QuarnEngine.Sprites.DataUtility::GetPadding(QuarnEngine.Sprite)"};
    // Unlike the queries above, this function writes its result through a pointer to a
    // two-component vector.
    detail::WrapperSlot<sprite_bindings::SpriteGetVector2> getMinSize{
        "QuarnEngine.Sprites.DataUtility::Internal_GetMinSize(QuarnEngine.Sprite,QuarnEngine.Vector2&)"};
};
DataUtilityWrapperSlots g_DataUtilitySlots;
} // namespace

Vector4 DataUtility::GetInnerUV(const scripting::Ref<Sprite>& sprite) { return detail::AsNative<Vector4>(g_DataUtilitySlots.getInnerUV()(sprite.Get())); }
Vector4 DataUtility::GetOuterUV(const scripting::Ref<Sprite>& sprite) { return detail::AsNative<Vector4>(g_DataUtilitySlots.getOuterUV()(sprite.Get())); }
Vector4 DataUtility::GetPadding(const scripting::Ref<Sprite>& sprite) { return detail::AsNative<Vector4>(g_DataUtilitySlots.getPadding()(sprite.Get())); }

// The native side writes to a local of its own type, and output is assigned after the call has
// returned. If the call throws, the caller's value stays as it was.
void DataUtility::Internal_GetMinSize(const scripting::Ref<Sprite>& sprite, Vector2& output)
{
    Vector2f size{};
    g_DataUtilitySlots.getMinSize()(sprite.Get(), &size);
    output = detail::AsNative<Vector2>(size);
}

Vector2 DataUtility::GetMinSize(const scripting::Ref<Sprite>& sprite)
{
    Vector2 value;
    Internal_GetMinSize(sprite, value);
    return value;
}
} // namespace QuarnEngine::Sprites

SCRIPT_REGISTER_CLASS(QuarnEngine::Sprites::DataUtility, "QuarnEngine.dll", "QuarnEngine.Sprites", "DataUtility")
{
    using QuarnEngine::Sprites::DataUtility;
    c.Method<&DataUtility::GetInnerUV>("GetInnerUV");
    c.Method<&DataUtility::GetOuterUV>("GetOuterUV");
    c.Method<&DataUtility::GetPadding>("GetPadding");
    // Registered as private: scripts get the value from GetMinSize, which supplies the output
    // variable.
    c.Method<&DataUtility::Internal_GetMinSize>("Internal_GetMinSize", scripting::kMethodPrivate);
    c.Method<&DataUtility::GetMinSize>("GetMinSize");
}
