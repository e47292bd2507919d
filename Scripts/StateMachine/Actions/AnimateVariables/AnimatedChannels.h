/*
 * Turns float, colour, rect and Vector3 values into flat float arrays and back, so animation code
 * can work on channels by index. The readers take the value type from what ReadValue returns and
 * pick the matching specialisation. The caller's buffer must hold at least kCount floats, as
 * nothing here checks its size.
 */
#pragma once
// The channels of the animated value types, for the animate-variables actions' sources only.
#include <algorithm>
#include <cstddef>

#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
// Left undefined on purpose of the specialisations below: a value type without one fails to
// compile.
template<class Value>
struct AnimatedChannels;

template<>
struct AnimatedChannels<float>
{
    static constexpr size_t kCount = 1;
    static void Split(float value, float* channels) { channels[0] = value; }
    static float Join(const float* channels) { return channels[0]; }
};

template<>
struct AnimatedChannels<QuarnEngine::Color>
{
    // Split and Join must keep the same channel order, or a value would come back with its
    // components swapped.
    static constexpr size_t kCount = 4;
    static void Split(const QuarnEngine::Color& value, float* channels)
    {
        channels[0] = value.r;
        channels[1] = value.g;
        channels[2] = value.b;
        channels[3] = value.a;
    }
    static QuarnEngine::Color Join(const float* channels) { return QuarnEngine::Color(channels[0], channels[1], channels[2], channels[3]); }
};

template<>
struct AnimatedChannels<QuarnEngine::Rect>
{
    static constexpr size_t kCount = 4;
    static void Split(const QuarnEngine::Rect& value, float* channels)
    {
        channels[0] = value.x;
        channels[1] = value.y;
        // Channels 2 and 3 are sizes, not the far corner: x 10 with width 5 gives 10 and 5, not 10
        // and 15.
        channels[2] = value.width;
        channels[3] = value.height;
    }
    static QuarnEngine::Rect Join(const float* channels) { return QuarnEngine::Rect(channels[0], channels[1], channels[2], channels[3]); }
};

template<>
struct AnimatedChannels<QuarnEngine::Vector3>
{
    static constexpr size_t kCount = 3;
    static void Split(const QuarnEngine::Vector3& value, float* channels)
    {
        channels[0] = value.x;
        channels[1] = value.y;
        channels[2] = value.z;
    }
    static QuarnEngine::Vector3 Join(const float* channels) { return QuarnEngine::Vector3(channels[0], channels[1], channels[2]); }
};

// The parameter's channels; zeros when it is absent or none.
template<class V>
void ReadAnimatedChannels(const scripting::Ref<V>& variable, float* channels)
{
    using Value = std::decay_t<decltype(variable->ReadValue())>;
    // Tested before ReadValue is called, since the reference may be null; the decltype above is
    // never evaluated. For a colour the zeros include alpha.
    if (!IsGiven(variable.Get()))
    {
        std::fill(channels, channels + AnimatedChannels<Value>::kCount, 0.0f);
        return;
    }
    AnimatedChannels<Value>::Split(variable->ReadValue(), channels);
}

// The parameter's channels as its stored value, none or not.
template<class V>
void ReadAnimatedValue(const scripting::Ref<V>& variable, float* channels)
{
    using Value = std::decay_t<decltype(variable->ReadValue())>;
    // Unlike ReadAnimatedChannels this has no test first, so the parameter must not be null.
    AnimatedChannels<Value>::Split(variable->ReadValue(), channels);
}
} // namespace Quarn::StateMachine::Actions
