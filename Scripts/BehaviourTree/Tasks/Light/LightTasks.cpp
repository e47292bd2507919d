/*
 * Lets a behaviour tree read or change one property of a light per task. The tasks share one path:
 * Begin resolves the target object and has the cache look up its Light, and Step takes the light
 * from that cache, fails if there is none, and otherwise copies one value and succeeds at once.
 * The Get tasks copy from the light into storeResult; the Set tasks copy from a field of the task
 * into the light. Begin has to run before Step, because Step does no lookup itself. The
 * registration blocks at the end give the tasks their script names and editor notes.
 */
#include "Scripts/BehaviourTree/Tasks/Light/LightTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Texture.h"

namespace Quarn::BehaviourTree::Tasks::LightTasks
{
namespace
{
// Shared by the Step methods, so a missing light is reported with the same text whichever task
// meets it.
constexpr const char* kLightMissingWarning = "The target GameObject has no Light.";
}

GetColor::~GetColor() = default;

// The target variable is read here and not in Step, so a new object put into it later takes effect
// at the next Begin. When the target is the same as last time, Refresh returns early and keeps the
// result it had before.
void GetColor::Begin()
{
    // The class given here has to match the type Step passes to RequireAs, whose static_cast does
    // no check at run time.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void GetColor::RestoreDefaults()
{
    // With no target variable, Refresh hands null to TargetOrOwnGameObject, which then settles the
    // object to use.
    targetGameObject = nullptr;
    // Puts a variable holding opaque white in the field. The field is reassigned rather than
    // written through, so a variable it held before keeps its own value and an empty field needs
    // no special case.
    storeResult = SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TaskStatus GetColor::Step()
{
    // When this answers null the warning has already been logged, so the task only has to return
    // Failure. The warning comes again on every Step that finds no live light.
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // storeResult must hold a variable here. On the failure path above it is not written and keeps
    // its earlier value, so a reader should go by the task's status.
    storeResult->WriteValue(light->get_color());
    return TaskStatus::Success;
}

GetCookieSize::~GetCookieSize() = default;

void GetCookieSize::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void GetCookieSize::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The variable made here holds 0 until a Step succeeds, so a 0 alone does not show that a size
    // was read.
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetCookieSize::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(light->get_cookieSize());
    return TaskStatus::Success;
}

GetIntensity::~GetIntensity() = default;

void GetIntensity::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void GetIntensity::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetIntensity::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // Copies the value as it is at this moment; later changes to the light reach the variable only
    // through another Step.
    storeResult->WriteValue(light->get_intensity());
    return TaskStatus::Success;
}

GetRange::~GetRange() = default;

void GetRange::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void GetRange::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetRange::Step()
{
    // The pointer is fetched anew for each Step and not stored, because the light may be destroyed
    // between two steps.
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(light->get_range());
    return TaskStatus::Success;
}

GetShadowBias::~GetShadowBias() = default;

void GetShadowBias::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void GetShadowBias::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetShadowBias::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // The bias is stored as the light reports it, with no scaling or clamping by the task.
    storeResult->WriteValue(light->get_shadowBias());
    return TaskStatus::Success;
}

GetShadowStrength::~GetShadowStrength() = default;

void GetShadowStrength::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

// The cache is left alone by the reset. The next Begin compares the newly resolved object with the
// cached one and looks up again only if they differ.
void GetShadowStrength::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetShadowStrength::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    // This test must come before the getter call, as RequireAs answers null for a missing or
    // destroyed light.
    if (light == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(light->get_shadowStrength());
    return TaskStatus::Success;
}

GetSpotAngle::~GetSpotAngle() = default;

void GetSpotAngle::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void GetSpotAngle::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(0.0f);
}

TaskStatus GetSpotAngle::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // The light's type is not checked, so the value is stored for a light of any kind, not just a
    // spot light.
    storeResult->WriteValue(light->get_spotAngle());
    return TaskStatus::Success;
}

SetColor::~SetColor() = default;

void SetColor::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetColor::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The default is opaque white, so a task that is run without being edited turns the light
    // white rather than leaving its color as it was.
    color = SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TaskStatus SetColor::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // The variable is read at this point and not in Begin, so a color that another task writes in
    // between is the one applied.
    light->set_color(color->ReadValue());
    return TaskStatus::Success;
}

SetCookie::~SetCookie() = default;

