/*
 * Feeds short shader texts to ScanShaderTextTokens and checks the token codes, values, line
 * numbers and errors that come out. ShaderLangScanForTest runs the scanner for the tests, and
 * ShaderLangCodesOf and ShaderLangFirstMessage cut the results down to what a table row can hold.
 * The scanner's keywords depend on its mode, so one word can give two codes in one text: after
 * Bind, a string and a comma, the first Color is TK_VERTEXCHANNEL and the second TK_COLOR. The
 * rows therefore compare whole token sequences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "ShaderLangGrammar.hpp"

namespace
{
// Passes the length along with the text, so a zero byte inside it still reaches the scanner. A
// caller's ShaderErrors is overwritten, not added to.
std::vector<ShaderLangToken> ShaderLangScanForTest(const std::string& text, ShaderErrors* errorsOut = nullptr)
{
    ShaderErrors errors;
    std::vector<ShaderLangToken> tokens;
    ScanShaderTextTokens(text.data(), text.size(), errors, &tokens);
    if (errorsOut != nullptr)
        *errorsOut = errors;
    return tokens;
}

std::vector<int> ShaderLangCodesOf(const std::vector<ShaderLangToken>& tokens)
{
    std::vector<int> codes;
    for (const ShaderLangToken& token : tokens)
        codes.push_back(token.code);
    return codes;
}

std::string ShaderLangFirstMessage(const ShaderErrors& errors)
{
    return errors.GetErrors().empty() ? std::string() : errors.GetErrors().begin()->message;
}
} // namespace

TEST(ShaderLangScanner, TokensFollowLongestMatchAndModeKeywords)
{
    struct Case
    {
        const char* text;
        std::vector<int> codes;
    };
    // 1.2.3 splits into 1.2 and .3, and numbers have no exponent form, so 1e5 leaves e5 as an
    // identifier. SubShaders is one identifier because the longer match beats the keyword. A
    // bracket that does not form a whole property reference, as in [1x] or [ x], falls back to
    // single characters and ordinary tokens. Comments nest, and bytes above 127 come out as their
    // unsigned values.
    const Case cases[] = {
        {"SubShader subshader SUBSHADER sUbShAdEr", {TK_SUBSHADER, TK_SUBSHADER, TK_SUBSHADER, TK_SUBSHADER}},
        {"SubShaders", {TK_IDENTIFIER}},
        {"1e5", {TK_NUMBER, TK_IDENTIFIER}},
        {"+5", {'+', TK_NUMBER}},
        {"1.2.3", {TK_NUMBER, TK_NUMBER}},
        {"[_A] [_A(1, b.c)] [1x] [ x] [a-b]", {TK_PROPREF, TK_PROPREF, '[', TK_NUMBER, TK_IDENTIFIER, ']', '[', TK_IDENTIFIER, ']', '[',
                                                TK_IDENTIFIER, '-', TK_IDENTIFIER, ']'}},
        {"\"open", {'"', TK_IDENTIFIER}},
        // After ZTest a compare word returns to normal mode; On and a property keep compare mode.
        {"ZTest LEqual Less", {TK_ZTEST, TK_COMPAREFUNC, TK_IDENTIFIER}},
        {"ZTest On Less", {TK_ZTEST, TK_ON, TK_COMPAREFUNC}},
        {"ZTest [_Z] Less", {TK_ZTEST, TK_PROPREF, TK_COMPAREFUNC}},
        {"ColorMask Off RGBA", {TK_COLORMASK, TK_OFF, TK_COLORMASKBITS}},
        {"ColorMask RGBX", {TK_COLORMASK, TK_IDENTIFIER}},
        {"Fog { On Off }", {TK_FOG, '{', TK_IDENTIFIER, TK_FOGMODE, '}'}},
        {"Stencil { Pass Zero } Pass", {TK_STENCIL, '{', TK_SPASS, TK_STENCILOP, '}', TK_PASS}},
        {"Bind \"x\", Color Color", {TK_BIND, TK_STRING, ',', TK_VERTEXCHANNEL, TK_COLOR}},
        // Exactly one blank joins the two-word combiner sources.
        {"SetTexture Previous Alpha", {TK_SETTEXTURE, TK_COMBINERSOURCE}},
        {"SetTexture Previous  Alpha", {TK_SETTEXTURE, TK_COMBINERSOURCE, TK_IDENTIFIER}},
        {"SetTexture Previous\tAlpha", {TK_SETTEXTURE, TK_COMBINERSOURCE, TK_IDENTIFIER}},
        {"SetTexture One ConstantColor TexGen SphereMap } One", {TK_SETTEXTURE, TK_ONE, TK_CONSTANTCOLOR, TK_TEXGEN, TK_TEXGENMODE, '}',
                                                               TK_BLENDFACTOR}},
        // A texture type enters texture-stage mode; without braces Color and Range are no keywords there.
        {"2D Color Range Float 3D", {TK_TEXDIM, TK_IDENTIFIER, TK_IDENTIFIER, TK_FLOAT, TK_TEXDIM}},
        {"2D { } Color", {TK_TEXDIM, '{', '}', TK_COLOR}},
        {"ColorMaterial ; Lighting AmbientAndDiffuse Lighting", {TK_COLORMATERIAL, TK_COLORMATERIALMODE, TK_LIGHTING}},
        {"a /* x /* y */ z */ b // c\nd", {TK_IDENTIFIER, TK_IDENTIFIER, TK_IDENTIFIER}},
        {"#LINEX #line", {TK_IDENTIFIER}},
        {"\xC3\xA9", {0xC3, 0xA9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShaderLangCodesOf(ShaderLangScanForTest(c.text)), c.codes) << c.text;
}

