/* The shader-language grammar: one shader per text, its properties, subshaders, passes, render
   state, texture stages and compiled stage programs. The actions build the parse tree as rules
   are reduced; render state lives on a stack of block states. */
%define api.prefix {ShaderLangYY}
%define parse.error simple

%code requires {
#include <cstdint>
#include <vector>
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
}

%{
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

// The parse stack starts with 200 entries and may grow to 10000.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

using namespace ShaderLang;

static int ShaderLangYYlex() { return ShaderLangLex(); }
static void ShaderLangYYerror(const char* message) { ShaderLangParseError(message); }

namespace
{
ShaderLangParseContext& Ctx() { return GetShaderLangParseContext(); }

// Numbers truncated toward zero, held to the 32-bit range (the text may hold any number of digits).
int32_t ToInt(float value)
{
    if (!(value > -2147483648.0f))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}
ParserState& TopState() { return *Ctx().states->Top(); }
ParserRenderState& TopRender() { return TopState().renderState; }

// The token text as a string; the token's copy goes back to the arena.
std::string TakeText(char* text)
{
    std::string result(text != nullptr ? text : "");
    ShaderLangFreeTokenText(text);
    return result;
}

int32_t PropertyIDOf(char* text)
{
    int32_t id = -1;
    RegisterPropertyName(&id, text);
    ShaderLangFreeTokenText(text);
    return id;
}

ShaderValue* FixedValue(float value)
{
    ShaderValue* result = new ShaderValue;
    result->value = value;
    return result;
}

ShaderValue* PropertyValue(char* text)
{
    ShaderValue* result = new ShaderValue;
    result->propertyID = PropertyIDOf(text);
    return result;
}

// Copies the value into the field and frees it.
void Take(ShaderValue& field, ShaderValue* value)
{
    field = *value;
    delete value;
}

void TakeColor(ShaderColorValue& field, ShaderColorValue* value)
{
    field = *value;
    delete value;
}

ShaderColorValue* MakeColor(ShaderValue* x, ShaderValue* y, ShaderValue* z, ShaderValue* w)
{
    ShaderColorValue* color = new ShaderColorValue;
    Take(color->x, x);
    Take(color->y, y);
    Take(color->z, z);
    if (w != nullptr)
        Take(color->w, w);
    else
        color->w.value = 1.0f;
    return color;
}

void AddWarning(const std::string& message)
{
    if (Ctx().errors != nullptr)
        Ctx().errors->AddError(message, ShaderLangCurrentLine(), true, false);
}

void AddParseProblem(const std::string& message)
{
    if (Ctx().errors != nullptr)
        Ctx().errors->AddError(message, ShaderLangCurrentLine(), false, false);
}

void FixedFunctionMatrixWarning(char* text)
{
    AddWarning("Fixed function texture matrix '" + TakeText(text) + "' used; they don't do anything now");
}

void PushBlockState() { Ctx().states->PushCopyOfTop(); }

// Pops the block's copy, first handing the fields it owns to the state below.
template <typename CopyFields>
void PopBlockState(CopyFields copy)
{
    ParserState* block = Ctx().states->Pop();
    copy(block->renderState, TopRender());
    delete block;
}

void ClearProgramSlots()
{
    for (ParserProgram*& slot : Ctx().programs)
    {
        delete slot;
        slot = nullptr;
    }
}

void FileProgram(char* kindText, ParserProgram* program)
{
    const std::string kind = TakeText(kindText);
    int stage = 0;
    if (kind == "vp")
        stage = kParserProgramVertex;
    else if (kind == "fp")
        stage = kParserProgramFragment;
    else if (kind == "gp")
        stage = kParserProgramGeometry;
    else if (kind == "hp")
        stage = kParserProgramHull;
    else if (kind == "dp")
        stage = kParserProgramDomain;
    if (stage == 0)
    {
        AddParseProblem("Shader program had errors");
        delete program;
        return;
    }
    ParserProgram*& slot = Ctx().programs[stage];
    if (slot != nullptr)
    {
        AddParseProblem("Shader program of type '" + kind + "' already exists");
        delete slot;
    }
    slot = program;
}

ParserPass* ClosePass(std::vector<ParserTextureStage>* stages)
{
    ParserPass* pass = new ParserPass;
    ParserState* state = Ctx().states->Pop();
    pass->name = state->name;
    pass->state = state->renderState;
    pass->tags = state->tags;
    pass->lod = state->lod;
    delete state;
    for (int i = 0; i < kParserProgramStageCount; ++i)
    {
        pass->programs[i] = Ctx().programs[i];
        Ctx().programs[i] = nullptr;
    }
    pass->textureStages = std::move(*stages);
    delete stages;
    return pass;
}

void MergeTags(ParserTagMap& into, ParserTagMap* tags)
{
    into.insert(tags->begin(), tags->end());
    delete tags;
}

ParserCombinerCode Combiner(uint32_t a, uint32_t op, uint32_t b, uint32_t scale)
{
    return b | (op << 8) | (a << 16) | (scale << 24);
}

void DeletePasses(std::vector<ParserBasePass*>* passes)
{
    for (ParserBasePass* pass : *passes)
        delete pass;
    delete passes;
}
} // namespace
%}

