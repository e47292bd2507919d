// Particle systems in the running player: the particle modules as the player's start-up installs
// them, systems of a written scene simulated by the player loop, and their particles drawn by a
// camera on Mesa's OpenGL ES where their data puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// A system on a new scene object at the position: no shape, no start speed, particles that live
// long, emitting a burst of count at the start of every cycle, playing on awake; with its renderer.
ParticleSystem* AddBurstSystem(SceneWriter& scene, const std::string& name, const Vector3f& position, uint16_t count,
                               GameObject* parent = nullptr)
{
    // The object is made in the written scene. A test that wants the system as the player loaded
    // it looks it up by name with FindSystem after the start.
    GameObject& object = scene.AddGameObject(name, parent);
    SceneWriter::TransformOf(object).SetLocalPosition(position);
    auto* system = dynamic_cast<ParticleSystem*>(scene.AddComponent(object, "ParticleSystem"));
    // A null result means the component could not be added; callers assert on it and print the
    // scene writer's own error.
    if (system == nullptr)
        return nullptr;
    // Adding the system may already have brought its renderer along, so one is added only when
    // none is found and the object does not end up with two.
    if (object.FindComponentOfClass(ClassIDs::ParticleSystemRenderer) == nullptr)
        scene.AddComponent(object, "ParticleSystemRenderer");
    system->GetSettings().playOnAwake = true;
    // Without a shape and with a start speed of 0 a particle is born at the system's origin and
    // stays there. The position check and the pixel checks below rely on that.
    system->GetShapeModule().SetEnabled(false);
    system->GetInitialModule().startSpeed.SetScalar(0.0f);
    // A lifetime of 100 s is far longer than the few frames the tests run, so no particle dies and
    // the counts can only grow.
    system->GetInitialModule().startLifetime.SetScalar(100.0f);
    system->GetInitialModule().startSize.SetScalar(1.0f);
    EmissionSettings& emission = system->GetEmissionModule().settings;
    // With the rate at 0 the burst is the only source of particles. A caller may set a rate
    // afterwards, as the first test does together with a burst of 0.
    emission.rate.SetScalar(0.0f);
    // Only the first entry of the burst arrays is filled, and this number has to agree with that.
    emission.m_BurstCount = 1;
    emission.burstTimes[0] = 0.0f;
    emission.burstCounts[0] = count;
    return system;
}

// Gives null both when no object has the name and when the object has no particle system, so a
// caller needs only one check.
ParticleSystem* FindSystem(const char* name)
{
    GameObject* object = SceneHarness::FindGameObject(name);
    return object != nullptr ? dynamic_cast<ParticleSystem*>(object->FindComponentOfClass(ClassIDs::ParticleSystem)) : nullptr;
}

TEST(ParticleScene, ThePlayerInstallsTheModulesAndRunsTheSystemsItLoads)
{
    SceneHarness harness;
    // A fatal assertion inside this lambda leaves only the lambda, not the test. The outer
    // assertion on Start is the one that ends the test itself.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Particles.scene");
        ParticleSystem* system = AddBurstSystem(scene, "Sparks", Vector3f(1.0f, 2.0f, 3.0f), 0);
        ASSERT_NE(system, nullptr) << scene.GetError();
        // At 50 particles a second the limit of 7 is reached after 7 / 50 = 0.14 s of simulated
        // time, which the 23 frames below have to cover.
        system->GetEmissionModule().settings.rate.SetScalar(50.0f);
        // The odd value 7 serves twice: read back after loading it shows that the setting went
        // through the scene data, and later it is the count at which emission must stop.
        system->GetInitialModule().maxNumParticles = 7;
    })) << harness.GetError();

    // The particle module and the legacy module as the start-up lists set them up.
    IParticleSystem* module = GetIParticleSystem();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(dynamic_cast<ParticlesModule*>(module), nullptr);
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_EQ(hooks.particlesBeginUpdate, &ParticleSystem::BeginUpdateAll);
    EXPECT_EQ(hooks.particlesEndUpdate, &ParticleSystem::EndUpdateAll);
    EXPECT_EQ(hooks.particleRendererStep, &ParticlesRendererStep);
    EXPECT_EQ(hooks.legacyParticlesUpdate, &ParticleEmitter::UpdateLegacyEmitters);
    EXPECT_EQ(GetLevelLoadModules().particleRendererStep, &ParticlesRendererStep);

    // The system is fetched from the running player by name; the pointer used inside the lambda
    // belonged to the writing of the scene.
    ParticleSystem* system = FindSystem("Sparks");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetInitialModule().maxNumParticles, 7) << "read back from the scene";
    EXPECT_TRUE(system->IsPlaying()) << "played on awake";
    harness.StepFrames(3);
    // Only a count above 0 is asked for here, because the exact number depends on how much time
    // the three frames covered.
    const size_t early = system->GetParticleCount();
    EXPECT_GT(early, 0u) << "the player loop's particle steps simulate it";
    harness.StepFrames(20);
    // Emission goes on at 50 a second and nothing dies, so an exact 7 shows the limit holding
    // rather than a balance of births and deaths.
    EXPECT_EQ(system->GetParticleCount(), 7u) << "up to its limit";
    EXPECT_FALSE(ParticleSystem::JobsInFlight()) << "every frame finishes its particle jobs";
    // The object stands at (1, 2, 3), yet the stored position is the origin: the buffer holds
    // positions relative to the system, and the transform is applied later.
    EXPECT_EQ(system->GetParticles().position[0], Vector3f(0.0f, 0.0f, 0.0f)) << "in the system's own space";
    // All particles sit on one point, so a width above 0 cannot come from their spread; it has to
    // allow for their size.
    const AABB& bounds = system->GetRenderer()->GetParticleLocalBounds();
    EXPECT_GT(bounds.extent.x, 0.0f) << "the end step hands the bounds to the renderer";
    harness.Stop();
}

