// Applying passes: fixed-function channel bindings, screen grabs, and the hashes of a pass's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"
#include "Tests/Shaders/ShaderTestSupport.h"

namespace
{
using PassApplication = ShaderRuntimeTest;

// Grab rendering with a camera of 64x32 pixels; textures are handed out until `failRequests` says no.
class FakeGrabBackend final : public GrabPassBackend
{
public:
    // The target's fields are filled in even when hasCamera is false, so a caller has to go by the
    // return value and not by the size.
    bool GetGrabTarget(Target& target) override
    {
        target.width = 64;
        target.height = 32;
        target.hdr = hdr;
        return hasCamera;
    }
    ShaderTexture* GetTemporary(int width, int height, int format) override
    {
        // The request is noted before the failure check, so a refused one still shows up in
        // requests, while textures grows only on success.
        requests.push_back({width, height, format});
        if (failRequests)
            return nullptr;
        // The first argument comes from the count before the push, so the stubs get 100, 101, 102
        // in the order they are handed out.
        textures.push_back(std::make_unique<StubShaderTexture>(100 + textures.size(), 2, width, height));
        return textures.back().get();
    }
    // Releasing only notes the pointer. The stub stays alive in textures, so tests can still
    // compare released pointers with the ones handed out.
    void ReleaseTemporary(ShaderTexture* texture) override { released.push_back(texture); }
    void CopyScreen(ShaderTexture* texture) override { copies.push_back(texture); }
    void SetFilterMode(ShaderTexture*, int mode) override { filterModes.push_back(mode); }