%union {
    char* str;
    float num;
    int32_t ival;
    uint32_t code;
    ShaderValue* value;
    ShaderColorValue* color;
    ShaderLang::ParserPropertyList* properties;
    ShaderLang::ParserAttributeList* strings;
    ShaderLang::ParserTextureDefault* textureDefault;
    ShaderLang::ParserSubShader* subShader;
    std::vector<ShaderLang::ParserBasePass*>* passes;
    ShaderLang::ParserBasePass* pass;
    ShaderLang::ParserGrabPass* grabPass;
    ParserTagMap* tags;
    ShaderLang::ParserChannelBindings* bindings;
    std::vector<ShaderLang::ParserTextureStage>* stages;
    ShaderLang::ParserTextureStage* stage;
    ShaderLang::ParserProgram* program;
    ShaderLang::ParserSubProgram* subProgram;
}

%token TK_PROPERTIES TK_RANGE TK_BIND TK_BINDCHANNELS TK_TAGS TK_LOD TK_SHADER TK_SUBSHADER TK_CATEGORY
%token TK_FALLBACK TK_DEPENDENCY TK_CUSTOMEDITOR TK_ON TK_OFF TK_SEPARATESPECULAR TK_OFFSET TK_NAME
%token TK_ZWRITE TK_ZTEST TK_ALPHATEST TK_FOG TK_STENCIL TK_COLORMASK TK_ALPHATOMASK TK_CULL TK_MATERIAL
%token TK_AMBIENT TK_DIFFUSE TK_SPECULAR TK_EMISSION TK_SHININESS TK_BLEND TK_BLENDOP TK_COLORMATERIAL
%token TK_COLOR TK_LIGHTING TK_PASS TK_GRABPASS TK_USEPASS TK_SETTEXTURE TK_PROGRAM TK_SUBPROGRAM
%token TK_GPUPROGRAMID
%token TK_FLOAT TK_VECTOR TK_MATRIX TK_MATRIXHALF TK_KEYWORDS TK_CONSTBUFFER TK_BINDCB TK_SETBUFFER
%token TK_VECTORINT TK_SCALARINT TK_VECTORBOOL TK_SCALARBOOL TK_VECTORHALF TK_SCALARHALF TK_VECTORSHORT TK_SCALARSHORT
%token TK_CONSTANTCOLOR TK_COMBINE TK_ONE TK_QUAD TK_DOUBLE TK_LERP TK_DOT3 TK_DOT3RGBA TK_LIGHTMAPMODE TK_TEXGEN
%token TK_MODE TK_DENSITY
%token TK_REF TK_READMASK TK_WRITEMASK TK_COMP TK_COMPFRONT TK_COMPBACK TK_SPASS TK_FAIL TK_ZFAIL
%token TK_PASSFRONT TK_FAILFRONT TK_ZFAILFRONT TK_PASSBACK TK_FAILBACK TK_ZFAILBACK
%token <str> TK_IDENTIFIER TK_STRING TK_PROPREF
%token <num> TK_NUMBER
%token <ival> TK_CULLFACE TK_BLENDFACTOR TK_BLENDOPVAL TK_COMPAREFUNC TK_STENCILOP TK_FOGMODE TK_VERTEXCHANNEL
%token <ival> TK_COMBINERSOURCE TK_TEXDIM TK_TEXGENMODE TK_COLORMATERIALMODE TK_COLORMASKBITS

%type <properties> properties property_list
%type <strings> property_attributes keyword_list
%type <textureDefault> texture_options
%type <subShader> subshader
%type <passes> pass_list
%type <pass> pass
%type <grabPass> grab_pass_body
%type <tags> tag_list
%type <bindings> channel_bindings
%type <value> float_value factor_value operation_value mask_value compare_value stencil_op_value cull_value switch_value
%type <color> color_value
%type <ival> on_off
%type <stages> texture_stages
%type <stage> texture_stage stage_commands
%type <code> combiner combiner_source combiner_scale combiner_operation
%type <program> subprogram_list
%type <subProgram> subprogram_body

