/*
 * Declares a class of static methods for drawing gizmos and setting their colour and matrix. The
 * public forms take values, while the INTERNAL_ forms take references that are passed on to native
 * code.
 */
#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// Debug shapes drawn for the editor's scene view. The player draws none of them.
class Gizmos : public scripting::ScriptObject
{
public:
    // The references are non-const, so a temporary vector cannot be passed here; DrawLine accepts
    // one.
    static void INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to);
    static void DrawLine(Vector3 from, Vector3 to);
    static void INTERNAL_CALL_DrawWireSphere(Vector3& center, float radius);
    static void DrawWireSphere(Vector3 center, float radius);
    static void INTERNAL_CALL_DrawSphere(Vector3& center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void INTERNAL_CALL_DrawWireCube(Vector3& center, Vector3& size);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void INTERNAL_CALL_DrawCube(Vector3& center, Vector3& size);
    static void DrawCube(Vector3 center, Vector3 size);

    static void INTERNAL_CALL_DrawIcon(Vector3& center, const std::string& name, bool allowScaling);
    static void DrawIcon(Vector3 center, const std::string& name, bool allowScaling);
    static void DrawIcon(Vector3 center, const std::string& name);

    // The argument is overwritten with the current colour, so its earlier content does not matter.
    static void INTERNAL_get_color(Color& value);
    static void INTERNAL_set_color(Color& value);
    static Color get_color();
    static void set_color(Color value);

    // No getter is declared, so a caller who needs the earlier transform again must keep a copy.
    static void INTERNAL_set_matrix(Matrix4x4& value);
    // The transform applied to the shapes drawn after it.
    static void set_matrix(Matrix4x4 value);
};
} // namespace QuarnEngine
