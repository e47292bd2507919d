#pragma once
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
class GUIStyle;
class Texture2D;

// How a style looks in one state: its background texture and text colour, in a native record
// (handlePtr) that the object owns when script made it, or borrows from its style.
class GUIStyleState : public ScriptingHandleObject
{
public:
    GUIStyleState();
    // The borrowing form, made only by GUIStyle.
    GUIStyleState(GUIStyle* owner, void* source);
    GUIStyleState(const GUIStyleState&) = delete;
    GUIStyleState& operator=(const GUIStyleState&) = delete;
    ~GUIStyleState() override;

    void Init();
    void Cleanup();

    // The texture cached when the state object was made, and since set.
    scripting::Ref<Texture2D> get_background();
    void set_background(const scripting::Ref<Texture2D>& value);
    void SetBackgroundInternal(const scripting::Ref<Texture2D>& value);
    scripting::Ref<Texture2D> GetBackgroundInternal();
    void INTERNAL_set_textColor(Color& value);
    void set_textColor(Color value);

private:
    scripting::Ref<GUIStyle> m_SourceStyle;
    scripting::Ref<Texture2D> m_Background;
};
} // namespace QuarnEngine
