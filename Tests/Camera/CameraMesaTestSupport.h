#pragma once
// The camera fixture drawing for real: Mesa's context and a GLES device started directly over it, and
// a box renderer the lighting and shadow tests draw.
#include "CameraTestSupport.h"
#include "Tests/Support/MesaContext.h"

class CameraMesaFixture : public CameraTest
{
protected:
    // CameraTest's SetUp, then the Mesa context, the device started at the level given and the shader
    // language's globals; with withPool, a temporary render-texture pool unless one is there. False
    // when the test ends here (skipped without a context, or failed).
    bool StartMesa(int level, bool withPool = false);
    // The pool StartMesa made, the device and the context go, the null device is current again, and
    // CameraTest's TearDown runs.
    void StopMesa();

    MesaContextScope m_Mesa;
    MesaDirectDevice m_Direct;
    bool m_OwnPool = false;
};

// An axis-aligned box at its centre, drawn in immediate mode as six quads wound counter-clockwise from
// outside, each vertex with its face's normal when withNormals is set.
class CameraMesaBox : public CullTestRenderer
{
public:
    CameraMesaBox(const Vector3f& centre, const Vector3f& halfSize, int32_t material, bool withNormals);
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void UpdateTransformInfo() override;
    void Render(int32_t, const ChannelAssigns& channels) override;

private:
    Vector3f m_HalfSize;
    int32_t m_Material;
    bool m_WithNormals;
};
