#pragma once
#include <cstdint>

#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
class Flare;
class Texture;

// The kinds of light; the values are the native light's.
enum class LightType : int32_t
{
    Spot = 0,
    Directional = 1,
    Point = 2,
    Area = 3,
};

// The shadows a light casts; the values are the native light's.
enum class LightShadows : int32_t
{
    None = 0,
    Hard = 1,
    Soft = 2,
};

// The script face of the light component. A member of a light whose native object is gone raises
// System.NullReferenceException.
class Light : public Behaviour
{
public:
    void set_type(LightType value);
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
    Color get_color();
    void set_color(Color value);
    float get_intensity();
    void set_intensity(float value);
    void set_shadows(LightShadows value);
    float get_shadowStrength();
    void set_shadowStrength(float value);
    float get_shadowBias();
    void set_shadowBias(float value);
    // A range not above 0 (NaN included) is stored as 0.
    float get_range();
    void set_range(float value);
    float get_spotAngle();
    void set_spotAngle(float value);
    float get_cookieSize();
    void set_cookieSize(float value);
    // Null removes the cookie.
    void set_cookie(const scripting::Ref<Texture>& value);
    // Null removes the flare.
    void set_flare(const scripting::Ref<Flare>& value);
    // Bit n for layer n.
    void set_cullingMask(int32_t value);
};
} // namespace QuarnEngine
