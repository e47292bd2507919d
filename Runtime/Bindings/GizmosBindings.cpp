// Native implementations of QuarnEngine.Gizmos. The player has no gizmo pass: every shape is drawn by
// nobody, the colour and the matrix are not kept, and the colour reads opaque white.
#include "Runtime/Bindings/GizmosBindings.h"

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Math/ColorRGBAf.h"

using namespace gizmos_bindings;

namespace
{
void Gizmos_DrawTwoVectors(const void*, const void*) {}
void Gizmos_DrawVectorAndRadius(const void*, float) {}
void Gizmos_DrawIcon(const void*, const char*, bool) {}
void Gizmos_GetColor(void* color) { *static_cast<ColorRGBAf*>(color) = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f); }
void Gizmos_SetColor(const void*) {}
void Gizmos_SetMatrix(const void*) {}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Gizmos)
{
    RegisterBinding<GizmosTwoVectors>("QuarnEngine.Gizmos::INTERNAL_CALL_DrawLine", &Gizmos_DrawTwoVectors);
    RegisterBinding<GizmosVectorAndRadius>("QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", &Gizmos_DrawVectorAndRadius);
    RegisterBinding<GizmosVectorAndRadius>("QuarnEngine.Gizmos::INTERNAL_CALL_DrawSphere", &Gizmos_DrawVectorAndRadius);
    RegisterBinding<GizmosTwoVectors>("QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireCube", &Gizmos_DrawTwoVectors);
    RegisterBinding<GizmosTwoVectors>("QuarnEngine.Gizmos::INTERNAL_CALL_DrawCube", &Gizmos_DrawTwoVectors);
    RegisterBinding<GizmosDrawIcon>("QuarnEngine.Gizmos::INTERNAL_CALL_DrawIcon", &Gizmos_DrawIcon);
    RegisterBinding<GizmosColor>("QuarnEngine.Gizmos::INTERNAL_get_color", &Gizmos_GetColor);
    RegisterBinding<GizmosSetColor>("QuarnEngine.Gizmos::INTERNAL_set_color", &Gizmos_SetColor);
    RegisterBinding<GizmosSetMatrix>("QuarnEngine.Gizmos::INTERNAL_set_matrix", &Gizmos_SetMatrix);
}