%destructor { ShaderLangFreeTokenText($$); } <str>
%destructor { DeletePasses($$); } <passes>
%destructor { delete $$; } <properties> <strings> <textureDefault> <subShader> <pass> <grabPass> <tags> <bindings> <value> <color> <stages> <stage> <program> <subProgram>

%start shader

%%

shader
    : TK_SHADER TK_STRING
        {
            ShaderLangCurrentShaderName() = $2;
            Ctx().shader->name = TakeText($2);
            $2 = nullptr;
        }
      '{' properties
        {
            if ($5 != nullptr)
            {
                Ctx().shader->properties = std::move(*$5);
                delete $5;
                $5 = nullptr;
            }
        }
      shader_body '}'
    ;

shader_body
    : %empty
    | shader_body category
    | shader_body subshader { Ctx().shader->subShaders.push_back($2); }
    | shader_body fallback_item
    | shader_body custom_editor
    ;

push_state
    : %empty { PushBlockState(); }
    ;

category
    : TK_CATEGORY '{' push_state state_commands shader_body '}' { Ctx().states->PopAndFree(); }
    ;

subshader
    : TK_SUBSHADER '{' push_state pass_list '}'
        {
            ParserSubShader* subShader = new ParserSubShader;
            subShader->tags = TopState().tags;
            subShader->lod = TopState().lod;
            subShader->passes = std::move(*$4);
            delete $4;
            Ctx().states->PopAndFree();
            $$ = subShader;
        }
    ;

pass_list
    : state_commands pass { $$ = new std::vector<ParserBasePass*>; $$->push_back($2); }
    | pass_list state_commands pass { $$ = $1; $$->push_back($3); }
    ;

fallback_item
    : TK_FALLBACK TK_STRING { Ctx().shader->fallback = TakeText($2); }
    | TK_FALLBACK TK_STRING ',' TK_NUMBER { Ctx().shader->fallback = TakeText($2); }
    | TK_FALLBACK TK_OFF { Ctx().shader->fallbackOff = true; }
    | TK_DEPENDENCY TK_STRING '=' TK_STRING
        {
            std::string dependency = TakeText($2);
            Ctx().shader->dependencies.emplace_back(std::move(dependency), TakeText($4));
        }
    ;

custom_editor
    : TK_CUSTOMEDITOR TK_STRING { Ctx().shader->customEditor = TakeText($2); }
    ;

properties
    : %empty { $$ = nullptr; }
    | TK_PROPERTIES '{' property_list '}' { $$ = $3; }
    ;

pass_open
    : %empty { PushBlockState(); ClearProgramSlots(); }
    ;

pass
    : TK_PASS '{' pass_open state_commands texture_stages '}' { $$ = ClosePass($5); }
    | TK_GRABPASS '{' grab_pass_body '}' { $$ = $3; }
    | TK_USEPASS TK_STRING
        {
            ParserUsePass* use = new ParserUsePass;
            use->path = TakeText($2);
            $$ = use;
        }
    ;

grab_pass_body
    : %empty { $$ = new ParserGrabPass; }
    | grab_pass_body TK_TAGS '{' tag_list '}' { $$ = $1; MergeTags($$->tags, $4); }
    | grab_pass_body TK_NAME TK_STRING { $$ = $1; $$->name = ToUpperAscii(TakeText($3)); }
    | grab_pass_body TK_STRING { $$ = $1; $$->textureName = TakeText($2); }
    ;

