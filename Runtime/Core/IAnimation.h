#pragma once
#include <cstdint>

class IAnimationBinding;

// The animation module as other engine areas reach it (GetIAnimation; null when the build has none).
class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // Makes the binder answer for the properties of (ClassID, custom binding type). The binder stays the
    // caller's; it must outlive the module or be registered again after the module restarts.
    virtual void RegisterBinding(int32_t classID, int32_t customType, const IAnimationBinding* binding) = 0;
};
