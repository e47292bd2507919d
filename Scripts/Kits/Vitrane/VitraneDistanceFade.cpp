/*
 * Fades a bar by writing a white tint whose alpha follows the distance between the main camera and
 * the target. Start looks the renderer up once and Update then uses it every frame, so Start must
 * have run first.
 */
#include "Scripts/Kits/Vitrane/VitraneDistanceFade.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
VitraneDistanceFade::VitraneDistanceFade() = default;
VitraneDistanceFade::~VitraneDistanceFade() = default;

void VitraneDistanceFade::Start() { renderer = GetComponent<VitraneRendererBase>(); }

// A NaN distance fails both comparisons and yields 0, because the far test is negated.
float VitraneDistanceFade::AlphaAt(float distance) const
{
    if (distance < minDistance)
        return 1.0f;
    // At or beyond the far distance the bar is gone; this also covers two equal distances, where the
    // ramp between them has no width.
    if (!(distance < maxDistance))
        return 0.0f;
    // With the default distances 70 and 100, a distance of 85 gives (100 - 85) / (100 - 70) = 0.5.
    return (maxDistance - distance) / (maxDistance - minDistance);
}

void VitraneDistanceFade::Update()
{
    // Without a live target the tint keeps its last value, and a missing camera or renderer raises
    // no exception.
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    const scripting::Ref<QuarnEngine::Camera> main = QuarnEngine::Camera::get_main();
    if (!QuarnEngine::Object::OperatorBool(main) || !QuarnEngine::Object::OperatorBool(renderer))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const float distance = (main->get_transform()->get_position() - target->get_position()).get_magnitude();
    renderer->set_Tint(QuarnEngine::Color(1.0f, 1.0f, 1.0f, AlphaAt(distance)));
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDistanceFade, VitraneToolkit::kVitraneLibrary, "VitraneDistanceFade", VITRANE_DISTANCE_FADE_FIELDS)
{
    using VitraneToolkit::VitraneDistanceFade;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneDistanceFade::Start>("Start");
    c.Method<&VitraneDistanceFade::Update>("Update");
}