// ---- drawing on Mesa ----

constexpr int kParticleMesaWidth = 128;
// The size is in back buffer pixels. With 96 rows showing 10 world units, one unit is 9.6 pixels
// in the drawing test.
constexpr int kParticleMesaHeight = 96;
// The device maker is passed as a plain function pointer without arguments, so the surfaces it
// makes have to reach the test through a global. The test reads them back, destroys them and sets
// the pointers to null at its end.
MesaBackBuffer g_ParticleMesaBackBuffer;

// Runs when the harness makes its device, and fills the global above as a side effect; before that
// there is nothing to read.
GfxDevice* ParticleMesaMakeDevice() { return MakeMesaDeviceWithBackBuffer(kParticleMesaWidth, kParticleMesaHeight, g_ParticleMesaBackBuffer); }

// Each particle's vertex colour, both sides drawn, over what is there.
constexpr const char* kParticleMesaShader = R"QUARNSHADER(Shader "Tests/Particle Vertex Color" {
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
varying lowp vec4 v_Color;
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute lowp vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = v_Color;
}
#endif
"
            }
            SubProgram "gles3 " {
"!!GLES3
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 v_Color;
uniform highp mat4 glstate_matrix_mvp;
void main()
{
    v_Color = in_COLOR0;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 v_Color;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = v_Color;
}
#endif
"
            }
        }
    }
}
}
)QUARNSHADER";

// Used only in failure messages. Alpha is left out, as it is in ParticleMesaClose, and the longest
// text, (255,255,255), fits the buffer with room to spare.
std::string ParticleMesaDescribe(ColorRGBA32 c)
{
    char text[40];
    std::snprintf(text, sizeof(text), "(%d,%d,%d)", c.r, c.g, c.b);
    return text;
}

