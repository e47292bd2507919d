// Texture inputs fed to the kit from their source textures (formats, flip, conversions, the fills and
// their messages, the converted images freed after a batch), material clones through material
// instancing with their own textures and the package's stored linked data, and reloading every
// procedural material through the texture reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"
#include "ProceduralMaterialTestSupport.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
using ProceduralTextureInputTest = ProceduralMaterialTest;
using ProceduralCloneTest = ProceduralMaterialTest;
using ProceduralReloadTest = ProceduralMaterialTest;

// An RGBA32 texture whose rows, top first, are the given colours.
Texture2D* InputTestTexture(const std::vector<std::vector<uint8_t>>& rows)
{
    // The texture is one pixel wide, so its height is the number of rows given. Four bytes are
    // copied from a row, which means that each row must hold at least four values. The destination
    // steps by the image's own row pitch and not by 4, because the pitch need not equal the bytes
    // of one pixel.
    Texture2D* texture = NewProceduralTestObject<Texture2D>();
    EXPECT_TRUE(texture->ResetSizeAndFormat(1, int(rows.size()), kTexFormatRGBA32, 0, 1));
    ImageView pixels = texture->GetImageReference(0, 0);
    for (size_t y = 0; y < rows.size(); ++y)
        std::memcpy(pixels.GetData() + y * size_t(pixels.GetRowBytes()), rows[y].data(), 4);
    return texture;
}

// A null source becomes instance ID 0, which the tests below use for an input that has no texture
// set. The reference is built from the ID and not from the pointer, so a plain Texture2D can be
// passed without a cast.
SubstanceInput InputTestImageInput(uint32_t index, uint32_t identifier, Object* source)
{
    SubstanceInput input;
    input.name = "image";
    input.type = kSubstanceInputTypeTexture;
    input.internalType = Substance_IType_Image;
    input.internalIndex = index;
    input.internalIdentifier = identifier;
    input.value.texture = PPtr<SubstanceTexture2DReference>(source != nullptr ? source->GetInstanceID() : 0);
    return input;
}

// The memset leaves the fields not named here at zero, above all the pixel buffer, which the
// material has to supply. Size and format go into the outer record as well as the embedded
// texture, so the two agree whichever one is read. The embedded sides are cut to 16 bits.
SubstanceTextureInput InputTestRequest(int width, int height, uint8_t format)
{
    SubstanceTextureInput request;
    std::memset(&request, 0, sizeof(request));
    request.mTexture.width = uint16_t(width);
    request.mTexture.height = uint16_t(height);
    request.mTexture.pixelFormat = format;
    request.level0Width = width;
    request.level0Height = height;
    request.pixelFormat = format;
    request.mipmapCount = 1;
    return request;
}

// Reads back what the last ApplyTextureInput left for the first image input, which must exist.
// With no record or no buffer the result is empty, so the caller's comparison fails instead of
// reading through null. The length is not checked here: count must stay within the image asked
// for, which is 8 bytes for a 1 x 2 image of four 8-bit channels.
std::vector<uint8_t> InputTestFed(ProceduralMaterial& material, size_t count)
{
    const SubstanceTextureInput* record = material.GetImageInputs()[0].record;
    if (record == nullptr || record->mTexture.buffer == nullptr)
        return {};
    const uint8_t* bytes = static_cast<const uint8_t*>(record->mTexture.buffer);
    return std::vector<uint8_t>(bytes, bytes + count);
}
} // namespace

