// Procedural materials and textures: stored layouts and their read rules, animation of "$time",
// texture uploads (placeholder, baked, generated), packing batches, and the generation rules of inputs.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"
#include "ProceduralMaterialTestSupport.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/ProceduralMaterials/SubstancePacking.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
using ProceduralMaterialLayoutTest = ProceduralMaterialTest;
using ProceduralTextureUploadTest = ProceduralMaterialTest;
using SubstancePackingTest = ProceduralMaterialTest;
using ProceduralGenerationTest = ProceduralMaterialTest;

std::vector<uint8_t> MaterialTestTwoPrototypes() { return ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage(4)); }

// An old stored material: class version 2, the size in "m_MaximumSize", the loading behaviour in bit 0
// of the flags and no "m_LoadingBehavior".
struct OldStoredMaterial
{
    int32_t maximumSize = 10;
    // Bit 0 is the old loading behaviour and has to come back as behaviour 1. Bit 16 is set as
    // well, and the test expects neither bit to be left in the flags after the read.
    uint32_t flags = 0x10001;
    std::string prototype = "A";

    // Runs once with the type tree builder and once with the writer. Sharing one function keeps
    // the described layout and the written bytes in step, which the read by name relies on.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(2);
        transfer.Transfer(maximumSize, "m_MaximumSize");
        transfer.Transfer(flags, "m_Flags");
        transfer.Transfer(prototype, "m_PrototypeName");
    }
};

std::vector<uint8_t> MaterialTestStreamOf(OldStoredMaterial& stored)
{
    std::vector<uint8_t> data;
    WriteToVector(data, kTransferNone, [](SerializedWriter& w, void* r) { static_cast<OldStoredMaterial*>(r)->Transfer(w); }, &stored);
    return data;
}

// The record only borrows the pixels: its buffer points into the vector, which must outlive it.
// Another call with the same vector overwrites the pixels and may move them, so use up one record
// before making the next. A 4 by 4 record covers 64 bytes.
SubstanceTexture MaterialTestRecord(std::vector<uint8_t>& pixels, int width, int height)
{
    pixels.assign(size_t(width) * size_t(height) * 4, 0x40);
    SubstanceTexture record;
    // Clears the fields that are not set below, so none of them carries stack garbage into the
    // upload.
    std::memset(&record, 0, sizeof(record));
    record.buffer = pixels.data();
    record.width = uint16_t(width);
    record.height = uint16_t(height);
    record.mipmapCount = 1;
    return record;
}
} // namespace

TEST_F(ProceduralMaterialLayoutTest, OldLayoutsReadTheirSizeAndLoadingBehavior)
{
    OldStoredMaterial stored;
    TypeTree tree;
    GenerateTypeTree(tree, kTransferNone, TypeTreeRoot{"ProceduralMaterial", &stored, sizeof(stored)},
                     [](TypeTreeBuilder& b, void* o) { static_cast<OldStoredMaterial*>(o)->Transfer(b); }, &stored);
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    // Differs from the behaviour expected after the read, so the 1 checked below can only come
    // from the stored flags and not from a value the object already had.
    material->SetLoadingBehavior(4);
    ASSERT_TRUE(ReadObjectByNameFromVector(*material, MaterialTestStreamOf(stored), tree));
    // The old layout has a single size, and the read has to put it into both width and height.
    EXPECT_EQ(material->m_Width, 10);
    EXPECT_EQ(material->m_Height, 10);
    EXPECT_EQ(material->GetLoadingBehavior(), 1);
    EXPECT_EQ(material->GetFlags(), 0u);

    // A written and read material keeps its fields; an empty prototype name becomes the object's name.
    ProceduralMaterial* written = NewProceduralTestObject<ProceduralMaterial>();
    written->SetName("Rock");
    written->SetLoadingBehavior(3);
    written->SetFlags(kProceduralReadable | kProceduralChangedWhileCached);
    // One byte away from the start is set, so that a hash that is dropped or shifted on the way
    // shows up.
    written->m_Hash.bytes[3] = 7;
    SubstanceInput input;
    input.name = "color";
    input.enumValues.push_back({2, "two"});
    input.alteredTexturesUID = {4, 9};
    written->GetInputs().push_back(input);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*written, data));
    // Writing changes the written object too: afterwards the changed-while-cached bit is gone from
    // its own flags and only the readable bit is left.
    EXPECT_EQ(written->GetFlags(), kProceduralReadable);
    ProceduralMaterial* read = NewProceduralTestObject<ProceduralMaterial>();
    ASSERT_TRUE(ReadObjectFromVector(*read, data));
    EXPECT_EQ(read->GetLoadingBehavior(), 3);
    EXPECT_EQ(read->m_PrototypeName, "Rock");
    EXPECT_EQ(read->m_Hash.bytes[3], 7);
    ASSERT_EQ(read->GetInputs().size(), 1u);
    EXPECT_EQ(read->GetInputs()[0].enumValues[0].text, "two");
    EXPECT_EQ(read->GetInputs()[0].alteredTexturesUID.count(9), 1u);
}

