#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"

namespace PelLevelManager
{
#define PEL_ICON_POINTER_FIELDS(FIELD)                                        \
    FIELD(public, QuarnEngine::Vector3, offset, QuarnEngine::Vector3(0.37f, 0.0f, 0.0f)) \
    FIELD(public, float, amplitude, 0.02f)                                    \
    FIELD(public, float, frequency, 3.0f)

// A marker that bobs beside the icon of the frontier level (the last unlocked one of the layout's
// group) on a level screen. It waits for the layout to be ready and its icons to have taken their
// unlocks; without a layout in the scene it says so once.
class PelIconPointer final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelIconPointer, PEL_ICON_POINTER_FIELDS);
    PelIconPointer();
    ~PelIconPointer() override;

    // After every update: the attach step until attached, then the follow step.
    void LateUpdate();
    void Attach();
    void Follow();
    const scripting::Ref<QuarnEngine::Transform>& get_target() const { return m_Target; }
    bool get_attached() const { return m_Attached; }

private:
    scripting::Ref<QuarnEngine::Transform> m_Target;
    bool m_Attached = false;
    bool m_NoLayoutReported = false;
    int32_t m_ReadyFrames = 0;
};
} // namespace PelLevelManager
