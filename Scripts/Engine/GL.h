#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
// Immediate-mode drawing on the graphics device: Begin, then colours and vertices, then End.
class GL : public scripting::ScriptObject
{
public:
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    // Any mode but the four above raises QuarnEngine.QuarnException "Invalid mode for GL.Begin".
    static void Begin(int32_t mode);
    static void Vertex3(float x, float y, float z);
    static void Color(QuarnEngine::Color color);
    static void INTERNAL_CALL_Color(QuarnEngine::Color& color);
    static void End();
};
} // namespace QuarnEngine