// Allows 2 steps per channel for rounding on the way through floats and the target: 228 matches
// 230, 227 does not. The bytes are widened to int before subtracting, so a negative difference is
// not wrapped. Alpha is ignored.
bool ParticleMesaClose(ColorRGBA32 a, ColorRGBA32 b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

TEST(ParticleSceneMesa, ACameraDrawsParticlesWhereTheirDataPutsThem)
{
    // The scope is declared first so that it outlives the harness and everything drawn through its
    // context; locals are destroyed in reverse order.
    MesaContextScope mesa;
    if (!mesa.Open())
    {
        QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
    }
    // One row serves both sides of the test: it is written into the scene as a system and later
    // gives the place and the colour looked for in the picture.
    struct Placed
    {
        const char* name;
        Vector3f position;
        ColorRGBA32 color;
        int32_t renderMode;
    };
    // The three stand well over a unit apart, so neither a particle nor the point tested beside it
    // can touch a neighbour. The camera is not tilted, so the vertical billboard faces it as
    // squarely as the other two.
    const Placed placed[] = {{"Red", Vector3f(-2.0f, 0.0f, 0.0f), ColorRGBA32(230, 20, 20, 255), kParticleRenderBillboard},
                             {"Green", Vector3f(2.0f, 1.0f, 0.0f), ColorRGBA32(20, 220, 40, 255), kParticleRenderBillboard},
                             {"Blue", Vector3f(0.0f, -2.5f, 0.0f), ColorRGBA32(30, 40, 230, 255), kParticleRenderVerticalBillboard}};
    // Not pure black, so a buffer left at zero fails the background checks: 0 differs from 10 by
    // more than the 2 allowed.
    const ColorRGBA32 background(10, 10, 10, 255);
    SceneHarness harness;
    // A screen of 64 x 48 at a scale of 2 covers the 128 x 96 pixels of the back buffer. If the
    // two disagreed, projected points would be looked up at the wrong pixels.
    harness.SetScreen(kParticleMesaWidth / 2, kParticleMesaHeight / 2, 2.0f);
    // Has to be set before Start, which brings the player up with its graphics device.
    harness.SetGraphicsDeviceMaker(&ParticleMesaMakeDevice);
    ASSERT_TRUE(harness.Start([&](DataFolderWriter& data) {
        auto* shader = dynamic_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
        ASSERT_NE(shader, nullptr);
        shader->SetScript(kParticleMesaShader);
        shader->SetName("Tests-ParticleVertexColor");
        // Shader and material both go into the shared data, the shader first, because the material
        // is built on it and the renderers in the scene refer to the material.
        data.AddSharedAsset(0, shader);
        Material* material = Material::NewForShader(shader, 0);
        ASSERT_NE(material, nullptr);
        material->SetName("Particles");
        data.AddSharedAsset(0, material);

        SceneWriter& scene = data.AddScene("Assets/Drawn.scene");
        GameObject& cameraObject = scene.AddGameObject("Camera");
        // The camera stands 10 units back on z and keeps its default rotation, so world x and y
        // run along the picture's own axes.
        SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
        auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
        ASSERT_NE(camera, nullptr) << scene.GetError();
        camera->SetOrthographic(true);
        // This is half the visible height: 10 units over 96 pixels, or 9.6 pixels a unit. A
        // particle of size 1 then reaches about 4.8 pixels from its centre, while the point tested
        // 0.8 units away lies about 7.7 pixels off.
        camera->SetOrthographicSize(5.0f);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f));
        for (const Placed& p : placed)
        {
            ParticleSystem* system = AddBurstSystem(scene, p.name, p.position, 1);
            ASSERT_NE(system, nullptr) << scene.GetError();
            // Only maxColor is written and the colour's mode keeps its default, so the pixel check
            // also shows that this mode takes its colour from here.
            system->GetInitialModule().startColor.maxColor = p.color;
            ParticleSystemRenderer* renderer = system->GetRenderer();
            ASSERT_NE(renderer, nullptr);
            renderer->SetRenderMode(p.renderMode);
            // The slot has to exist before it is filled, so the count comes first. The material is
            // then given by instance ID and not by pointer.
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(0, material->GetInstanceID());
        }
    })) << harness.GetError();

    Camera* camera = dynamic_cast<Camera*>(SceneHarness::FindGameObject("Camera")->FindComponentOfClass(ClassIDs::Camera));
    ASSERT_NE(camera, nullptr);
    harness.StepFrames(2);
    GfxDevice* device = GetGfxDevicePtr();
    ASSERT_NE(device, nullptr);
    const std::vector<ColorRGBA32> pixels = ReadMesaBackBuffer(g_ParticleMesaBackBuffer, kParticleMesaWidth, kParticleMesaHeight);
    // Stops the test here, because the lookup below would index into an empty vector.
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";
    // Projects a world point with the player's own camera and reads the pixel it falls in. Red at
    // (-2, 0, 0) lands 19.2 pixels left of the middle, at x = 44.8, so pixel 44 of row 48 is read,
    // index 48 * 128 + 44 = 6188. Screen y is used as the row number unflipped.
    auto at = [&](const Vector3f& world) {
        bool ok = false;
        const Vector3f screen = camera->WorldToScreenPoint(world, &ok);
        const int x = int(std::floor(screen.x));
        const int y = int(std::floor(screen.y));
        // A fatal assertion cannot be used in a lambda that returns a value, so execution goes on
        // after a failure here; the clamps in the next line keep the index inside the picture.
        EXPECT_TRUE(ok && x >= 0 && y >= 0 && x < kParticleMesaWidth && y < kParticleMesaHeight);
        return pixels[size_t(std::clamp(y, 0, kParticleMesaHeight - 1) * kParticleMesaWidth + std::clamp(x, 0, kParticleMesaWidth - 1))];
    };
    for (const Placed& p : placed)
    {
        // Checked before the pixels, so that a particle that was never emitted is not mistaken for
        // one drawn wrongly.
        ASSERT_EQ(FindSystem(p.name)->GetParticleCount(), 1u) << p.name;
        const ColorRGBA32 seen = at(p.position);
        EXPECT_TRUE(ParticleMesaClose(seen, p.color)) << p.name << " at its system: " << ParticleMesaDescribe(seen);
        // A particle of size 1 covers its centre, not a point 0.8 units to its side.
        const ColorRGBA32 beside = at(p.position + Vector3f(0.8f, 0.0f, 0.0f));
        EXPECT_TRUE(ParticleMesaClose(beside, background)) << p.name << " beside it: " << ParticleMesaDescribe(beside);
    }
    // A point far from every particle must show the clear colour, which rules out a draw that
    // floods the picture.
    EXPECT_TRUE(ParticleMesaClose(at(Vector3f(0.0f, 3.0f, 0.0f)), background));

    // The device goes back to its own targets first, so that it is not left bound to surfaces
    // about to be destroyed. All of this comes before Stop, while the device is still in use by
    // the player.
    device->RestoreBackBufferTargets();
    device->DestroyTargetSurface(g_ParticleMesaBackBuffer.color);
    device->DestroyTargetSurface(g_ParticleMesaBackBuffer.depth);
    // The global outlives the test, so it must not keep pointers to destroyed surfaces.
    g_ParticleMesaBackBuffer.color = g_ParticleMesaBackBuffer.depth = nullptr;
    harness.Stop();
}
} // namespace
