/*
 * Gives scripts the text of an asset by passing the object to a native getter through a wrapper
 * slot.
 */
#include "Scripts/Engine/TextAsset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
detail::WrapperSlot<object_bindings::TextAssetGetText> g_TextAssetGetText{"QuarnEngine.TextAsset::get_text()"};
}

std::string TextAsset::get_text()
{
    return g_TextAssetGetText()(this);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::TextAsset, "QuarnEngine.dll", "QuarnEngine", "TextAsset")
{
    c.Base<QuarnEngine::Object>();
    c.Property<&QuarnEngine::TextAsset::get_text>("text");
    // ToString returns the same text as the property, so each call fetches it from the native side
    // again.
    c.Method<&QuarnEngine::TextAsset::ToString>("ToString");
}
