// Program variants: the best match for the enabled keywords, lazy builds, remembered answers, and
// variants that fail to build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"

namespace
{
using ProgramVariants = ShaderRuntimeTest;

// An empty list gives the empty mask, which stands for a variant or request without keywords.
ShaderKeywordMask ProgramTestMask(const std::vector<std::string>& names)
{
    ShaderKeywordMask mask;
    for (const std::string& name : names)
        mask.Set(GetKeywordIndex(name));
    return mask;
}

// A program of variants with these keyword sets and texts, none built yet.
ShaderLang::Program* ProgramTestMake(const std::vector<std::pair<std::vector<std::string>, std::string>>& variants)
{
    // The caller holds the reference made here and ends with DropReference; the variants are
    // handed over to the program and not deleted by the tests.
    auto* program = NewThreadShared<ShaderLang::Program>(kMemShader, static_cast<int>(variants.size()), 1);
    for (const auto& [keywords, text] : variants)
    {
        auto* variant = new ShaderLang::ProgramVariant(text);
        variant->keywords = ProgramTestMask(keywords);
        program->AddVariant(variant);
    }
    return program;
}

TEST_F(ProgramVariants, TheBestScoringVariantWinsAndTheEarlierOneOnATie)
{
    struct Case
    {
        std::vector<std::vector<std::string>> variants;
        std::vector<std::string> request;
        int chosen;
    };
    // Each variant keyword that is enabled adds 1 and each one that is not takes 16. In the last
    // row {PB} scores 1 and {PA, PC} scores 2, so the later one wins. With nothing enabled, {PA}
    // and {PB} both score -16 and the earlier is still chosen: a poor match is better than none.
    const Case cases[] = {
        {{{}, {"PA"}}, {"PA"}, 1},
        {{{"PA"}, {"PB"}}, {}, 0},
        // {A, B} scores 1 - 16; {A} scores 1.
        {{{"PA", "PB"}, {"PA"}}, {"PA", "PC"}, 1},
        {{{"PA"}, {"PA"}}, {"PA"}, 0},
        {{{"PB"}, {"PA", "PC"}}, {"PA", "PB", "PC"}, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<std::vector<std::string>, std::string>> variants;
        for (const auto& keywords : c.variants)
            variants.emplace_back(keywords, "ok");
        ShaderLang::Program* program = ProgramTestMake(variants);
        ShaderKeywordMask chosen;
        // Starts at a value other than 0, so the check proves that FindVariant wrote the status.
        int status = -1;
        ShaderLang::ProgramVariant* variant = program->FindVariant(ProgramTestMask(c.request), chosen, status);
        EXPECT_EQ(status, 0);
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(variant, program->GetVariants()[static_cast<size_t>(c.chosen)]) << c.chosen;
        // The mask handed back is the winner's own set, not the request: asking for PA and PC can
        // answer {PA}.
        EXPECT_TRUE(chosen == variant->keywords);
        EXPECT_NE(variant->gpuProgram, nullptr) << "built on first use";
        EXPECT_TRUE(variant->source.empty()) << "the text goes once built";
        program->DropReference();
    }
}

TEST_F(ProgramVariants, AFailedBuildIsReportedOnceAndTheNextBestAnswerIsRemembered)
{
    ShaderLang::Program* program = ProgramTestMake({{{}, "ok"}, {{"PA"}, "bad"}});
    const ShaderKeywordMask request = ProgramTestMask({"PA"});
    ShaderKeywordMask chosen;
    int status = 0;
    ShaderLang::ProgramVariant* failed = program->FindVariant(request, chosen, status);
    // The failed variant itself is returned, so a caller has to look at the status and not just
    // for null.
    EXPECT_EQ(status, 2);
    EXPECT_EQ(failed, program->GetVariants()[1]);
    EXPECT_EQ(program->GetCachedAnswerCount(), 0u) << "a failure is not remembered";

    // Read after the failed build, so the one build counted below is that of the variant without
    // keywords. The failed one no longer competes, which lets a score of 0 win over its 1.
    const int builds = FakeShaderProgramBuilds();
    ShaderLang::ProgramVariant* next = program->FindVariant(request, chosen, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(next, program->GetVariants()[0]);
    EXPECT_EQ(program->GetCachedAnswerCount(), 1u);
    EXPECT_EQ(program->FindVariant(request, chosen, status), next);
    EXPECT_EQ(FakeShaderProgramBuilds(), builds + 1) << "the remembered answer builds nothing";
    program->DropReference();
}

TEST_F(ProgramVariants, RemovingTheOnlyVariantLeavesNothingToFind)
{
    ShaderLang::Program* program = ProgramTestMake({{{"PA"}, "ok"}});
    ShaderKeywordMask chosen;
    int status = 0;
    EXPECT_NE(program->FindVariant(ProgramTestMask({"PA"}), chosen, status), nullptr);
    EXPECT_TRUE(program->HasUsableVariants());
    // The lookup above succeeded and so left a remembered answer; removal has to forget that too,
    // or the next lookup would still return the variant.
    program->RemoveVariants({ProgramTestMask({"PA"})});
    EXPECT_FALSE(program->HasUsableVariants());
    EXPECT_EQ(program->FindVariant(ProgramTestMask({"PA"}), chosen, status), nullptr);
    program->DropReference();
}

TEST_F(ProgramVariants, AVariantBuiltUnsupportedIsNotKept)
{
    auto* program = NewThreadShared<ShaderLang::Program>(kMemShader, 1, 1);
    auto* variant = new ShaderLang::ProgramVariant("bad");
    variant->keywords = ProgramTestMask({"PB"});
    // Built before it is added, unlike the variants of ProgramTestMake, so AddVariant already sees
    // the failure: it leaves the variant out and records its keyword mask.
    variant->Build();
    program->AddVariant(variant);
    EXPECT_FALSE(program->HasUsableVariants());
    ASSERT_EQ(program->GetFailedMasks().size(), 1u);
    EXPECT_TRUE(program->GetFailedMasks()[0] == ProgramTestMask({"PB"}));
    program->DropReference();
}
} // namespace
