#pragma once

// Signatures of the native implementations behind QuarnEngine.Gizmos. Value types cross by pointer as
// their native twins (Vector3f, ColorRGBAf, Matrix4x4f). The player draws no gizmos; the implementations
// come with the GUI bindings, and until they are registered the script side's calls raise the
// missing-method error.
namespace gizmos_bindings
{
using GizmosTwoVectors = void (*)(const void* a, const void* b);
using GizmosVectorAndRadius = void (*)(const void* centre, float radius);
using GizmosColor = void (*)(void* color);
using GizmosSetColor = void (*)(const void* color);
using GizmosSetMatrix = void (*)(const void* matrix);
} // namespace gizmos_bindings