// One material serves all the cases, so a change of format has to lead to a new conversion. The
// two rows differ widely to expose a missing flip: the top row would give (200 + 201 + 202) / 3 =
// 201 in the one-channel case, where the bottom row gives 60.
TEST_F(ProceduralTextureInputTest, SourcePixelsAreFlippedAndConvertedToTheFormatAsked)
{
    Texture2D* source = InputTestTexture({{200, 201, 202, 255}, {30, 60, 90, 255}});
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    material->SetName("Rock");
    // The 3 is the input's internal index, not its place in the list. ApplyTextureInput is called
    // with 3 below, while the result is read from image input 0, the sole entry.
    material->GetInputs().push_back(InputTestImageInput(3, 702, source));
    material->ResolveTextures();
    ASSERT_EQ(material->GetImageInputs().size(), 1u);
    struct Case
    {
        uint8_t format;
        std::vector<uint8_t> fed; // the first pixel, which is the source's bottom row
    };
    // The 16-bit values are compared as bytes in memory, low byte first: 15360 is 0x3C00 and so
    // appears as 00, 3C. The grey value is scaled by 256, which leaves its low byte at 0, while 30
    // x 257 = 7710 is 0x1E1E, with both bytes equal.
    const Case cases[] = {
        {12, {60}},                                   // one channel: (30 + 60 + 90) / 3
        {28, {0x00, 0x3C}},                           // 16 bits: (180 << 8) / 3 = 15360
        {0, {30, 60, 90, 255}},                       // as read
        {8, {30, 60, 90}},                            // three channels
        {16, {0x1E, 0x1E, 0x3C, 0x3C, 0x5A, 0x5A, 0xFF, 0xFF}}, // each channel x 257
        {12, {60}},                                   // again after another format
    };
    for (const Case& c : cases)
    {
        const SubstanceTextureInput request = InputTestRequest(1, 2, c.format);
        // A fresh capture for each case ties a stray message to the format that caused it.
        LogCapture log;
        material->ApplyTextureInput(3, &request);
        EXPECT_TRUE(log.messages.empty()) << int(c.format);
        EXPECT_EQ(InputTestFed(*material, c.fed.size()), c.fed) << int(c.format);
        // The buffer can be read correctly only with the size and format stored beside it, so the
        // record must repeat what was asked for and not keep values from the case before.
        const SubstanceTextureInput& copy = *material->GetImageInputs()[0].record;
        EXPECT_EQ(copy.mTexture.width, 1) << int(c.format);
        EXPECT_EQ(copy.mTexture.height, 2) << int(c.format);
        EXPECT_EQ(copy.mTexture.pixelFormat, c.format);
        EXPECT_EQ(copy.level0Height, 2);
    }
    // The converted images go; the next request makes them again.
    material->FreeImageInputs();
    EXPECT_EQ(material->GetImageInputs()[0].image, nullptr);
    // The last case before the release asked for format 12, and this request asks for 0. The four
    // separate channel values therefore have to come from the source again, since a leftover grey
    // image holds 60 and nothing of 30 or 90.
    const SubstanceTextureInput request = InputTestRequest(1, 2, 0);
    material->ApplyTextureInput(3, &request);
    EXPECT_EQ(InputTestFed(*material, 4), (std::vector<uint8_t>{30, 60, 90, 255}));
}