TEST(ShaderLangScanner, ValuedTokensCarryTheirValues)
{
    std::vector<ShaderLangToken> tokens = ShaderLangScanForTest("-.5 5. 1.2.3 \"a\nb\" [_Tex(1, 2)] ColorMask RGB0 ColorMask A ColorMask 0 Blend "
                                                      "OneMinusSrcAlpha ConstantAlpha Fog { Global Exp2 } Bind \"v\", TexCoord7 "
                                                      "Bind \"v\", ATTR15 BlendOp HSLLuminosity Cull Back");
    // The checks below pick tokens by index, so a wrong count must stop the test here. 1.2.3 gives
    // two tokens, and commas and braces count too.
    ASSERT_EQ(tokens.size(), 32u);
    EXPECT_EQ(tokens[0].number, -0.5f);
    EXPECT_EQ(tokens[1].number, 5.0f);
    // -0.5 and 5 are exact in binary and compared exactly; 1.2 and .3 are not, so these two checks
    // allow for rounding.
    EXPECT_FLOAT_EQ(tokens[2].number, 1.2f);
    EXPECT_FLOAT_EQ(tokens[3].number, 0.3f);
    EXPECT_EQ(tokens[4].text, "a\nb");
    EXPECT_EQ(tokens[4].line, 2);
    EXPECT_EQ(tokens[5].text, "_Tex(1, 2)");
    // A alone is 1 and R, G and B together are 14, so the 0 after RGB adds no bit.
    EXPECT_EQ(tokens[7].value, 14);
    EXPECT_EQ(tokens[9].value, 1);
    EXPECT_EQ(tokens[11].value, 0);
    EXPECT_EQ(tokens[13].value, 10);
    EXPECT_EQ(tokens[14].value, 1);
    EXPECT_EQ(tokens[17].value, -1);
    EXPECT_EQ(tokens[18].value, 3);
    EXPECT_EQ(tokens[23].value, 11);
    EXPECT_EQ(tokens[27].value, 27);
    EXPECT_EQ(tokens[29].code, TK_BLENDOPVAL);
    EXPECT_EQ(tokens[29].value, 35);
    EXPECT_EQ(tokens[31].value, 2);
}

