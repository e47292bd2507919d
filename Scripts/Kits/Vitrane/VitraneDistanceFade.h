#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

namespace VitraneToolkit
{
class VitraneRendererBase;

#define VITRANE_DISTANCE_FADE_FIELDS(FIELD)                                   \
    FIELD(public, float, maxDistance, 100.0f)                                 \
    FIELD(public, float, minDistance, 70.0f)                                  \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, target, )           \
    FIELD(private, scripting::Ref<VitraneRendererBase>, renderer, )

// Fades the bar renderer on its object by the distance of the target from the main camera: opaque
// closer than minDistance, invisible at and beyond maxDistance, linear between. The tint becomes white
// with that alpha every frame.
class VitraneDistanceFade final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDistanceFade, VITRANE_DISTANCE_FADE_FIELDS);
    VitraneDistanceFade();
    ~VitraneDistanceFade() override;

    void Start();
    void Update();
    // The alpha at a distance.
    float AlphaAt(float distance) const;
};
} // namespace VitraneToolkit