// Two outcomes are kept apart. An input with no source is a valid state and is filled with zeros
// in silence, while a source that is set but cannot be read is filled with opaque red and
// reported.
TEST_F(ProceduralTextureInputTest, MissingOrUnreadableSourcesAreFilledAndReported)
{
    Texture2D* empty = NewProceduralTestObject<Texture2D>(); // no pixels in memory
    Texture2D* compressed = NewProceduralTestObject<Texture2D>();
    ASSERT_TRUE(compressed->ResetSizeAndFormat(4, 4, kTexFormatDXT1, 0, 1));
    struct Case
    {
        Object* source;
        uint8_t format;
        std::vector<uint8_t> fed;
        const char* textureMessage; // null: nothing reported
    };
    // The fill has to follow the format asked for. Opaque red is four bytes in format 0, but eight
    // in format 16, where red and alpha take two bytes of 0xFF each. The zero fill for format 28
    // is a single two-byte value.
    const Case cases[] = {
        {nullptr, 0, {0, 0, 0, 0}, nullptr},
        {nullptr, 28, {0, 0}, nullptr},
        {empty, 0, {255, 0, 0, 255}, "ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport"},
        {compressed, 0, {255, 0, 0, 255},
         "ProceduralMaterial: Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material"},
        {empty, 16, {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}, "ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport"},
    };
    for (const Case& c : cases)
    {
        ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
        material->GetInputs().push_back(InputTestImageInput(0, 702, c.source));
        material->ResolveTextures();
        const SubstanceTextureInput request = InputTestRequest(2, 2, c.format);
        LogCapture log;
        material->ApplyTextureInput(0, &request);
        EXPECT_EQ(InputTestFed(*material, c.fed.size()), c.fed) << int(c.format);
        // A source that cannot be read logs two texts, a general one and one that names the cause.
        // Both are counted, so a missing message fails the case just as a repeated one does.
        EXPECT_EQ(log.Count("Incorrect ProceduralMaterial input"), c.textureMessage != nullptr ? 1u : 0u);
        if (c.textureMessage != nullptr)
            EXPECT_EQ(log.Count(c.textureMessage), 1u);
    }

    // A format the engine should not ask for, and an index no input has.
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    material->SetName("Rock");
    material->GetInputs().push_back(InputTestImageInput(0, 702, nullptr));
    material->ResolveTextures();
    // This capture spans both calls below. The unsupported format logs one message, and the last
    // count, over the shorter text they would share, is still 1. That shows that index 9 added no
    // such message.
    LogCapture log;
    const SubstanceTextureInput odd = InputTestRequest(2, 2, 4);
    material->ApplyTextureInput(0, &odd);
    EXPECT_EQ(log.Count("Failed to push Substance texture input : unsupported format 4 for input image of material Rock"), 1u);
    const SubstanceTextureInput fine = InputTestRequest(2, 2, 0);
    material->ApplyTextureInput(9, &fine);
    EXPECT_EQ(log.Count("Failed to push Substance texture input"), 1u);
}

TEST_F(ProceduralTextureInputTest, TheKitComputesFromTheSourceAndTheBatchFreesTheConvertedImages)
{
    // The first argument is the log2 of the side, so the outputs are 4 x 4. The second is the
    // format in which the image input is asked for, here the one-channel format of the first test.
    // The kit therefore sees (30 + 60 + 90) / 3 = 60.
    SubstanceArchive* package = MakePackage(ProceduralWriter::WritePackage(ProceduralWriter::MakeNodeKindsPackage(2, 12)));
    Texture2D* source = InputTestTexture({{30, 60, 90, 255}});
    ProceduralMaterial* material = NewProceduralTestObject<ProceduralMaterial>();
    material->m_PrototypeName = "Image";
    material->m_SubstancePackage = PPtr<SubstanceArchive>(package->GetInstanceID());
    ProceduralTexture* texture = MakeTexture(751);
    material->m_Textures.push_back(PPtr<ProceduralTexture>(texture->GetInstanceID()));
    SubstanceInput size;
    size.name = "$outputsize";
    size.internalType = 8;
    size.internalIdentifier = 701;
    // These are log2 values too: 2 and 2 give 4 x 4 pixels, which is why the upload compared below
    // has 4 * 4 * 4 = 64 bytes.
    size.value.scalar[0] = size.value.scalar[1] = 2;
    material->GetInputs().push_back(size);
    material->GetInputs().push_back(InputTestImageInput(1, 702, source));
    // 751 is also the number given to MakeTexture above, so the image input is tied to the one
    // texture this material has. The two numbers have to change together.
    material->GetInputs().back().alteredTexturesUID.insert(751);
    material->PostLoad(kPostLoadFromFile);
    ASSERT_TRUE(PumpUntil([&] { return texture->GetUploadState() == kProceduralUploadGenerated; }));
    // The end of a batch frees the converted image and changes the user list. Waiting for the
    // worker here makes sure that this has happened before either is read.
    system->WaitForIdle();
    // One channel of 60, read as grey with the alpha taken from it.
    EXPECT_EQ(device->uploads.back().bytes, std::vector<uint8_t>(4 * 4 * 4, 60));
    EXPECT_EQ(material->GetImageInputs()[0].image, nullptr) << "freed after the last job of the batch";
    {
        // The list is shared with the worker, so it is read under its lock. The braces drop the
        // lock before the next rebuild, after which the material has to be listed again.
        Mutex::AutoLock lock(system->handleUsersLock);
        EXPECT_TRUE(system->handleUsers.empty());
    }

    // A new source texture: the image is made again from it.
    Texture2D* brighter = InputTestTexture({{90, 90, 90, 255}});
    SubstanceValue value;
    value.texture = PPtr<SubstanceTexture2DReference>(brighter->GetInstanceID());
    material->ApplyInputValue("image", value);
    material->ResolveTextures();
    // The texture already reached the generated state in the first batch, so that state cannot
    // show that a second result has arrived. The number of uploads can, provided that it is taken
    // before the rebuild starts.
    const size_t uploads = device->uploads.size();
    material->RebuildTextures();
    ASSERT_TRUE(PumpUntil([&] { return device->uploads.size() > uploads; }));
    EXPECT_EQ(device->uploads.back().bytes[0], 90);
    system->WaitForIdle();
    {
        // Not the last of a batch any more: the image stays listed for the handle.
        Mutex::AutoLock lock(system->handleUsersLock);
        EXPECT_EQ(system->handleUsers.size(), 1u);
    }

    // Destroyed under the object lock while it may be generating: removal waits for the worker, which
    // needs nothing of that lock, and takes the material out of the handle's list.
    for (int i = 0; i < 8; ++i)
    {
        // Nothing waits between the start of the work and the destruction of the clone. Repeating
        // this eight times gives the worker a chance to be at a different point of its job in each
        // round.
        ProceduralMaterial* clone = material->Clone();
        clone->RebuildTextures();
        system->Update(false);
        DestroyObjectNow(clone);
    }
    // The original is the last user left, so its removal must empty the list. The list's lock is
    // taken only after the destruction, which itself has to change that list.
    DestroyObjectNow(material);
    Mutex::AutoLock lock(system->handleUsersLock);
    EXPECT_TRUE(system->handleUsers.empty());
}