TEST(ShaderLangScanner, LineBreaksAndDirectivesMoveTheLineCounter)
{
    struct Case
    {
        const char* text;
        int32_t lastLine;
    };
    // Counting starts at 1 and a \r\n or \n\r pair is one break, so the first row has four breaks
    // and ends on 5. A #LINE number names the line after the directive: the one character that
    // ends it is not counted, but with \r\n the \n is left over and turns 42 into 43. Blanks
    // between digits are skipped, so 4 2 reads as 42, and no digits give 0.
    const Case cases[] = {
        {"a\r\nb\n\rc\rd\ne", 5},
        {"#LINE 42\nx", 42},
        {"#line 4 2\rx", 42},
        {"#LINE 42\r\nx", 43},
        {"#LINE\nx", 0},
        {"/* a\r\n b\n */ x", 3},
        {"ColorMaterial\nAmbientAndDiffuse", 2},
    };
    for (const Case& c : cases)
    {
        std::vector<ShaderLangToken> tokens = ShaderLangScanForTest(c.text);
        ASSERT_FALSE(tokens.empty()) << c.text;
        EXPECT_EQ(tokens.back().line, c.lastLine) << c.text;
    }
    // A #LINE number beyond 32 bits holds at the largest line instead of wrapping.
    std::vector<ShaderLangToken> tokens = ShaderLangScanForTest("#LINE 99999999999999999999\nx\ny");
    ASSERT_EQ(tokens.size(), 2u);
    // The break between x and y would add one more, so counting has to stop at the limit as well.
    EXPECT_EQ(tokens.back().line, 2147483647);
}

TEST(ShaderLangScanner, UnfinishedCommentsAndDirectivesEndTheTokenStream)
{
    struct Case
    {
        // A std::string, because a plain char pointer would lose what follows the zero byte in the
        // last row.
        std::string text;
        const char* message;
        size_t tokensBefore;
    };
    // In the first row two comments open and only one closes. A zero byte ends the input, so the
    // closing mark after it does not count. #warning and #error need some text and then a line
    // break: with nothing but blanks before the break they are unterminated, and the x on the next
    // line is not scanned.
    const Case cases[] = {
        {"a /* /* */", "Parse error: Block comment not closed (EOF in comment)", 1},
        {"a /* x", "Parse error: Block comment not closed (EOF in comment)", 1},
        {"a #LINE 12", "Parse error: EOF in #LINE directive", 1},
        {"#warning\nx", "Parse error: #warning not terminated", 0},
        {"#warning text", "Parse error: #warning not terminated", 0},
        {"#error  \r", "Parse error: #error not terminated", 0},
        {std::string("a /* \0 */ b", 11), "Parse error: Block comment not closed (EOF in comment)", 1},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        std::vector<ShaderLangToken> tokens = ShaderLangScanForTest(c.text, &errors);
        EXPECT_EQ(tokens.size(), c.tokensBefore) << c.text;
        EXPECT_EQ(ShaderLangFirstMessage(errors), c.message) << c.text;
    }
}

TEST(ShaderLangScanner, WarningAndErrorDirectivesReportTheirText)
{
    ShaderErrors errors;
    std::vector<ShaderLangToken> tokens = ShaderLangScanForTest("a\n#warning  careful now\nb #error broken\r\nc", &errors);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].line, 3);
    EXPECT_EQ(tokens[2].line, 4);
    ASSERT_EQ(errors.Size(), 2u);
    // The error is first in the container's order although the warning was scanned before it.
    const ShaderError& error = *errors.GetErrors().begin();
    EXPECT_EQ(error.message, "broken");
    EXPECT_EQ(error.line, 3);
    EXPECT_FALSE(error.warning);
    const ShaderError& warning = *std::next(errors.GetErrors().begin());
    EXPECT_EQ(warning.message, "careful now");
    EXPECT_EQ(warning.line, 2);
    EXPECT_TRUE(warning.warning);
    EXPECT_FALSE(warning.kept);
}

TEST(ShaderLangScanner, LongTokenTextsOutgrowTheArena)
{
    // Two long texts in a row show that storing the second leaves the first intact.
    std::string program(100000, 'x');
    std::string text = "\"" + program + "\" \"" + program + "\" id";
    std::vector<ShaderLangToken> tokens = ShaderLangScanForTest(text);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].text, program);
    EXPECT_EQ(tokens[1].text, program);
    EXPECT_EQ(tokens[2].text, "id");
}