property_list
    : %empty { $$ = new ParserPropertyList; }
    | property_list property_attributes TK_IDENTIFIER '(' TK_STRING ',' TK_COLOR ')' '=' vector4
        {
            $$ = $1;
            AddColorProperty(*$$, $3, $5, *$2, Ctx().vector);
            delete $2; ShaderLangFreeTokenText($3); ShaderLangFreeTokenText($5);
        }
    | property_list property_attributes TK_IDENTIFIER '(' TK_STRING ',' TK_FLOAT ')' '=' vector4
        {
            $$ = $1;
            AddVectorProperty(*$$, $3, $5, *$2, Ctx().vector);
            delete $2; ShaderLangFreeTokenText($3); ShaderLangFreeTokenText($5);
        }
    | property_list property_attributes TK_IDENTIFIER '(' TK_STRING ',' TK_VECTOR ')' '=' vector4
        {
            $$ = $1;
            AddVectorProperty(*$$, $3, $5, *$2, Ctx().vector);
            delete $2; ShaderLangFreeTokenText($3); ShaderLangFreeTokenText($5);
        }
    | property_list property_attributes TK_IDENTIFIER '(' TK_STRING ',' TK_FLOAT ')' '=' TK_NUMBER
        {
            $$ = $1;
            AddFloatProperty(*$$, $3, $5, *$2, $10);
            delete $2; ShaderLangFreeTokenText($3); ShaderLangFreeTokenText($5);
        }
    | property_list property_attributes TK_IDENTIFIER '(' TK_STRING ',' TK_RANGE '(' TK_NUMBER ',' TK_NUMBER ')' ')' '=' TK_NUMBER
        {
            $$ = $1;
            AddRangeProperty(*$$, $3, $5, *$2, $15, $9, $11);
            delete $2; ShaderLangFreeTokenText($3); ShaderLangFreeTokenText($5);
        }
    | property_list property_attributes TK_IDENTIFIER '(' TK_STRING ',' TK_TEXDIM ')' '=' TK_STRING
        {
            $$ = $1;
            ParserTextureDefault texture;
            texture.textureName = TakeText($10);
            texture.textureDimension = $7;
            AddTextureProperty(*$$, $3, $5, *$2, texture);
            delete $2; ShaderLangFreeTokenText($3); ShaderLangFreeTokenText($5);
        }
    | property_list property_attributes TK_IDENTIFIER '(' TK_STRING ',' TK_TEXDIM ')' '=' TK_STRING '{' texture_options '}'
        {
            $$ = $1;
            $12->textureName = TakeText($10);
            $12->textureDimension = $7;
            AddTextureProperty(*$$, $3, $5, *$2, *$12);
            delete $12; delete $2; ShaderLangFreeTokenText($3); ShaderLangFreeTokenText($5);
        }
    ;

property_attributes
    : %empty { $$ = new ParserAttributeList; }
    | property_attributes TK_PROPREF { $$ = $1; $$->push_back(TakeText($2)); }
    ;

vector4
    : '(' TK_NUMBER ',' TK_NUMBER ',' TK_NUMBER ',' TK_NUMBER ')'
        { float* v = Ctx().vector; v[0] = $2; v[1] = $4; v[2] = $6; v[3] = $8; }
    | '(' TK_NUMBER ',' TK_NUMBER ',' TK_NUMBER ')'
        { float* v = Ctx().vector; v[0] = $2; v[1] = $4; v[2] = $6; v[3] = 1.0f; }
    ;

texture_options
    : %empty { $$ = new ParserTextureDefault; }
    | texture_options TK_TEXDIM { $$ = $1; $$->textureDimension = $2; }
    | texture_options TK_TEXGEN TK_TEXGENMODE { $$ = $1; AddWarning("Fixed function TexGen used; it doesn't do anything now"); }
    | texture_options TK_MATRIX TK_PROPREF { $$ = $1; FixedFunctionMatrixWarning($3); }
    | texture_options TK_LIGHTMAPMODE { $$ = $1; }
    ;

tag_list
    : %empty { $$ = new ParserTagMap; }
    | tag_list TK_IDENTIFIER '=' TK_IDENTIFIER
        { $$ = $1; const int32_t key = ShaderTagNameToID(TakeText($2)); (*$$)[key] = ShaderTagNameToID(TakeText($4)); }
    | tag_list TK_STRING '=' TK_STRING
        { $$ = $1; const int32_t key = ShaderTagNameToID(TakeText($2)); (*$$)[key] = ShaderTagNameToID(TakeText($4)); }
    ;

channel_bindings
    : TK_BIND TK_STRING ',' TK_VERTEXCHANNEL
        {
            $$ = new ParserChannelBindings;
            $$->Bind(FindShaderChannelByName($2), $4, true, Ctx().errors);
            ShaderLangFreeTokenText($2);
        }
    | channel_bindings TK_BIND TK_STRING ',' TK_VERTEXCHANNEL
        {
            $$ = $1;
            $$->Bind(FindShaderChannelByName($3), $5, true, Ctx().errors);
            ShaderLangFreeTokenText($3);
        }
    ;