TEST_F(ProceduralCloneTest, InstancingClonesAMaterialThatGeneratesAndBindsTexturesOfItsOwn)
{
    SubstanceArchive* package = MakePackage(ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage(4)));
    ProceduralMaterial* prototype = MakeMaterial(package, "A");
    prototype->SetName("Rock");
    // This value and the two after it differ from what a plain copy test could miss. The checks
    // below show that the hash and the mipmap choice are not carried over, while the animation
    // rate is.
    prototype->m_Hash.bytes[2] = 9;
    prototype->m_GenerateMipmaps = false;
    prototype->m_AnimationUpdateRate = 17;
    prototype->PostLoad(kPostLoadFromFile);
    ProceduralTexture* shared = prototype->GetResolvedTextures()[0];
    ASSERT_TRUE(PumpUntil([&] { return shared->GetUploadState() == kProceduralUploadGenerated; }));
    system->WaitForIdle();
    // The flag is set so that its absence on the clone means something: the mask tested below
    // includes it, yet the expected value does not.
    prototype->AddFlags(kProceduralFixedSizeAndSeed);
    const int32_t property = 77;
    prototype->GetPropertySheet().SetTexture(property, shared);
    // An archive stands in for a renderer here, because the test needs no more of the owner than
    // an object with an instance ID.
    Object* renderer = NewProceduralTestObject<SubstanceArchive>();

    Material* instance = Material::Instantiate(prototype, renderer);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->GetClassID(), ClassIDs::ProceduralMaterial);
    auto* clone = static_cast<ProceduralMaterial*>(instance);
    EXPECT_STREQ(clone->GetName(), "Rock (Instance)");
    EXPECT_EQ(clone->GetInstanceOwner(), renderer->GetInstanceID());
    EXPECT_EQ(clone->GetFlags() & (kProceduralNeedsOwnTextures | kProceduralClone | kProceduralFixedSizeAndSeed),
              kProceduralNeedsOwnTextures | kProceduralClone);
    EXPECT_FALSE(clone->m_Hash.IsValid());
    EXPECT_TRUE(clone->m_GenerateMipmaps);
    EXPECT_EQ(clone->m_AnimationUpdateRate, 17);
    EXPECT_EQ(clone->m_PrototypeName, "A");
    EXPECT_EQ(clone->GetResolvedTextures()[0], shared) << "the same textures until its first rebuild";
    EXPECT_EQ(Material::Instantiate(clone, renderer), clone) << "asked again, the same copy";

    // The first rebuild gives it textures of its own; their first generated upload rebinds the copied
    // property to them.
    clone->RebuildTextures();
    EXPECT_EQ(clone->GetFlags() & kProceduralNeedsOwnTextures, 0u);
    ProceduralTexture* own = clone->GetResolvedTextures()[0];
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->GetOwner(), clone);
    EXPECT_NE(own->GetDeviceFlags() & ProceduralTexture::kRebindMaterialProperties, 0u);
    ASSERT_TRUE(PumpUntil([&] { return own->GetUploadState() == kProceduralUploadGenerated; }));
    system->WaitForIdle();
    // Read once the worker is done: packing sets the identifier word the stable half is part of.
    EXPECT_EQ(own->GetStableIdentifier(), 10u);
    EXPECT_EQ(own->GetDeviceFlags() & ProceduralTexture::kRebindMaterialProperties, 0u);
    EXPECT_EQ(clone->GetTexture(property), own);
    const ShaderLang::PropertySheet::TextureEntry* entry = clone->GetPropertySheet().FindTextureEntry(property);
    ASSERT_NE(entry, nullptr);
    // The property sheet keeps a texture ID next to the property, and that ID must follow the
    // rebinding as well. The prototype's entry is checked next, since writing through a shared
    // entry would make the prototype show the clone's texture.
    EXPECT_EQ(entry->property->textureID, own->GetTextureID());
    EXPECT_EQ(prototype->GetPropertySheet().FindTextureEntry(property)->property->textureID, shared->GetTextureID());
    EXPECT_EQ(device->uploads.back().bytes[0], 255);

    // Linked alone, the clone left its linked data with the package, which the next clone links from.
    ASSERT_TRUE(package->HasLinkedData("A"));
    ASSERT_NE(clone->GetSubstanceHandle(), nullptr);
    // Both pointers are the same block, which belongs to the package. The handle must therefore
    // not count itself as the owner, or releasing one clone would free data that the package and
    // other clones still use.
    EXPECT_EQ(clone->GetSubstanceHandle()->linkedData, package->GetLinkedData("A"));
    EXPECT_FALSE(clone->GetSubstanceHandle()->ownsLinkedData);
    // With linking made to fail, the second clone can generate only from the stored linked data.
    // The failures are cleared after its upload has arrived, so they cover the whole of its
    // generation.
    substanceTestFailCall("substanceLinkerHandleLink", 0, 1000);
    auto* second = static_cast<ProceduralMaterial*>(Material::Instantiate(prototype, NewProceduralTestObject<SubstanceArchive>()));
    second->RebuildTextures();
    ProceduralTexture* secondOwn = second->GetResolvedTextures()[0];
    ASSERT_TRUE(PumpUntil([&] { return secondOwn->GetUploadState() == kProceduralUploadGenerated; }));
    substanceTestClearFailures();
    EXPECT_FALSE(second->IsBroken()) << "nothing was linked";
    EXPECT_EQ(second->GetSubstanceHandle()->linkedData, package->GetLinkedData("A"));
    // Linked data is shared, but handles are not: each clone needs its own.
    EXPECT_NE(second->GetSubstanceHandle(), clone->GetSubstanceHandle());
}

