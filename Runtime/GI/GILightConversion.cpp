/*
 * Translates one engine light into the kit's input light. ConvertLightToInputLight rejects what
 * the kit cannot take, then fills in position, direction, linear colour, range and cone angles. It
 * gets the direction from GetLightGIDirection and points every converted light at the one falloff
 * table that GetLightFalloffTable builds on first use.
 */
#include "Runtime/GI/GILightConversion.h"

#include <cmath>
#include <new>

#include "Platform/GIKit/GIKitLights.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/AttenuationCurve.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
Enlighten::LightFalloffTable* g_GILightFalloffTable = nullptr;
}

const Enlighten::LightFalloffTable* GetLightFalloffTable()
{
    if (g_GILightFalloffTable == nullptr)
    {
        auto* table = new (EngineAlloc(sizeof(Enlighten::LightFalloffTable))) Enlighten::LightFalloffTable();
        Enlighten::InitialiseLightFalloffTable(table);
        for (int i = 0; i < 13; ++i)
        {
            const float x = Enlighten::kLightFalloffSampleDistance[i];
            // The curve takes a squared distance: a sample distance of 0.5 is passed as 0.25.
            table->m_Samples[i] = AttenuationCurve(x * x);
        }
        g_GILightFalloffTable = table;
    }
    return g_GILightFalloffTable;
}

Vector4f GetLightGIDirection(const Light& light)
{
    if (light.GetType() == kLightPoint)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // Starts from the identity rotation, so a light without a game object or transform points
    // along (0, 0, 1).
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    if (const GameObject* gameObject = light.GetGameObjectPtr())
        if (const Transform* transform = QueryTransform(*gameObject))
            q = transform->GetRotation();
    // This is the rotation matrix's third column, written out for a unit quaternion. A quarter
    // turn about Y, q = (0, 0.7071, 0, 0.7071), gives x = 2 * 0.5 = 1 and z = 1 - 2 * 0.5 = 0, so
    // the light points along +X.
    return Vector4f(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y), 0.0f);
}

bool ConvertLightToInputLight(const Light& light, Enlighten::InputLight& input)
{
    const int32_t type = light.GetType();
    if (type >= kLightArea || type < 0)
    {
        input.m_Type = Enlighten::kInputLightTypeInvalid;
        return false;
    }
    // Indexed by the engine's light type, whose order is spot, directional, point; the range check
    // above must come first to keep the index inside the table.
    static const int32_t kKitTypes[3] = {Enlighten::kInputLightTypeSpot, Enlighten::kInputLightTypeDirectional,
                                         Enlighten::kInputLightTypePoint};
    input.m_Type = kKitTypes[type];
    const float bounce = light.GetBounceIntensity();
    if (bounce == 0.0f)
        return false;
    const Vector3f& position = light.GetWorldPosition();
    input.m_Position[0] = position.x;
    input.m_Position[1] = position.y;
    input.m_Position[2] = position.z;
    input.m_Position[3] = 1.0f;
    const Vector4f direction = GetLightGIDirection(light);
    input.m_Direction[0] = direction.x;
    input.m_Direction[1] = direction.y;
    input.m_Direction[2] = direction.z;
    input.m_Direction[3] = direction.w;
    const float scale = light.GetIntensity() * bounce;
    const ColorRGBAf& colour = light.GetColor();
    // Intensity and bounce multiply the colour before the conversion to linear, so they act in
    // gamma space; scaling afterwards would give a different brightness. Alpha is scaled but not
    // converted.
    input.m_Colour[0] = GammaToLinearSpace(scale * colour.r);
    input.m_Colour[1] = GammaToLinearSpace(scale * colour.g);
    input.m_Colour[2] = GammaToLinearSpace(scale * colour.b);
    input.m_Colour[3] = scale * colour.a;
    input.m_FalloffModel = 0;
    input.m_Range = light.GetRange();
    if (type == kLightSpot)
    {
        const float angle = light.GetSpotAngle();
        input.m_SpotAngle = angle / 360.0f * 2.0f * 3.1415927f;
        const double half = static_cast<double>(angle * 0.5f / 360.0f * 2.0f * 3.1415927f);
        // The inner cone is narrowed on the tangent of the half angle, not on the angle itself. A
        // 90 degree spot has tan(half) = 1, so the inner angle is 2 * atan(0.71875), about 1.246
        // radians or 71.4 degrees.
        input.m_InnerSpotAngle = static_cast<float>(2.0 * std::atan(std::tan(half) * 0.71875));
    }
    else
    {
        input.m_SpotAngle = 0.0f;
        input.m_InnerSpotAngle = 0.0f;
    }
    input.m_FalloffTable = GetLightFalloffTable();
    return true;
}
