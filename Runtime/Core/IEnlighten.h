#pragma once
#include <cstdint>

class Object;
struct ColorRGBAf;

// What the rest of the engine asks of the GI runtime (published with SetIEnlighten; null while the GI
// module is absent). Main thread.
class IEnlighten
{
public:
    // A renderer's animated emission colour: painted into its GI system's emission and marked for
    // upload; false when the level's scene mapping does not list the renderer or the kit refused it.
    virtual bool SetRendererEmissionColor(Object& renderer, const ColorRGBAf& colour) = 0;
    // Marks the system of the renderer for a new albedo rendering; false when it is not mapped.
    virtual bool RequestSystemAlbedoUpdateByIndex(int32_t rendererInstanceID) = 0;

protected:
    ~IEnlighten() = default;
};
