#pragma once
// The object model of procedural materials for the tests: the classes registered, a recording device,
// the substance system started per test, and helpers that build packages, textures and materials in code.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

struct ProceduralRecordedUpload
{
    TextureID texture;
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
    int format = 0;
    int mipCount = 0;
    uint32_t flags = 0;
};

class ProceduralRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace) override;
    void DeleteTexture(TextureID texture) override;

    std::vector<ProceduralRecordedUpload> uploads;
    int deletes = 0;
};

class ProceduralMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    SubstanceArchive* MakePackage(const std::vector<uint8_t>& bytes);
    // A raw (Format 1) texture for the output of that stable identifier.
    ProceduralTexture* MakeTexture(uint32_t outputIdentifier, int32_t format = 1);
    // A material of graph "A" of the two-prototype package (inputs "$outputsize" and "color", output 10)
    // or of graph "B" ("$outputsize", "$randomseed", output 11), not yet loaded.
    ProceduralMaterial* MakeMaterial(SubstanceArchive* package, const std::string& prototype);
    // Updates the system until done() holds (false after five seconds).
    bool PumpUntil(const std::function<bool()>& done);

    SubstanceSystem* system = nullptr;
    std::unique_ptr<ProceduralRecordingDevice> device;
};

// Produced and given a new instance ID, as objects made from code are.
template<class T>
T* NewProceduralTestObject()
{
    Object* object = ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_NE(object, nullptr);
    return static_cast<T*>(object);
}