TEST_F(ProceduralMaterialLayoutTest, AnimationSetsTimeOnlyAfterTheUpdateRate)
{
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    material->SetLoadingBehavior(kProceduralLoadBakeAndKeep);
    SubstanceInput time;
    time.name = "$time";
    material->GetInputs().push_back(time);
    struct Step
    {
        float time;
        float stored;
    };
    // The steps share one material, so their order matters. 0.03 comes too soon after 0.00 and
    // leaves 0 stored; 0.05 is late enough and is taken, and so is 0.10, another 0.05 later. The
    // last step goes back to 0.02 and is taken at once, so a clock that restarts does not freeze
    // the animation.
    const Step steps[] = {{0.00f, 0.0f}, {0.03f, 0.0f}, {0.05f, 0.05f}, {0.10f, 0.10f}, {0.02f, 0.02f}};
    for (const Step& step : steps)
    {
        material->UpdateAnimation(step.time);
        EXPECT_FLOAT_EQ(material->FindInput("$time")->value.scalar[0], step.stored) << step.time;
    }
}

TEST_F(ProceduralTextureUploadTest, PlaceholderBakedAndGeneratedUploads)
{
    // Without baked data: the one red texel.
    ProceduralTexture* plain = MakeTexture(10);
    plain->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(plain->GetUploadState(), kProceduralUploadPlaceholder);
    // An exact count, which holds only because this is the first upload of the test; the later
    // checks look at the last entry instead.
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_EQ(device->uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(device->uploads[0].width, 1);

    // Baked data shows at once and leaves memory.
    ProceduralTexture* baked = MakeTexture(10);
    // 2 by 2 pixels of 4 bytes in one level make 16 bytes, exactly what the data below holds.
    baked->GetBakedParameters() = TextureParameters{2, 2, 1, kTexFormatRGBA32};
    baked->GetBakedData().assign(16, 0x11);
    baked->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(baked->GetUploadState(), kProceduralUploadBaked);
    EXPECT_TRUE(baked->GetBakedData().empty());
    EXPECT_EQ(device->uploads.back().bytes, std::vector<uint8_t>(16, 0x11));

    // Baked data shorter than its parameters describe is not uploaded.
    LogCapture log;
    ProceduralTexture* shortBaked = MakeTexture(10);
    shortBaked->SetName("Short");
    // 64 by 64 pixels of 4 bytes need 16384 bytes and only 16 are given, so the placeholder of one
    // texel, 4 bytes, goes up instead and the one log message names the texture.
    shortBaked->GetBakedParameters() = TextureParameters{64, 64, 1, kTexFormatRGBA32};
    shortBaked->GetBakedData().assign(16, 0x22);
    shortBaked->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(shortBaked->GetUploadState(), kProceduralUploadPlaceholder);
    EXPECT_EQ(device->uploads.back().bytes.size(), 4u);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("Short"), std::string::npos);

    // Generated data: the same size reuses the device texture, another size recreates it.
    std::vector<uint8_t> pixels;
    SubstanceTexture first = MaterialTestRecord(pixels, 4, 4);
    // The texture still has its 1 by 1 placeholder, so this 4 by 4 upload recreates it and carries
    // flags 2. The second one has the same size and carries 0; the third is 8 by 4 and carries 2
    // again.
    plain->UploadGeneratedData(first);
    EXPECT_EQ(device->uploads.back().flags, 2u);
    SubstanceTexture second = MaterialTestRecord(pixels, 4, 4);
    plain->UploadGeneratedData(second);
    EXPECT_EQ(device->uploads.back().flags, 0u);
    SubstanceTexture bigger = MaterialTestRecord(pixels, 8, 4);
    plain->UploadGeneratedData(bigger);
    EXPECT_EQ(device->uploads.back().flags, 2u);
    EXPECT_EQ(plain->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_EQ(plain->GetSourceWidth(), 8);
}

TEST_F(ProceduralTextureUploadTest, StoredFormatAboveThreeReadsAsZero)
{
    ProceduralTexture* written = MakeTexture(10, 7);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*written, data));
    ProceduralTexture* read = NewProceduralTestObject<ProceduralTexture>();
    ASSERT_TRUE(ReadObjectFromVector(*read, data));
    // The format code follows from the resolved format, so this has to run before GetFormatCode is
    // asked; format 0 gives code 33.
    read->ResolveFormat();
    EXPECT_EQ(read->m_Format, 0);
    EXPECT_EQ(read->GetFormatCode(), 33);
    EXPECT_EQ(read->GetStableIdentifier(), 10u);
}