state_commands
    : %empty
    | state_commands TK_LOD TK_NUMBER { TopState().lod = ToInt($3); }
    | state_commands TK_NAME TK_STRING { TopState().name = ToUpperAscii(TakeText($3)); }
    | state_commands TK_TAGS '{' tag_list '}' { MergeTags(TopState().tags, $4); }
    | state_commands TK_BINDCHANNELS '{' channel_bindings '}' { TopRender().channelBindings.Merge(*$4); delete $4; }
    | state_commands TK_MATERIAL '{' push_state material_commands '}'
        {
            PopBlockState([](const ParserRenderState& from, ParserRenderState& to) {
                to.diffuse = from.diffuse;
                to.ambient = from.ambient;
                to.specular = from.specular;
                to.emission = from.emission;
                to.shininess = from.shininess;
            });
        }
    | state_commands TK_FOG '{' push_state fog_commands '}'
        {
            PopBlockState([](const ParserRenderState& from, ParserRenderState& to) {
                to.fogColor = from.fogColor;
                to.fogMode = from.fogMode;
                to.fogDensity = from.fogDensity;
                to.fogStart = from.fogStart;
                to.fogEnd = from.fogEnd;
            });
        }
    | state_commands TK_STENCIL '{' push_state stencil_commands '}'
        {
            PopBlockState([](const ParserRenderState& from, ParserRenderState& to) {
                to.stencilRef = from.stencilRef;
                to.stencilReadMask = from.stencilReadMask;
                to.stencilWriteMask = from.stencilWriteMask;
                to.stencilCompare = from.stencilCompare;
                to.stencilPass = from.stencilPass;
                to.stencilFail = from.stencilFail;
                to.stencilZFail = from.stencilZFail;
                to.stencilCompareFront = from.stencilCompareFront;
                to.stencilPassFront = from.stencilPassFront;
                to.stencilFailFront = from.stencilFailFront;
                to.stencilZFailFront = from.stencilZFailFront;
                to.stencilCompareBack = from.stencilCompareBack;
                to.stencilPassBack = from.stencilPassBack;
                to.stencilFailBack = from.stencilFailBack;
                to.stencilZFailBack = from.stencilZFailBack;
            });
        }
    | state_commands TK_COLOR color_value { TakeColor(TopRender().color, $3); }
    | state_commands TK_LIGHTING on_off { TopRender().lighting = $3 != 0; }
    | state_commands TK_SEPARATESPECULAR on_off { TopRender().separateSpecular = $3 != 0; }
    | state_commands TK_ALPHATOMASK switch_value { Take(TopRender().alphaToMask, $3); }
    | state_commands TK_ZTEST compare_value { Take(TopRender().zTest, $3); }
    | state_commands TK_ZTEST TK_ON { TopRender().zTest = ShaderValue{4.0f, -1}; }
    | state_commands TK_ZTEST TK_OFF { TopRender().zTest = ShaderValue{0.0f, -1}; }
    | state_commands TK_ZWRITE switch_value { Take(TopRender().zWrite, $3); }
    | state_commands TK_COLORMATERIAL TK_COLORMATERIALMODE { TopRender().colorMaterial = $3; }
    | state_commands TK_COLORMASK mask_value { Take(TopRender().colorMask, $3); }
    | state_commands TK_ALPHATEST compare_value float_value
        { Take(TopRender().alphaTestFunction, $3); Take(TopRender().alphaTestReference, $4); }
    | state_commands TK_ALPHATEST TK_ON float_value
        { TopRender().alphaTestFunction = ShaderValue{4.0f, -1}; Take(TopRender().alphaTestReference, $4); }
    | state_commands TK_ALPHATEST TK_OFF { TopRender().alphaTestFunction = ShaderValue{0.0f, -1}; }
    | state_commands TK_CULL cull_value { Take(TopRender().cull, $3); }
    | state_commands TK_CULL TK_OFF { TopRender().cull = ShaderValue{0.0f, -1}; }
    | state_commands TK_BLEND factor_value factor_value ',' factor_value factor_value
        {
            ParserRenderState& r = TopRender();
            Take(r.blendSrc, $3); Take(r.blendDst, $4); Take(r.blendSrcAlpha, $6); Take(r.blendDstAlpha, $7);
        }
    | state_commands TK_BLEND factor_value factor_value
        {
            ParserRenderState& r = TopRender();
            r.blendSrc = r.blendSrcAlpha = *$3;
            r.blendDst = r.blendDstAlpha = *$4;
            delete $3; delete $4;
        }
    | state_commands TK_BLEND TK_OFF
        {
            ParserRenderState& r = TopRender();
            r.blendSrc = r.blendSrcAlpha = ShaderValue{1.0f, -1};
            r.blendDst = r.blendDstAlpha = ShaderValue{0.0f, -1};
        }
    | state_commands TK_BLENDOP operation_value ',' operation_value
        { Take(TopRender().blendOpColor, $3); Take(TopRender().blendOpAlpha, $5); }
    | state_commands TK_BLENDOP operation_value
        { TopRender().blendOpColor = TopRender().blendOpAlpha = *$3; delete $3; }
    | state_commands TK_OFFSET float_value ',' float_value
        { Take(TopRender().offsetFactor, $3); Take(TopRender().offsetUnits, $5); }
    | state_commands TK_GPUPROGRAMID TK_NUMBER { TopRender().gpuProgramID = ToInt($3); }
    | state_commands TK_PROGRAM TK_STRING '{' subprogram_list '}' { FileProgram($3, $5); }
    ;

