#pragma once

class CullResults;
struct GlobalShaderState;

// Something drawn by the forward and vertex-lit loops at a render queue of its own rather than as a
// renderer's item (halos, say); it is registered with the camera registry under that queue. The loops
// call it once the items of lower queues are drawn. Main thread.
class Renderable
{
public:
    virtual void RenderRenderable(const CullResults& cullResults, GlobalShaderState& passContext) = 0;

protected:
    ~Renderable() = default;
};