TEST_F(SubstancePackingTest, OnePackageIsPushedOncePerPrototype)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool secondBroken; // the second push fails: only a second copy of one graph pushes again
    };
    // In the first case one push serves both graphs, so the armed failure is never reached and
    // both materials share the handle. In the second case the second "A" needs a push of its own;
    // that push fails, breaks only this material and leaves the handle with one user.
    const Case cases[] = {{"A", "B", false}, {"A", "A", true}};
    for (const Case& c : cases)
    {
        SubstanceArchive* package = MakePackage(MaterialTestTwoPrototypes());
        ProceduralMaterial* first = MakeMaterial(package, c.first);
        ProceduralMaterial* second = MakeMaterial(package, c.second);
        first->SetLoadingBehavior(kProceduralLoadDoNothing);
        second->SetLoadingBehavior(kProceduralLoadDoNothing);
        // PostLoad is not called in this test, so the textures are resolved by hand before
        // packing.
        first->ResolveTextures();
        second->ResolveTextures();
        LogCapture log;
        substanceTestFailCall("substanceLinkerHandlePushAssemblyMemory", 1, 1);
        PackSubstances({first, second});
        // The first case never uses up its armed failure. Left in place, it could strike in the
        // next case at the wrong push.
        substanceTestClearFailures();
        EXPECT_FALSE(first->IsBroken()) << c.second;
        EXPECT_EQ(second->IsBroken(), c.secondBroken) << c.second;
        EXPECT_EQ(log.Count("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"), c.secondBroken ? 1u : 0u);
        ASSERT_NE(first->GetSubstanceHandle(), nullptr);
        EXPECT_EQ(first->GetSubstanceHandle()->useCount, c.secondBroken ? 1 : 2);
        // Packing keeps its notes about pushes on the package itself and has to clear them at the
        // end, so that a later batch starts afresh.
        EXPECT_FALSE(package->pushed);
        EXPECT_TRUE(package->pushedPrototypes.empty());
    }
}