void SetCookie::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetCookie::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The texture reference is held directly, without a shared variable around it, so the reset
    // has no variable to create and null means that no cookie is chosen.
    cookie = nullptr;
}

TaskStatus SetCookie::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // Passes the reference on even when it is null, as it is after a reset; the task still answers
    // Success.
    light->set_cookie(cookie);
    return TaskStatus::Success;
}

SetCookieSize::~SetCookieSize() = default;

void SetCookieSize::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetCookieSize::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero is an ordinary value here and not a mark for leaving the light unchanged: unless the
    // field is edited, Step writes a cookie size of 0.
    cookieSize = SharedFloat::FromFloat(0.0f);
}

TaskStatus SetCookieSize::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // Step does not save the old size, so a tree that needs it back has to read it with
    // GetCookieSize first.
    light->set_cookieSize(cookieSize->ReadValue());
    return TaskStatus::Success;
}

SetCullingMask::~SetCullingMask() = default;

void SetCullingMask::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetCullingMask::RestoreDefaults()
{
    targetGameObject = nullptr;
    // -1 has all 32 bits set, so the reset mask selects every layer. A mask of 5 (binary 101)
    // would select just layers 0 and 2.
    cullingMask = QuarnEngine::LayerMask::FromInt(-1);
}

TaskStatus SetCullingMask::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // The setter is given the bare bits, so the LayerMask is turned back into an int: the default
    // goes through as -1.
    light->set_cullingMask(QuarnEngine::LayerMask::ToInt(cullingMask));
    return TaskStatus::Success;
}

SetIntensity::~SetIntensity() = default;

void SetIntensity::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetIntensity::RestoreDefaults()
{
    targetGameObject = nullptr;
    // A reset task that runs unedited writes intensity 0, which puts the light out.
    intensity = SharedFloat::FromFloat(0.0f);
}

TaskStatus SetIntensity::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // Sets the value in one go; a fade needs the variable changed and the task stepped again for
    // each new value.
    light->set_intensity(intensity->ReadValue());
    return TaskStatus::Success;
}

SetRange::~SetRange() = default;

void SetRange::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetRange::RestoreDefaults()
{
    targetGameObject = nullptr;
    range = SharedFloat::FromFloat(0.0f);
}

TaskStatus SetRange::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // The number is handed to the setter unchanged, so any limit on the range is the engine's to
    // apply.
    light->set_range(range->ReadValue());
    return TaskStatus::Success;
}

SetShadowBias::~SetShadowBias() = default;

void SetShadowBias::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetShadowBias::RestoreDefaults()
{
    targetGameObject = nullptr;
    shadowBias = SharedFloat::FromFloat(0.0f);
}

TaskStatus SetShadowBias::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    // With no live light the method leaves before reading shadowBias, so the variable matters only
    // on the success path.
    if (light == nullptr)
        return TaskStatus::Failure;
    light->set_shadowBias(shadowBias->ReadValue());
    return TaskStatus::Success;
}

SetShadowStrength::~SetShadowStrength() = default;

// Must run before Step even though the strength itself is read later, because the cache holds no
// light until a Refresh has found one.
void SetShadowStrength::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetShadowStrength::RestoreDefaults()
{
    targetGameObject = nullptr;
    shadowStrength = SharedFloat::FromFloat(0.0f);
}

TaskStatus SetShadowStrength::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // Only the strength changes; the kind of shadows the light casts is set by SetShadowType.
    light->set_shadowStrength(shadowStrength->ReadValue());
    return TaskStatus::Success;
}

SetShadowType::~SetShadowType() = default;

void SetShadowType::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetShadowType::RestoreDefaults()
{
    targetGameObject = nullptr;
}

TaskStatus SetShadowType::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // shadowType is a plain field of the task, not a shared variable, so it is passed directly and
    // other tasks cannot feed it through the tree's variables.
    light->set_shadows(shadowType);
    return TaskStatus::Success;
}

SetSpotAngle::~SetSpotAngle() = default;

void SetSpotAngle::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetSpotAngle::RestoreDefaults()
{
    targetGameObject = nullptr;
    spotAngle = SharedFloat::FromFloat(0.0f);
}

TaskStatus SetSpotAngle::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // The angle is written whatever the light's type; SetType is the task that changes the type.
    light->set_spotAngle(spotAngle->ReadValue());
    return TaskStatus::Success;
}

SetType::~SetType() = default;

void SetType::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Light>());
}

void SetType::RestoreDefaults()
{
    targetGameObject = nullptr;
}

