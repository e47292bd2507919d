#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// Drawing in the editor's gizmo pass; the player has no such pass and draws nothing.
class Gizmos : public scripting::ScriptObject
{
public:
    static void INTERNAL_CALL_DrawIcon(Vector3& center, const std::string& name, bool allowScaling);
    static void DrawIcon(Vector3 center, const std::string& name, bool allowScaling);
    static void DrawIcon(Vector3 center, const std::string& name);
};
} // namespace QuarnEngine
