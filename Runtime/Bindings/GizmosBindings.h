#pragma once

// Signatures of the native implementations behind QuarnEngine.Gizmos. Value types cross by pointer as
// their native twins (Vector3f, ColorRGBAf, Matrix4x4f). The player draws no gizmos: every
// implementation does nothing, and the colour reads opaque white.
namespace gizmos_bindings
{
using GizmosTwoVectors = void (*)(const void* a, const void* b);
using GizmosVectorAndRadius = void (*)(const void* centre, float radius);
// An editor icon at a world position during the gizmo pass.
using GizmosDrawIcon = void (*)(const void* position, const char* iconName, bool allowScaling);
using GizmosColor = void (*)(void* color);
using GizmosSetColor = void (*)(const void* color);
using GizmosSetMatrix = void (*)(const void* matrix);
} // namespace gizmos_bindings