TaskStatus SetType::Step()
{
    QuarnEngine::Light* light = m_Cache.RequireAs<QuarnEngine::Light>(kLightMissingWarning);
    if (light == nullptr)
        return TaskStatus::Failure;
    // Changes the type in place on the same Light component, so other tasks that have this
    // component cached can go on using it.
    light->set_type(lightType);
    return TaskStatus::Success;
}

} // namespace Quarn::BehaviourTree::Tasks::LightTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kLightTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The quoted name is given apart from the C++ type, so renaming the C++ class alone does not
// change the name it is registered under.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::GetColor, Quarn::BehaviourTree::Tasks::kLightTasks, "GetColor", LIGHT_GET_COLOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Stores the color of the light.");
    // The category goes to TaskHelpLink in the same spelling as in the CategoryNote; the function
    // lowers it, giving a path that ends in basic/light/GetColor. A new category needs both
    // strings changed.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "GetColor"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::GetCookieSize, Quarn::BehaviourTree::Tasks::kLightTasks, "GetCookieSize", LIGHT_GET_COOKIE_SIZE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Stores the light's cookie size.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "GetCookieSize"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::GetIntensity, Quarn::BehaviourTree::Tasks::kLightTasks, "GetIntensity", LIGHT_GET_INTENSITY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Stores the intensity of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "GetIntensity"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::GetRange, Quarn::BehaviourTree::Tasks::kLightTasks, "GetRange", LIGHT_GET_RANGE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Stores the range of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "GetRange"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::GetShadowBias, Quarn::BehaviourTree::Tasks::kLightTasks, "GetShadowBias", LIGHT_GET_SHADOW_BIAS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Stores the shadow bias of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "GetShadowBias"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::GetShadowStrength, Quarn::BehaviourTree::Tasks::kLightTasks, "GetShadowStrength", LIGHT_GET_SHADOW_STRENGTH_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Stores the shadow strength of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "GetShadowStrength"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::GetSpotAngle, Quarn::BehaviourTree::Tasks::kLightTasks, "GetSpotAngle", LIGHT_GET_SPOT_ANGLE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Stores the spot angle of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "GetSpotAngle"));
}

// The short name is enough because kLightTasks supplies the assembly and the namespace that go
// with it.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetColor, Quarn::BehaviourTree::Tasks::kLightTasks, "SetColor", LIGHT_SET_COLOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the color of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetColor"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetCookie, Quarn::BehaviourTree::Tasks::kLightTasks, "SetCookie", LIGHT_SET_COOKIE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the cookie of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetCookie"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetCookieSize, Quarn::BehaviourTree::Tasks::kLightTasks, "SetCookieSize", LIGHT_SET_COOKIE_SIZE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the light's cookie size.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetCookieSize"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetCullingMask, Quarn::BehaviourTree::Tasks::kLightTasks, "SetCullingMask", LIGHT_SET_CULLING_MASK_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the culling mask of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetCullingMask"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetIntensity, Quarn::BehaviourTree::Tasks::kLightTasks, "SetIntensity", LIGHT_SET_INTENSITY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the intensity of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetIntensity"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetRange, Quarn::BehaviourTree::Tasks::kLightTasks, "SetRange", LIGHT_SET_RANGE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the range of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetRange"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetShadowBias, Quarn::BehaviourTree::Tasks::kLightTasks, "SetShadowBias", LIGHT_SET_SHADOW_BIAS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the shadow bias of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetShadowBias"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetShadowStrength, Quarn::BehaviourTree::Tasks::kLightTasks, "SetShadowStrength", LIGHT_SET_SHADOW_STRENGTH_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the shadow strength of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetShadowStrength"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetShadowType, Quarn::BehaviourTree::Tasks::kLightTasks, "SetShadowType", LIGHT_SET_SHADOW_TYPE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the shadow type of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetShadowType"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetSpotAngle, Quarn::BehaviourTree::Tasks::kLightTasks, "SetSpotAngle", LIGHT_SET_SPOT_ANGLE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the spot angle of the light.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetSpotAngle"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::LightTasks::SetType, Quarn::BehaviourTree::Tasks::kLightTasks, "SetType", LIGHT_SET_TYPE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Light");
    c.ClassAttr<DescriptionNote>("Sets the type of the light.");
    // As in the blocks above, the task name is written both in the registration and in the link,
    // and the two have to be kept the same by hand.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Light", "SetType"));
}