material_commands
    : %empty
    | material_commands TK_DIFFUSE color_value { TakeColor(TopRender().diffuse, $3); }
    | material_commands TK_AMBIENT color_value { TakeColor(TopRender().ambient, $3); }
    | material_commands TK_SPECULAR color_value { TakeColor(TopRender().specular, $3); }
    | material_commands TK_EMISSION color_value { TakeColor(TopRender().emission, $3); }
    | material_commands TK_SHININESS float_value { Take(TopRender().shininess, $3); }
    ;

fog_commands
    : %empty
    | fog_commands TK_COLOR color_value { TakeColor(TopRender().fogColor, $3); }
    | fog_commands TK_MODE TK_FOGMODE { TopRender().fogMode = $3; }
    | fog_commands TK_DENSITY float_value { Take(TopRender().fogDensity, $3); }
    | fog_commands TK_RANGE float_value ',' float_value { Take(TopRender().fogStart, $3); Take(TopRender().fogEnd, $5); }
    ;

stencil_commands
    : %empty
    | stencil_commands TK_REF float_value { Take(TopRender().stencilRef, $3); }
    | stencil_commands TK_READMASK float_value { Take(TopRender().stencilReadMask, $3); }
    | stencil_commands TK_WRITEMASK float_value { Take(TopRender().stencilWriteMask, $3); }
    | stencil_commands TK_COMP compare_value { Take(TopRender().stencilCompare, $3); }
    | stencil_commands TK_SPASS stencil_op_value { Take(TopRender().stencilPass, $3); }
    | stencil_commands TK_FAIL stencil_op_value { Take(TopRender().stencilFail, $3); }
    | stencil_commands TK_ZFAIL stencil_op_value { Take(TopRender().stencilZFail, $3); }
    | stencil_commands TK_COMPFRONT compare_value { Take(TopRender().stencilCompareFront, $3); }
    | stencil_commands TK_PASSFRONT stencil_op_value { Take(TopRender().stencilPassFront, $3); }
    | stencil_commands TK_FAILFRONT stencil_op_value { Take(TopRender().stencilFailFront, $3); }
    | stencil_commands TK_ZFAILFRONT stencil_op_value { Take(TopRender().stencilZFailFront, $3); }
    | stencil_commands TK_COMPBACK compare_value { Take(TopRender().stencilCompareBack, $3); }
    | stencil_commands TK_PASSBACK stencil_op_value { Take(TopRender().stencilPassBack, $3); }
    | stencil_commands TK_FAILBACK stencil_op_value { Take(TopRender().stencilFailBack, $3); }
    | stencil_commands TK_ZFAILBACK stencil_op_value { Take(TopRender().stencilZFailBack, $3); }
    ;

