/*
 * Gives each procedural material test a fresh object model, a recording graphics device and a
 * running substance system, and takes them down again. SetUp installs the device and its
 * capabilities before it starts the system; TearDown lets the system go idle, destroys the
 * objects, shuts the system down and frees the device last. The Make helpers link objects by
 * instance ID only, so a material has to resolve its textures before it is packed. PumpUntil
 * drives the system from the test's thread until a result shows, often as an upload recorded by
 * the device.
 */
#include "ProceduralMaterialTestSupport.h"

#include <chrono>
#include <thread>

#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

void RegisterNativeClass_GameManager();
void RegisterNativeClass_GlobalGameManager();
void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_CGProgram();
void RegisterNativeClass_Material();
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_ProceduralMaterial();
void RegisterNativeClass_ProceduralTexture();
void RegisterNativeClass_SubstanceArchive();

void ProceduralRecordingDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                                int height, int format, int mipCount, uint32_t uploadFlags, int lightmapFormat,
                                                int colorSpace)
{
    NullGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, lightmapFormat,
                                   colorSpace);
    ProceduralRecordedUpload upload;
    upload.texture = texture;
    // Copied, because the buffer stays the caller's and tests refill it between uploads.
    upload.bytes.assign(data, data + dataSize);
    upload.width = width;
    upload.height = height;
    upload.format = format;
    upload.mipCount = mipCount;
    upload.flags = uploadFlags;
    uploads.push_back(upload);
}

void ProceduralRecordingDevice::DeleteTexture(TextureID texture)
{
    NullGfxDevice::DeleteTexture(texture);
    ++deletes;
}

void ProceduralMaterialTest::SetUp()
{
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                            &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_CGProgram, &RegisterNativeClass_Material,
                            &RegisterNativeClass_PlayerSettings, &RegisterNativeClass_Texture, &RegisterNativeClass_Texture2D,
                            &RegisterNativeClass_ProceduralMaterial, &RegisterNativeClass_ProceduralTexture,
                            &RegisterNativeClass_SubstanceArchive});
    // Fixed capabilities keep format and size decisions the same on whatever machine runs the
    // tests.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.Reset();
    caps.npotSupport = 2;
    caps.maxTextureSize = 16384;
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
    device = std::make_unique<ProceduralRecordingDevice>();
    // The global device pointer does not own the device, the fixture does; TearDown therefore
    // clears the global before it frees the object.
    SetGfxDevice(device.get());
    SetTextureQualityLevel(0, false);
    SubstanceSystem::Initialize();
    system = GetSubstanceSystem();
    ASSERT_NE(system, nullptr);
}

void ProceduralMaterialTest::TearDown()
{
    // Null when the assertion in SetUp failed, since gtest still calls TearDown then. Waiting
    // comes first so that no running job uses an object the loop destroys.
    if (system != nullptr)
        system->WaitForIdle();
    // One at a time, looking again after each: destroying one object may destroy others.
    for (;;)
    {
        std::vector<Object*> objects;
        FindObjectsOfClass(ClassIDs::Object, &objects, false);
        if (objects.empty())
            break;
        DestroyObjectNow(objects.front());
    }
    SubstanceSystem::Shutdown();
    // A failure armed by a test that ended early must not hit the kit calls of the next test.
    substanceTestClearFailures();
    SetGfxDevice(nullptr);
    device.reset();
    GetGraphicsCaps().Reset();
}

// The caller does not own the result: TearDown finds and destroys it, like the textures and
// materials made below. The bytes are not checked here, so a broken package shows only when it is
// packed.
SubstanceArchive* ProceduralMaterialTest::MakePackage(const std::vector<uint8_t>& bytes)
{
    SubstanceArchive* package = NewProceduralTestObject<SubstanceArchive>();
    package->SetName("Package");
    package->SetAssemblyData(bytes);
    return package;
}

ProceduralTexture* ProceduralMaterialTest::MakeTexture(uint32_t outputIdentifier, int32_t format)
{
    ProceduralTexture* texture = NewProceduralTestObject<ProceduralTexture>();
    texture->SetName("Output");
    // The identifier fills both halves: 10 gives 0x0000000A0000000A. Widening before the shift
    // matters, as shifting a 32-bit value by 32 is undefined.
    texture->m_SubstanceTextureUID = (uint64_t(outputIdentifier) << 32) | outputIdentifier;
    texture->m_Format = format;
    texture->ResolveFormat();
    return texture;
}

// A prototype name other than "A" gets the identifiers of graph "B". A null package is stored as
// instance ID 0.
ProceduralMaterial* ProceduralMaterialTest::MakeMaterial(SubstanceArchive* package, const std::string& prototype)
{
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    material->SetName(("Material " + prototype).c_str());
    material->m_PrototypeName = prototype;
    material->m_SubstancePackage = PPtr<SubstanceArchive>(package != nullptr ? package->GetInstanceID() : 0);
    const bool isA = prototype == "A";
    const uint32_t output = isA ? 10 : 11;
    ProceduralTexture* texture = MakeTexture(output);
    material->m_Textures.push_back(PPtr<ProceduralTexture>(texture->GetInstanceID()));
    SubstanceInput size;
    size.name = "$outputsize";
    size.internalType = 8;
    size.internalIndex = 0;
    size.internalIdentifier = isA ? 1 : 3;
    // The sizes are exponents of two: 4 stands for 16 pixels, so the output is 16 by 16.
    size.value.scalar[0] = size.value.scalar[1] = 4;
    size.alteredTexturesUID.insert(output);
    material->GetInputs().push_back(size);
    // Tests reach this input as GetInputs()[1], so it has to be pushed after the size.
    SubstanceInput second;
    second.name = isA ? "color" : "$randomseed";
    second.internalType = isA ? 3 : 4;
    second.internalIndex = 1;
    second.internalIdentifier = isA ? 2 : 4;
    second.value.scalar[0] = isA ? 1.0f : 7.0f;
    second.value.scalar[3] = isA ? 1.0f : 0.0f;
    second.alteredTexturesUID.insert(output);
    material->GetInputs().push_back(second);
    return material;
}

// The condition is tested before the deadline, so one that already holds costs no update, and one
// met by the last update still counts.
bool ProceduralMaterialTest::PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        system->Update(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