    struct Request
    {
        int width, height, format;
    };
    bool hasCamera = true;
    bool hdr = false;
    bool failRequests = false;
    std::vector<Request> requests;
    // Each stub has its own allocation, so the raw pointers returned earlier stay valid when this
    // vector grows.
    std::vector<std::unique_ptr<StubShaderTexture>> textures;
    std::vector<ShaderTexture*> released;
    std::vector<ShaderTexture*> copies;
    std::vector<int> filterModes;
};

// Declared after the backend: the global sheet lets go of the grab textures before they go.
struct GrabTexturesDetach
{
    ~GrabTexturesDetach() { GetGlobalShaderState().globalSheet.DetachTextures(); }
};

// Gives null for a name without an entry as well as for an entry without a property, so a test can
// compare the result directly with the texture it expects.
ShaderTexture* GrabTextureBound(const char* name)
{
    const ShaderLang::PropertySheet::TextureEntry* entry = GetGlobalShaderState().globalSheet.FindTextureEntry(PropertyIDForName(name));
    return entry != nullptr && entry->property != nullptr ? entry->property->texture : nullptr;
}

// Traces four applies: pass 0 takes texture 0 for _Behind, pass 1 finds that name already grabbed,
// pass 2 takes texture 1 and pass 3 takes texture 2, handing texture 1 back. That makes three
// textures, three copies and one release before ReleaseGrabTextures is called.
TEST_F(PassApplication, NamedGrabsCopyOncePerRenderAndUnnamedOnesEveryTime)
{
    FakeGrabBackend backend;
    GrabTexturesDetach detach;
    SetGrabPassBackend(&backend);
    ShaderLang::RuntimeShader* shader = Build("Shader \"Test/Grab\" { SubShader { GrabPass { \"_Behind\" } GrabPass { \"_Behind\" } "
                                              "GrabPass { } GrabPass { } } }");
    ASSERT_NE(shader, nullptr);
    const std::vector<ShaderLang::Pass*>& passes = shader->subShaders[0]->passes;
    // A grab pass sets up no geometry channels, so its apply returns null, unlike a fixed-function
    // pass, which returns its own bindings.
    for (ShaderLang::Pass* pass : passes)
        EXPECT_EQ(pass->ApplyPass(0, nullptr, nullptr, nullptr), nullptr);

    // Both counts are asserted, not just expected, because the checks below index into these
    // vectors.
    ASSERT_EQ(backend.textures.size(), 3u);
    ASSERT_EQ(backend.copies.size(), 3u) << "one copy for the name, one per unnamed grab";
    EXPECT_EQ(backend.copies[0], backend.textures[0].get());
    EXPECT_EQ(GrabTextureBound("_Behind"), backend.textures[0].get());
    EXPECT_EQ(GrabTextureBound("_GrabTexture"), backend.textures[2].get()) << "the second unnamed grab replaces the first";
    EXPECT_EQ(backend.released, std::vector<ShaderTexture*>{backend.textures[1].get()});
    EXPECT_EQ(backend.requests[0].width, 64);
    EXPECT_EQ(backend.requests[0].format, 7);

    // Texture 1 was already released by the second unnamed grab; this adds texture 2 and texture
    // 0, which brings the count from one to three. It also forgets that _Behind was grabbed, which
    // the last apply relies on.
    ReleaseGrabTextures();
    EXPECT_EQ(backend.released.size(), 3u) << "the unnamed and the named texture go back to the pool";
    // The target is queried anew for the new grab, so switching hdr here changes the requested
    // format from 7 to 9.
    backend.hdr = true;
    passes[0]->ApplyPass(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(backend.requests.back().format, 9);
    EXPECT_EQ(backend.copies.size(), 4u) << "a new render grabs the name again";
}

// Covers three applies of one named grab: the request is refused, then granted, then not made at
// all. A copy belongs only to the name's first attempt in a render, so the later texture is bound
// with no copy.
TEST_F(PassApplication, ANameWhoseTextureRequestFailedIsBoundWithoutACopyWhenItGetsOne)
{
    FakeGrabBackend backend;
    GrabTexturesDetach detach;
    SetGrabPassBackend(&backend);
    ShaderLang::RuntimeShader* shader = Build("Shader \"Test/GrabRetry\" { SubShader { GrabPass { \"_Retry\" } } }");
    ASSERT_NE(shader, nullptr);
    ShaderLang::Pass& pass = *shader->subShaders[0]->passes[0];
    backend.failRequests = true;
    pass.ApplyPass(0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(backend.copies.empty());

    backend.failRequests = false;
    pass.ApplyPass(0, nullptr, nullptr, nullptr);
    ASSERT_EQ(backend.textures.size(), 1u);
    EXPECT_TRUE(backend.copies.empty()) << "the further entry's texture is bound as it is";
    EXPECT_EQ(GrabTextureBound("_Retry"), backend.textures[0].get());
    // Exactly one filter mode has been set after two applies, so the refused request did not reach
    // SetFilterMode.
    EXPECT_EQ(backend.filterModes, std::vector<int>{1});
    pass.ApplyPass(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(backend.textures.size(), 1u) << "the name now holds a texture: only bound again";
}

TEST_F(PassApplication, GrabsWithoutACameraOrWithoutRenderingReportOrDoNothing)
{
    ShaderLang::RuntimeShader* shader = Build("Shader \"Test/GrabNone\" { SubShader { GrabPass { } } }");
    ASSERT_NE(shader, nullptr);
    ShaderLang::Pass& pass = *shader->subShaders[0]->passes[0];
    // This apply has to come before SetGrabPassBackend, since the message is expected only while
    // no backend is installed.
    pass.ApplyPass(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(Reported("GrabPass: nothing installed grab-pass rendering; the grab draws nothing"), 1u);

    FakeGrabBackend backend;
    backend.hasCamera = false;
    SetGrabPassBackend(&backend);
    pass.ApplyPass(0, nullptr, nullptr, nullptr);
    // Without a camera the apply stops before asking for a texture, so not even a refused request
    // is recorded.
    EXPECT_TRUE(backend.requests.empty());

    // Changed only after both applies, so that they run with the caps as the fixture left them.
    GetGraphicsCaps().imageEffectCount = 0;
    EXPECT_FALSE(pass.IsSupported(nullptr));
}

TEST_F(PassApplication, FixedFunctionPassesBindTheChannelsTheirStateReads)
{
    ShaderLang::RuntimeShader* shader =
        Build(OnePassShader("Lighting On ColorMaterial AmbientAndDiffuse SetTexture [_A] { combine texture } SetTexture [_B] { combine texture }"));
    ASSERT_NE(shader, nullptr);
    const ChannelAssigns& channels = shader->subShaders[0]->passes[0]->channels;
    EXPECT_EQ(channels.GetSourceForTarget(0), 0);
    EXPECT_EQ(channels.GetSourceForTarget(2), 1) << "normals for lighting";
    EXPECT_EQ(channels.GetSourceForTarget(1), 2) << "colours for the colour material";
    // Targets 4 and 5 belong to the first and second SetTexture stage. With no BindChannels block,
    // both stages read the same source, 3.
    EXPECT_EQ(channels.GetSourceForTarget(4), 3);
    EXPECT_EQ(channels.GetSourceForTarget(5), 3);

    // A generic texture coordinate binding goes to the stages whose texture is assigned.
    ShaderLang::RuntimeShader* bound = Build(OnePassShader(
        "BindChannels { Bind \"vertex\", vertex Bind \"texcoord1\", texcoord } SetTexture [_A] { combine texture } SetTexture [_B] { combine texture }",
        "Test/Bound", "_A (\"a\", 2D) = \"white\" {} _B (\"b\", 2D) = \"white\" {}"));
    ASSERT_NE(bound, nullptr);
    // Declared before the sheet is created and destroyed after the sheet's reference is dropped,
    // so the sheet's pointer does not dangle while the test uses it.
    StubShaderTexture texture(7, 2);
    ShaderLang::PropertySheet* sheet = bound->CreatePropertySheet();
    sheet->SetTexture(PropertyIDForName("_B"), &texture);
    ShaderLang::Pass& pass = *bound->subShaders[0]->passes[0];
    // The bindings are rebuilt by hand so that the update starts with the generic binding in
    // place: source 4 on target 3, next to source 0 on target 0.
    pass.channels.Init();
    pass.channels.Bind(0, 0);
    pass.channels.Bind(4, 3);
    pass.UpdateChannelBindings(sheet);
    // The generic target is left empty after the update. Source 4 moves to target 5, because only
    // the second stage's _B has a texture in the sheet; target 4, the stage of _A, stays unbound
    // at -1.
    EXPECT_EQ(pass.channels.GetSourceForTarget(3), -1);
    EXPECT_EQ(pass.channels.GetSourceForTarget(4), -1);
    EXPECT_EQ(pass.channels.GetSourceForTarget(5), 4);
    sheet->DropReference();
}

TEST_F(PassApplication, HashesFollowTheValuesTheyCover)
{
    // With no ids there is nothing to look up, so both sheets may be null and the hash is 0.
    EXPECT_EQ(ComputePropertyValuesHash({}, nullptr, nullptr), 0u);
    ShaderLang::RuntimeShader* shader = Build(
        OnePassShader("Program \"vp\" { SubProgram { \"vp\" Vector 0 [_Tint] Keywords { \"HK\" } } SubProgram { \"plain\" } }", "Test/Hash",
                      "_Tint (\"t\", Vector) = (1, 1, 1, 1) _Amount (\"a\", Float) = 1"));
    ASSERT_NE(shader, nullptr);
    ShaderLang::Pass& pass = *shader->subShaders[0]->passes[0];
    ShaderLang::PropertySheet* sheet = shader->CreatePropertySheet();
    const std::vector<int32_t> ids = {PropertyIDForName("_Amount")};
    // Taken before the sheet is written, as the baseline for the changed value below.
    const uint32_t amountOne = ComputePropertyValuesHash(ids, sheet, nullptr);
    sheet->SetFloat(ids[0], 2.0f);
    EXPECT_NE(ComputePropertyValuesHash(ids, sheet, nullptr), amountOne);

    ShaderKeywordMask keywords;
    keywords.Set(GetKeywordIndex("HK"));
    // The HK keyword selects the variant that reads _Tint, so this hash covers the tint's current
    // value. Repeating the call with nothing changed must give the same number, or a cache keyed
    // by it would never hit.
    const uint32_t tinted = pass.ComputeStateHash(keywords, sheet, nullptr);
    EXPECT_EQ(pass.ComputeStateHash(keywords, sheet, nullptr), tinted);
    sheet->SetVector(PropertyIDForName("_Tint"), Vector4f(0, 1, 0, 1));
    EXPECT_NE(pass.ComputeStateHash(keywords, sheet, nullptr), tinted) << "the chosen variant's values are hashed";
    // An empty mask selects the variant without parameters, so the two hashes differ although the
    // sheet is the same.
    EXPECT_NE(pass.ComputeStateHash(ShaderKeywordMask(), sheet, nullptr), pass.ComputeStateHash(keywords, sheet, nullptr));
    sheet->DropReference();
}
} // namespace
