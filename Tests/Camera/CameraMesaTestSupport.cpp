/*
 * Starts a real OpenGL ES device over Mesa for camera tests, takes it down again, and draws a box
 * to light and shade. StartMesa builds up in the order base fixture, context, device, shader
 * globals, pool, and StopMesa releases what lives on the device before the device and the context
 * go.
 */
#include "CameraMesaTestSupport.h"

#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/GLTestSkip.h"

bool CameraMesaFixture::StartMesa(int level, bool withPool)
{
    CameraTest::SetUp();
    if (!m_Mesa.Open())
    {
        // Wrapped in a lambda so that a plain return inside the macro leaves just the lambda, and
        // StartMesa can still answer false.
        [this] { QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError()); }();
        return false;
    }
    if (!m_Direct.Start(level))
    {
        ADD_FAILURE() << "the GLES device did not start at level " << level;
        return false;
    }
    InitializeShaderLangGlobals();
    if (withPool && GetTemporaryRenderTexturePool() == nullptr)
    {
        CreateTemporaryRenderTexturePool();
        m_OwnPool = true;
    }
    return true;
}

void CameraMesaFixture::StopMesa()
{
    if (m_OwnPool)
        DestroyTemporaryRenderTexturePool();
    m_OwnPool = false;
    ReleaseSkyboxBuffers(); // made on the GLES device, which goes now
    m_Direct.Stop();
    SetGfxDevice(device.get());
    m_Mesa.Close();
    CameraTest::TearDown();
}

CameraMesaBox::CameraMesaBox(const Vector3f& centre, const Vector3f& halfSize, int32_t material, bool withNormals)
    : CullTestRenderer(centre), m_HalfSize(halfSize), m_Material(material), m_WithNormals(withNormals)
{
}

void CameraMesaBox::UpdateTransformInfo()
{
    // The base fills in the whole record first; the two boxes are then replaced to match this
    // box's own half size.
    CullTestRenderer::UpdateTransformInfo();
    m_TransformInfo.worldAABB = AABB(center, m_HalfSize);
    m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), m_HalfSize);
}

void CameraMesaBox::Render(int32_t, const ChannelAssigns& channels)
{
    const Vector3f h = m_HalfSize;
    // Each face: the outward axis and two in-plane axes whose cross product is that axis.
    const Vector3f faces[6][3] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},  {Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
        {Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)},  {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},  {Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0)},
    };
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBeginPrimitive(kPrimitiveQuads, &channels);
    for (const auto& face : faces)
    {
        const Vector3f n = face[0], u = face[1], v = face[2];
        // For the +x face the corners start at (1, -1, -1); with half sizes (1, 2, 3) that vertex
        // becomes (1, -2, -3), relative to the box's centre.
        const Vector3f corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
        for (const Vector3f& c : corners)
        {
            if (m_WithNormals)
                device.ImmediateSetNormal(n.x, n.y, n.z);
            device.ImmediateAddVertex(c.x * h.x, c.y * h.y, c.z * h.z);
        }
    }
    device.ImmediateEndAndDraw();
}
