#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class GUIStyle;

// Distances from the four edges of a rectangle, in pixels, kept in a native record (handlePtr). A
// RectOffset made by script owns its record and releases it when it goes; one a style hands out
// borrows the style's record, keeps the style alive and releases nothing.
class RectOffset : public ScriptingHandleObject
{
public:
    RectOffset();
    RectOffset(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // The borrowing form, made only by GUIStyle.
    RectOffset(GUIStyle* owner, void* source);
    RectOffset(const RectOffset&) = delete;
    RectOffset& operator=(const RectOffset&) = delete;
    ~RectOffset() override;

    void Init();
    void Cleanup();

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // left + right, top + bottom.
    int32_t get_horizontal();
    int32_t get_vertical();

    // The rectangle grown by the offsets, and shrunk by them.
    Rect Add(Rect rect);
    Rect Remove(Rect rect);
    static void INTERNAL_CALL_Add(const scripting::Ref<RectOffset>& self, Rect& rect, Rect& result);
    static void INTERNAL_CALL_Remove(const scripting::Ref<RectOffset>& self, Rect& rect, Rect& result);

    std::string ToString();

private:
    scripting::Ref<GUIStyle> m_SourceStyle;
};
} // namespace QuarnEngine