TEST_F(ProceduralCloneTest, AClonesAnimationFollowsItsSource)
{
    SubstanceArchive* package = MakePackage(ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage(4)));
    // The list is counted and not just searched, so a material entered twice gives 2 and fails the
    // comparison with 1. The lock is held for the count alone.
    auto listed = [&](const ProceduralMaterial* material) {
        Mutex::AutoLock lock(system->animatedLock);
        return std::count(system->animatedMaterials.begin(), system->animatedMaterials.end(), material);
    };
    for (const bool animated : {true, false})
    {
        SCOPED_TRACE(animated ? "animated" : "still");
        ProceduralMaterial* source = MakeMaterial(package, "A");
        if (animated)
            source->AddFlags(kProceduralAnimated);
        // The animated flag has to be in place before this call, because the check right after it
        // expects the source to be listed already.
        source->PostLoad(kPostLoadFromFile);
        ASSERT_EQ(listed(source), animated ? 1 : 0);
        ProceduralMaterial* clone = source->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ((clone->GetFlags() & kProceduralAnimated) != 0, animated);
        EXPECT_EQ(listed(clone), animated ? 1 : 0);
        // The size is compared with its value just before the destruction, so the check does not
        // depend on what else is in the list. A still clone was never listed and must leave the
        // size as it was.
        const size_t before = system->animatedMaterials.size();
        DestroyObjectNow(clone);
        EXPECT_EQ(system->animatedMaterials.size(), before - (animated ? 1 : 0)) << "a destroyed clone leaves the list";
        DestroyObjectNow(source);
    }
}

