/*
 * Connects the script gradient to its native record. The constructor creates the record, Evaluate
 * reads it and the destructor releases it, each through a slot that receives the object itself.
 * The two key structs are plain data whose layout is checked at build time.
 */
#include "Scripts/Engine/Gradient.h"

#include <cstddef>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIElementBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
// The natives read keys in this layout: four colour floats then the time; the alpha then the time.
static_assert(sizeof(GradientColorKey) == 20 && offsetof(GradientColorKey, time) == 16, "colour key layout");
// Two four-byte floats make 8 bytes, with the time at 4. Adding or reordering a field stops the
// build here.
static_assert(sizeof(GradientAlphaKey) == 8 && offsetof(GradientAlphaKey, time) == 4, "alpha key layout");

namespace
{
using namespace gui_element_bindings;

struct GradientWrapperSlots
{
    detail::WrapperSlot<GradientLifetime> init{"QuarnEngine.Gradient::Init()"};
    detail::WrapperSlot<GradientLifetime> cleanup{"QuarnEngine.Gradient::Cleanup()"};
    detail::WrapperSlot<GradientEvaluate> evaluate{"QuarnEngine.Gradient::Evaluate(System.Single)"};
};
GradientWrapperSlots g_GradientSlots;
} // namespace

Gradient::Gradient()
{
    // Evaluate relies on this having run. If it throws, the destructor does not run, because the
    // object was never fully constructed.
    Init();
}

Gradient::~Gradient()
{
    // Destructors are noexcept by default, so an exception leaving this body would end the
    // program.
    detail::ReleaseFromDestructor([this] { Cleanup(); });
}

void Gradient::Init() { g_GradientSlots.init()(this); }
void Gradient::Cleanup() { g_GradientSlots.cleanup()(this); }
// The native colour result is converted back to the script's Color.
Color Gradient::Evaluate(float time) { return detail::AsNative<Color>(g_GradientSlots.evaluate()(this, time)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GradientColorKey, "QuarnEngine.dll", "QuarnEngine", "GradientColorKey")
{
    using QuarnEngine::GradientColorKey;
    c.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
    c.Constructor<QuarnEngine::Color, float>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GradientAlphaKey, "QuarnEngine.dll", "QuarnEngine", "GradientAlphaKey")
{
    using QuarnEngine::GradientAlphaKey;
    c.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
    c.Constructor<float, float>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Gradient, "QuarnEngine.dll", "QuarnEngine", "Gradient")
{
    using QuarnEngine::Gradient;
    c.Method<&Gradient::Init>("Init", scripting::kMethodPrivate);
    c.Method<&Gradient::Cleanup>("Cleanup", scripting::kMethodPrivate);
    c.Method<&Gradient::Evaluate>("Evaluate");
}
