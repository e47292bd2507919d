/*
 * Passes a text mesh's string to and from the native side through two wrapper slots, and registers
 * the class with its single text property for scripts.
 */
#include "Scripts/Engine/TextMesh.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/TextBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct TextMeshWrapperSlots
{
    detail::WrapperSlot<text_bindings::GetString> getText{"QuarnEngine.TextMesh::get_text()"};
    detail::WrapperSlot<text_bindings::SetString> setText{"QuarnEngine.TextMesh::set_text(System.String)"};
};
TextMeshWrapperSlots g_TextMeshSlots;
} // namespace

std::string TextMesh::get_text() { return g_TextMeshSlots.getText()(this); }
// The pointer from c_str() belongs to the caller's string, so it is good only while this call
// runs.
void TextMesh::set_text(const std::string& value) { g_TextMeshSlots.setText()(this, value.c_str()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::TextMesh, "QuarnEngine.dll", "QuarnEngine", "TextMesh")
{
    using QuarnEngine::TextMesh;
    c.Base<QuarnEngine::Component>();
    c.Property<&TextMesh::get_text, &TextMesh::set_text>("text");
}