TEST_F(ProceduralReloadTest, TextureReloadsForgetReleaseAndRegenerateProceduralTextures)
{
    SubstanceArchive* package = MakePackage(ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage(4)));
    ProceduralMaterial* material = MakeMaterial(package, "A");
    material->PostLoad(kPostLoadFromFile);
    ProceduralTexture* texture = material->GetResolvedTextures()[0];
    ASSERT_TRUE(PumpUntil([&] { return texture->GetUploadState() == kProceduralUploadGenerated; }));
    system->WaitForIdle();
    // A placeholder texture of another material keeps that material from regenerating.
    ProceduralMaterial* waiting = MakeMaterial(package, "B");
    // This material is told not to generate on load, and its texture then gets a placeholder by
    // hand. It is the control for the reload: a regeneration that took in all materials would turn
    // the placeholder into a generated texture.
    waiting->SetLoadingBehavior(kProceduralLoadDoNothing);
    waiting->PostLoad(kPostLoadFromFile);
    ProceduralTexture* placeholder = waiting->GetResolvedTextures()[0];
    placeholder->UploadPlaceholder();

    // The quality level: released and regenerated, before the call returns.
    size_t uploads = device->uploads.size();
    // Both counts are taken after the placeholder's upload. The rise by exactly one delete and one
    // upload then belongs to the generated texture alone.
    int deletes = device->deletes;
    SetTextureQualityLevel(1, true);
    EXPECT_EQ(device->deletes, deletes + 1);
    ASSERT_EQ(device->uploads.size(), uploads + 1);
    EXPECT_EQ(device->uploads.back().flags, 2u) << "made anew: its size was forgotten";
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
    EXPECT_EQ(placeholder->GetUploadState(), kProceduralUploadPlaceholder);

    // The device's reload passes its own flags: released only, the size and format forgotten.
    deletes = device->deletes;
    // The flags differ from those of the later call in their first two places: the first call
    // releases and the second one regenerates. In between, the texture has no upload and reports
    // zero sides and no mip levels.
    ReloadAllTextures(true, false, false, true);
    EXPECT_EQ(device->deletes, deletes + 1);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadNothing);
    EXPECT_EQ(texture->GetSourceWidth(), 0);
    EXPECT_EQ(texture->GetSourceHeight(), 0);
    EXPECT_EQ(texture->GetMipCount(), 0);
    EXPECT_EQ(texture->GetUploadedFormat(), 60);
    uploads = device->uploads.size();
    ReloadAllTextures(false, true, false, true);
    EXPECT_GT(device->uploads.size(), uploads);
    // The package was written with a log2 side of 4, so the regenerated texture is 1 << 4 = 16
    // wide again, after the 0 seen above.
    EXPECT_EQ(texture->GetSourceWidth(), 16);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
}