TEST_F(SubstancePackingTest, AnInputWithoutDescriptionBreaksOnlyItsMaterial)
{
    SubstanceArchive* package = MakePackage(MaterialTestTwoPrototypes());
    ProceduralMaterial* good = MakeMaterial(package, "A");
    ProceduralMaterial* bad = MakeMaterial(package, "B");
    ProceduralMaterial* alsoGood = MakeMaterial(package, "A");
    SubstanceInput ghost;
    ghost.name = "ghost";
    // The inputs of graph "B" have identifiers 3 and 4, so the linked handle has no description
    // for 99.
    ghost.internalIdentifier = 99;
    bad->GetInputs().push_back(ghost);
    for (ProceduralMaterial* material : {good, bad, alsoGood})
        material->ResolveTextures();
    LogCapture log;
    // The bad material stands between the good ones, so the test also shows that packing goes on
    // after a failure.
    PackSubstances({good, bad, alsoGood});
    EXPECT_TRUE(bad->IsBroken());
    EXPECT_EQ(log.Count("Failed to pack substances (SubstanceInputDesc)"), 1u);
    ASSERT_NE(good->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(good->GetSubstanceHandle(), alsoGood->GetSubstanceHandle());
    // The broken material shares the batch but does not count as a user of the handle.
    EXPECT_EQ(good->GetSubstanceHandle()->useCount, 2);
    // The second copy of graph "A" was renamed: its texture and inputs carry new identifiers.
    EXPECT_NE(good->GetResolvedTextures()[0]->GetCurrentIdentifier(), alsoGood->GetResolvedTextures()[0]->GetCurrentIdentifier());
    // Both inputs start with index 1 from MakeMaterial. Packing replaces it with the index in the
    // shared handle, where the two copies of the graph have separate inputs.
    EXPECT_NE(good->GetInputs()[1].internalIndex, alsoGood->GetInputs()[1].internalIndex);

    // A package the kit refuses breaks its materials.
    SubstanceArchive* refused = MakePackage({1, 2, 3});
    ProceduralMaterial* orphan = MakeMaterial(refused, "A");
    orphan->ResolveTextures();
    PackSubstances({orphan});
    EXPECT_TRUE(orphan->IsBroken());
    EXPECT_EQ(orphan->GetSubstanceHandle(), nullptr);
}

TEST_F(ProceduralGenerationTest, InputValuesAreRoundedClampedAndMatchedToItems)
{
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    SubstanceInput integer;
    integer.name = "count";
    integer.internalType = 4;
    integer.minimum = 0;
    integer.maximum = 10;
    integer.flags = kSubstanceInputClamp;
    SubstanceInput real;
    real.name = "level";
    real.internalType = 0;
    real.minimum = 0;
    real.maximum = 1;
    real.flags = kSubstanceInputClamp;
    SubstanceInput choice;
    choice.name = "choice";
    choice.type = kSubstanceInputTypeEnum;
    choice.internalType = 4;
    choice.enumValues = {{2, "two"}, {5, "five"}};
    material->GetInputs() = {integer, real, choice};
    struct Case
    {
        const char* name;
        float given;
        float stored;
    };
    // 10.6 rounds to 11 and is clamped to 10, and 3.5 rounds up to 4. -3e38 does not fit an
    // integer at all and still has to end at the minimum. "level" is not an integer and keeps
    // 0.25. For "choice", 3.7 matches no item and becomes 2 although 5 is nearer, so the match
    // does not go by distance; 5 matches exactly and stays.
    const Case cases[] = {{"count", 10.6f, 10.0f}, {"count", 3.5f, 4.0f}, {"count", -3e38f, 0.0f},
                          {"level", -1.0f, 0.0f},  {"level", 0.25f, 0.25f}, {"choice", 3.7f, 2.0f}, {"choice", 5.0f, 5.0f}};
    for (const Case& c : cases)
    {
        SubstanceInput* input = material->FindInput(c.name);
        // Cleared so that each case starts from an input that is not marked as changed.
        input->flags &= ~kSubstanceInputChanged;
        SubstanceValue value;
        value.scalar[0] = c.given;
        material->ApplyInputValue(c.name, value);
        EXPECT_EQ(input->value.scalar[0], c.stored) << c.name << " " << c.given;
    }
    // An unchanged value marks nothing.
    material->FindInput("count")->flags &= ~kSubstanceInputChanged;
    SubstanceValue same;
    same.scalar[0] = 0.3f; // rounds to the 0 stored
    material->ApplyInputValue("count", same);
    EXPECT_EQ(material->FindInput("count")->flags & kSubstanceInputChanged, 0u);
}

TEST_F(ProceduralGenerationTest, SettingTheFixedSizeOrSeedUnfixesThemAndPacksAgainEvenToTheSameValue)
{
    SubstanceArchive* package = MakePackage(MaterialTestTwoPrototypes());
    const struct
    {
        const char* prototype;
        const char* input;
        bool unfixes;
    } cases[] = {{"A", "$outputsize", true}, {"B", "$randomseed", true}, {"A", "color", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        ProceduralMaterial* material = MakeMaterial(package, c.prototype);
        material->PostLoad(kPostLoadFromFile);
        // The first generation has to be over before the flag is set below, so that what follows
        // is caused by ApplyInputValue alone.
        ASSERT_TRUE(PumpUntil([&] { return material->GetResolvedTextures()[0]->GetUploadState() == kProceduralUploadGenerated; }));
        system->WaitForIdle();
        material->AddFlags(kProceduralFixedSizeAndSeed);
        // A copy and not a reference, as ApplyInputValue works on the very input this value comes
        // from.
        const SubstanceValue same = material->FindInput(c.input)->value;
        material->ApplyInputValue(c.input, same);
        // "color" is the counterexample: it is neither size nor seed, so applying it leaves the
        // flag set.
        EXPECT_EQ((material->GetFlags() & kProceduralFixedSizeAndSeed) == 0, c.unfixes);
        EXPECT_EQ(material->FindInput(c.input)->flags & kSubstanceInputChanged, 0u) << "the value itself did not change";
        // Nothing is pumped after ApplyInputValue, so the handle has to be there when that call
        // returns.
        EXPECT_NE(material->GetSubstanceHandle(), nullptr) << "packed again at once";
        EXPECT_FALSE(material->IsBroken());
    }
}

TEST_F(ProceduralGenerationTest, UnchangedMaterialsAreNotComputedAndUnsupportedTypesAreReported)
{
    SubstanceArchive* package = MakePackage(MaterialTestTwoPrototypes());
    ProceduralMaterial* material = MakeMaterial(package, "A");
    material->PostLoad(kPostLoadFromFile);
    ProceduralTexture* texture = material->GetResolvedTextures()[0];
    ASSERT_TRUE(PumpUntil([&] { return texture->GetUploadState() == kProceduralUploadGenerated; }));
    system->WaitForIdle();

    // Nothing changed and every texture is uploaded: the job is dropped without computing.
    const size_t uploads = device->uploads.size();
    material->RebuildTextures();
    ASSERT_TRUE(PumpUntil([&] {
        // Both locks are held together. If the queue and the current job were looked at one after
        // the other, a job could move between them and be missed. Code that takes both locks in
        // the opposite order could deadlock with this.
        Mutex::AutoLock queued(system->queuedLock);
        Mutex::AutoLock current(system->currentJobLock);
        return system->queuedJobs.empty() && system->currentJob == nullptr;
    }));
    // One more update gives any finished result the chance to be uploaded; without it an equal
    // count would prove little.
    system->Update(false);
    EXPECT_EQ(device->uploads.size(), uploads);

    // An input of a type the engine does not take is reported and skipped.
    LogCapture log;
    {
        // The worker may use the inputs too, hence the mutex. The block ends before the rebuild,
        // because waiting for the worker while holding a lock it needs would never end.
        Mutex::AutoLock lock(SubstanceInputsMutex());
        material->GetInputs()[1].internalType = 6;
        // Without the changed mark the job would be dropped, as in the first half of the test, and
        // the type would not be looked at.
        material->GetInputs()[1].flags |= kSubstanceInputChanged;
    }
    material->RebuildTextures();
    system->WaitForIdle();
    // Reported from the worker: it reaches the printed log.
    EXPECT_NE(log.Printed().find("unsupported substance input type"), std::string::npos);
}

TEST_F(ProceduralGenerationTest, AStoredMaterialLoadsAndIsGeneratedByTheKit)
{
    // The package, its texture and the material go through their stored layouts, then load.
    SubstanceArchive* storedPackage = MakePackage(MaterialTestTwoPrototypes());
    ProceduralTexture* storedTexture = MakeTexture(10);
    ProceduralMaterial* storedMaterial = MakeMaterial(storedPackage, "A");
    // Takes the place of the texture MakeMaterial created, so that the material and the texture
    // written below refer to each other.
    storedMaterial->m_Textures[0] = PPtr<ProceduralTexture>(storedTexture->GetInstanceID());
    // MakeMaterial made the colour red, so red is taken out before blue is set; alpha stays 1.
    storedMaterial->GetInputs()[1].value.scalar[0] = 0.0f;
    storedMaterial->GetInputs()[1].value.scalar[2] = 1.0f; // blue
    storedTexture->SetOwner(storedMaterial);
    std::vector<uint8_t> packageBytes, textureBytes, materialBytes;
    ASSERT_TRUE(WriteObjectToVector(*storedPackage, packageBytes));
    ASSERT_TRUE(WriteObjectToVector(*storedTexture, textureBytes));
    ASSERT_TRUE(WriteObjectToVector(*storedMaterial, materialBytes));

    SubstanceArchive* package = NewProceduralTestObject<SubstanceArchive>();
    ProceduralTexture* texture = NewProceduralTestObject<ProceduralTexture>();
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    ASSERT_TRUE(ReadObjectFromVector(*package, packageBytes));
    ASSERT_TRUE(ReadObjectFromVector(*texture, textureBytes));
    ASSERT_TRUE(ReadObjectFromVector(*material, materialBytes));
    EXPECT_EQ(package->GetAssemblySize(), storedPackage->GetAssemblySize());
    // The read objects have instance IDs of their own, which the stored links cannot name. All
    // three links are therefore set by hand before loading; otherwise the load would not bring
    // these copies together.
    material->m_SubstancePackage = PPtr<SubstanceArchive>(package->GetInstanceID());
    material->m_Textures[0] = PPtr<ProceduralTexture>(texture->GetInstanceID());
    texture->m_SubstanceMaterial = PPtr<ProceduralMaterial>(material->GetInstanceID());
    texture->PostLoadOnLoadingThread();
    texture->PostLoad(kPostLoadFromFile);
    // Comes after the texture's own load, because this call resolves the textures and sets off the
    // generation.
    material->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(material->GetLoadingBehavior(), kProceduralLoadGenerate);
    EXPECT_EQ(texture->GetOwner(), material);
    ASSERT_TRUE(PumpUntil([&] { return texture->GetUploadState() == kProceduralUploadGenerated; }));
    // A reference into the recorded uploads: another update could add an entry and leave it
    // dangling, so nothing is pumped from here on.
    const std::vector<uint8_t>& bytes = device->uploads.back().bytes;
    ASSERT_EQ(bytes.size(), 16u * 16u * 4u);
    // The stored colour, not the graph's default red.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 255);
    // The colour input has alpha 1, so the 0 shows that its alpha is not simply passed through.
    EXPECT_EQ(bytes[3], 0); // a grayscale alpha source: alpha from the red channel
}

TEST_F(ProceduralTextureUploadTest, PixelsAreReadOnlyFromRawOutputsOfReadableMaterials)
{
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    material->SetName("Rock");
    struct Case
    {
        int32_t format;
        bool readable;
        const char* warning; // null: the generated first level is read
    };
    const Case cases[] = {
        {1, true, nullptr},
        {1, false, "The isReadable property of Substance Rock should be set to true in order to use GetPixels32 on its texture outputs."},
        {0, true, "Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs."},
    };
    for (const Case& c : cases)
    {
        // One material serves all cases, so its flags are replaced each time and not added to.
        material->SetFlags(c.readable ? kProceduralReadable : 0u);
        ProceduralTexture* texture = MakeTexture(10, c.format);
        // ReadImage takes the readable flag and the name in its warnings from the owner, so the
        // owner is set before the read.
        texture->SetOwner(material);
        std::vector<uint8_t> generated(4 * 4 * 4);
        // Each of the 64 bytes gets its own value, so swapped channels, rows or pixels would show
        // in the comparison.
        for (size_t i = 0; i < generated.size(); ++i)
            generated[i] = uint8_t(i);
        SubstanceTexture record;
        std::memset(&record, 0, sizeof(record));
        record.buffer = generated.data();
        record.width = record.height = 4;
        record.mipmapCount = 1;
        texture->UploadGeneratedData(record);

        // The fill occurs nowhere in the generated bytes, which end at 63, so a refused read that
        // still touched the target would be noticed.
        std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
        // A row is 4 pixels of 4 bytes, so the pitch is 16 and the view covers the vector exactly.
        ImageView target(4, 4, 16, kTexFormatRGBA32, pixels.data());
        LogCapture log;
        const bool read = texture->ReadImage(target, 0);
        EXPECT_EQ(read, c.warning == nullptr) << c.format << " " << c.readable;
        if (c.warning == nullptr)
            EXPECT_EQ(pixels, generated);
        else
        {
            // A refused read logs two messages: the particular reason, then the general one that
            // the data is not accessible.
            EXPECT_EQ(log.Count(c.warning), 1u);
            EXPECT_EQ(log.Count("Texture data not accessible."), 1u);
            EXPECT_EQ(pixels, std::vector<uint8_t>(4 * 4 * 4, 0xEE));
        }
    }
}
