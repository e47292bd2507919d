#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"

namespace Wobblix
{
// Times in seconds; pupilTravel in the pupils' local units.
#define WOBBLIX_EYES_FIELDS(FIELD)                                                      \
    FIELD(private, scripting::Ref<QuarnEngine::SpriteRenderer>, spriteRenderer, )       \
    FIELD(public, scripting::Ref<QuarnEngine::Sprite>, closedSprite, )                  \
    FIELD(public, scripting::Ref<QuarnEngine::Sprite>, openSprite, )                    \
    FIELD(public, float, minOpenTime, 2.0f)                                             \
    FIELD(public, float, maxOpenTime, 3.0f)                                             \
    FIELD(public, float, minClosedTime, 0.1f)                                           \
    FIELD(public, float, maxClosedTime, 0.15f)                                          \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, pupilLeft, )                 \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, pupilRight, )                \
    FIELD(public, float, pupilTravel, 1.0f)                                             \
    FIELD(private, float, countdown, 0.0f)                                              \
    FIELD(private, bool, closed, false)                                                 \
    FIELD(private, QuarnEngine::Vector3, lookDirection, )                               \
    FIELD(private, QuarnEngine::Vector3, pupilLeftRest, )                               \
    FIELD(private, QuarnEngine::Vector3, pupilRightRest, )                              \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, lookTarget, )

// A pair of eyes drawn by the object's sprite renderer, with two pupil objects as children. The eyes
// blink on random timers; each time they close they pick another object carrying the demo tag to look
// at, and the pupils glide from their rest places towards it.
class WobblixEyes final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(WobblixEyes, WOBBLIX_EYES_FIELDS);
    WobblixEyes() = default;
    ~WobblixEyes() override;

    void Start();
    void Update();

    bool IsClosed() const { return closed; }
    float GetCountdown() const { return countdown; }
    // The smoothed direction the pupils are moved along (x and y only).
    QuarnEngine::Vector3 GetLookDirection() const { return lookDirection; }
    const scripting::Ref<QuarnEngine::Transform>& GetLookTarget() const { return lookTarget; }

private:
    void Close();
    void Open();
    // Another object carrying the demo tag becomes the target; the old target stays when the pick
    // is this object or when no object carries the tag.
    void PickTarget();
    void MovePupils();
};
} // namespace Wobblix