float_value
    : TK_NUMBER { $$ = FixedValue($1); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

factor_value
    : TK_BLENDFACTOR { $$ = FixedValue(static_cast<float>($1)); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

operation_value
    : TK_BLENDOPVAL { $$ = FixedValue(static_cast<float>($1)); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

mask_value
    : TK_COLORMASKBITS { $$ = FixedValue(static_cast<float>($1)); }
    | TK_OFF { $$ = FixedValue(0.0f); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

compare_value
    : TK_COMPAREFUNC { $$ = FixedValue(static_cast<float>($1)); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

stencil_op_value
    : TK_STENCILOP { $$ = FixedValue(static_cast<float>($1)); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

cull_value
    : TK_CULLFACE { $$ = FixedValue(static_cast<float>($1)); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

switch_value
    : TK_ON { $$ = FixedValue(1.0f); }
    | TK_OFF { $$ = FixedValue(0.0f); }
    | TK_PROPREF { $$ = PropertyValue($1); }
    ;

on_off
    : TK_ON { $$ = 1; }
    | TK_OFF { $$ = 0; }
    ;

color_value
    : '(' float_value ',' float_value ',' float_value ',' float_value ')' { $$ = MakeColor($2, $4, $6, $8); }
    | '(' float_value ',' float_value ',' float_value ')' { $$ = MakeColor($2, $4, $6, nullptr); }
    | TK_PROPREF
        {
            $$ = new ShaderColorValue;
            $$->x.value = $$->y.value = $$->z.value = $$->w.value = 0.0f;
            $$->vectorID = PropertyIDOf($1);
        }
    ;

texture_stages
    : %empty { $$ = new std::vector<ParserTextureStage>; }
    | texture_stages texture_stage { $$ = $1; $$->push_back(*$2); delete $2; }
    ;

texture_stage
    : TK_SETTEXTURE TK_PROPREF { $$ = new ParserTextureStage; $$->texture = PropertyIDOf($2); }
    | TK_SETTEXTURE TK_PROPREF '{' stage_commands '}' { $$ = $4; $$->texture = PropertyIDOf($2); }
    ;

stage_commands
    : %empty { $$ = new ParserTextureStage; }
    | stage_commands TK_CONSTANTCOLOR color_value { $$ = $1; TakeColor($$->constantColor, $3); $$->hasConstantColor = true; }
    | stage_commands TK_COMBINE combiner { $$ = $1; $$->colorCombiner = $$->alphaCombiner = $3; }
    | stage_commands TK_COMBINE combiner ',' combiner { $$ = $1; $$->colorCombiner = $3; $$->alphaCombiner = $5 | 0x40004u; }
    | stage_commands TK_MATRIX TK_PROPREF
        {
            $$ = $1;
            if (std::strcmp($3, "quarn_LightmapMatrix") == 0)
            {
                $$->usesLightmapMatrix = true;
                ShaderLangFreeTokenText($3);
            }
            else
            {
                FixedFunctionMatrixWarning($3);
            }
        }
    ;

combiner_source
    : TK_COMBINERSOURCE { $$ = static_cast<uint32_t>($1); }
    | TK_ONE '-' TK_COMBINERSOURCE { $$ = static_cast<uint32_t>($3) | 8u; }
    ;

combiner_scale
    : %empty { $$ = 1; }
    | TK_DOUBLE { $$ = 2; }
    | TK_QUAD { $$ = 4; }
    ;

combiner_operation
    : '+' { $$ = 2; }
    | '-' { $$ = 4; }
    | TK_LERP '(' TK_COMBINERSOURCE ')' { $$ = static_cast<uint32_t>($3) | 0x80u; }
    | '+' '-' { $$ = 2; AddWarning("Support for SetTexture combiner +- has been removed"); }
    | TK_DOT3 { $$ = 2; AddWarning("Support for SetTexture combiner dot3 has been removed"); }
    | TK_DOT3RGBA { $$ = 2; AddWarning("Support for SetTexture combiner dot3rgba has been removed"); }
    ;

combiner
    : combiner_source combiner_scale { $$ = Combiner($1, 0, 0, $2); }
    | combiner_source combiner_operation combiner_source combiner_scale { $$ = Combiner($1, $2, $3, $4); }
    | combiner_source '*' combiner_source combiner_scale { $$ = Combiner($1, 1, $3, $4); }
    | combiner_source '*' combiner_source '+' combiner_source combiner_scale { $$ = Combiner($1, $3 | 0xA0u, $5, $6); }
    | combiner_source '*' combiner_source '+' '-' combiner_source combiner_scale
        { $$ = Combiner($1, $3 | 0xA0u, $6, $7); AddWarning("Support for SetTexture combiner *+- has been removed"); }
    | combiner_source '*' combiner_source '-' combiner_source combiner_scale
        { $$ = Combiner($1, $3 | 0xA0u, $5, $6); AddWarning("Support for SetTexture combiner *- has been removed"); }
    ;

subprogram_list
    : %empty { $$ = new ParserProgram; }
    | subprogram_list TK_SUBPROGRAM TK_STRING '{'
        { Ctx().skipSubProgram = ShouldSkipSubProgram(Ctx().rendererKind, $3); }
      subprogram_body '}'
        {
            $$ = $1;
            if ($6 != nullptr)
                $$->subPrograms.push_back($6);
            Ctx().skipSubProgram = false;
            ShaderLangFreeTokenText($3);
        }
    | subprogram_list TK_SUBPROGRAM '{' subprogram_body '}'
        {
            $$ = $1;
            if ($4 != nullptr)
                $$->subPrograms.push_back($4);
            Ctx().skipSubProgram = false;
        }
    ;

subprogram_body
    : %empty { $$ = Ctx().skipSubProgram ? nullptr : new ParserSubProgram; }
    | subprogram_body TK_STRING { $$ = $1; if ($$) $$->text = $2; ShaderLangFreeTokenText($2); }
    | subprogram_body TK_BIND TK_STRING TK_VERTEXCHANNEL
        { $$ = $1; if ($$) $$->channelBindings.Bind(FindShaderChannelByName($3), $4, false, Ctx().errors); ShaderLangFreeTokenText($3); }
    | subprogram_body TK_FLOAT TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddVectorParam(0, ToInt($3), 1, $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_VECTOR TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddVectorParam(0, ToInt($3), 4, $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_VECTOR TK_NUMBER TK_PROPREF TK_NUMBER { $$ = $1; if ($$) $$->AddVectorParam(0, ToInt($3), ToInt($5), $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_SCALARINT TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddVectorParam(1, ToInt($3), 1, $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_VECTORINT TK_NUMBER TK_PROPREF TK_NUMBER { $$ = $1; if ($$) $$->AddVectorParam(1, ToInt($3), ToInt($5), $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_SCALARBOOL TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddVectorParam(2, ToInt($3), 1, $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_VECTORBOOL TK_NUMBER TK_PROPREF TK_NUMBER { $$ = $1; if ($$) $$->AddVectorParam(2, ToInt($3), ToInt($5), $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_SCALARHALF TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddVectorParam(3, ToInt($3), 1, $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_VECTORHALF TK_NUMBER TK_PROPREF TK_NUMBER { $$ = $1; if ($$) $$->AddVectorParam(3, ToInt($3), ToInt($5), $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_SCALARSHORT TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddVectorParam(4, ToInt($3), 1, $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_VECTORSHORT TK_NUMBER TK_PROPREF TK_NUMBER { $$ = $1; if ($$) $$->AddVectorParam(4, ToInt($3), ToInt($5), $4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_MATRIX TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddMatrixParam(0, ToInt($3), $4, 4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_MATRIX TK_NUMBER TK_PROPREF TK_NUMBER { $$ = $1; if ($$) $$->AddMatrixParam(0, ToInt($3), $4, ToInt($5)); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_MATRIXHALF TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddMatrixParam(3, ToInt($3), $4, 4); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_MATRIXHALF TK_NUMBER TK_PROPREF TK_NUMBER { $$ = $1; if ($$) $$->AddMatrixParam(3, ToInt($3), $4, ToInt($5)); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_SETTEXTURE TK_NUMBER TK_PROPREF TK_TEXDIM TK_NUMBER
        { $$ = $1; if ($$) $$->AddTextureParam(ToInt($3), $4, $5, ToInt($6)); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_SETTEXTURE TK_NUMBER TK_PROPREF TK_TEXDIM
        { $$ = $1; if ($$) $$->AddTextureParam(ToInt($3), $4, $5, ToInt($3)); ShaderLangFreeTokenText($4); }
    | subprogram_body TK_SETTEXTURE TK_PROPREF TK_TEXDIM
        {
            $$ = $1;
            if ($$)
            {
                const int32_t index = static_cast<int32_t>($$->textureParams.size());
                $$->AddTextureParam(index, $3, $4, index);
            }
            ShaderLangFreeTokenText($3);
        }
    | subprogram_body TK_KEYWORDS '{' keyword_list '}' { $$ = $1; if ($$) $$->SetKeywords(*$4); delete $4; }
    | subprogram_body TK_CONSTBUFFER TK_STRING TK_NUMBER { $$ = $1; if ($$) $$->AddConstantBuffer($3, ToInt($4)); ShaderLangFreeTokenText($3); }
    | subprogram_body TK_BINDCB TK_STRING TK_NUMBER { $$ = $1; if ($$) $$->AddBufferBinding($3, ToInt($4)); ShaderLangFreeTokenText($3); }
    | subprogram_body TK_SETBUFFER TK_NUMBER TK_PROPREF { $$ = $1; if ($$) $$->AddBufferParam(ToInt($3), $4); ShaderLangFreeTokenText($4); }
    ;

keyword_list
    : %empty { $$ = new ParserAttributeList; }
    | keyword_list TK_STRING { $$ = $1; $$->push_back(TakeText($2)); }
    ;

%%

int ShaderLangParse() { return ShaderLangYYparse(); }
