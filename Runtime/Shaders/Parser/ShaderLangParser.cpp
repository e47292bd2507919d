// ParseShaderText and the process-wide working data of a parse: the state stack, the temporary
// string arena, the current shader name; the shader tag registry; the sub-program platform test.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "ShaderLangGrammar.hpp"

namespace
{
// Token texts the arena's buffer cannot hold (long program strings) come from the C heap; the
// block's size sits in front of it.
class ShaderLangTokenOverflow final : public BaseAllocator
{
public:
    ShaderLangTokenOverflow() : BaseAllocator("ALLOC_TEMP_STRINGS_OVERFLOW") {}

    // Puts a header of kHeader bytes in front of the caller's bytes and keeps the requested size
    // there: a request for 100 bytes takes 116 from malloc and returns the address 16 past the
    // start of the block.
    void* Allocate(size_t size, size_t alignment) override
    {
        // The caller's bytes start kHeader past malloc's address, so a stricter alignment is
        // refused, as is a size that would wrap round when the header is added.
        if (alignment > kHeader || size > SIZE_MAX - kHeader)
            return nullptr;
        char* block = static_cast<char*>(std::malloc(size + kHeader));
        if (block == nullptr)
            return nullptr;
        std::memcpy(block, &size, sizeof(size));
        return block + kHeader;
    }
    // Moves by allocating, copying and freeing. When no new block can be had, null comes back and
    // p is left as it was, so the caller still owns it.
    void* Reallocate(void* p, size_t size, size_t alignment) override
    {
        void* fresh = Allocate(size, alignment);
        if (fresh != nullptr && p != nullptr)
        {
            const size_t old = GetBlockSize(p);
            // The smaller size bounds the copy: going from 50 bytes to 20 copies 20, and going
            // from 20 to 50 also copies 20 and leaves the rest unset.
            std::memcpy(fresh, p, old < size ? old : size);
            Deallocate(p);
        }
        return fresh;
    }
    // Steps back over the header, because free must be given the very address that malloc
    // returned.
    void Deallocate(void* p) override
    {
        if (p != nullptr)
            std::free(static_cast<char*>(p) - kHeader);
    }
    bool Contains(const void* p) const override { return p != nullptr; }
    size_t GetBlockSize(const void* p) const override
    {
        size_t size = 0;
        std::memcpy(&size, static_cast<const char*>(p) - kHeader, sizeof(size));
        return size;
    }

private:
    static constexpr size_t kHeader = 16;
};

ShaderLangParseContext g_ShaderLangContext;
ShaderLang::ParserStateStack* g_ShaderLangStates = nullptr;
StackAllocator* g_ShaderLangArena = nullptr;
std::string g_ShaderLangCurrentName;

// Ignores letter case, so "Queue" and "QUEUE" are one key in the map and share one id.
struct ShaderTagLess
{
    bool operator()(const std::string& a, const std::string& b) const { return CompareCaseInsensitive(a, b) < 0; }
};
std::map<std::string, int32_t, ShaderTagLess>* g_ShaderTags = nullptr;

// A name's position here becomes its id, since InitializeShaderTags registers them in turn into an
// empty map. "QUEUE" at index 7 has to agree with kShaderTagQueue, so new names may only go at the
// end.
const char* const kBuiltinShaderTags[] = {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
                                          "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT"};

void StartShaderLangParser(void*) { InitializeShaderLangParser(); }
void StopShaderLangParser(void*) { CleanupShaderLangParser(); }

// After the shader globals (order 1), which create the keyword registry.
struct ShaderLangParserStartupEntry
{
    ShaderLangParserStartupEntry() { RegisterStartupCleanupCallbacks(&StartShaderLangParser, &StopShaderLangParser, 2, nullptr); }
} g_ShaderLangParserStartupEntry;
} // namespace

ShaderLangParseContext& GetShaderLangParseContext() { return g_ShaderLangContext; }
std::string& ShaderLangCurrentShaderName() { return g_ShaderLangCurrentName; }
const std::string& GetCurrentShaderName() { return g_ShaderLangCurrentName; }

// With no message target set, as outside a parse or scan, the message is dropped. Otherwise it is
// stored as an unkept error, so HasErrors reports it and RemoveUnkeptErrors takes it away.
void ShaderLangParseError(const char* message)
{
    if (g_ShaderLangContext.errors != nullptr)
        g_ShaderLangContext.errors->AddError(std::string("Parse error: ") + message, ShaderLangCurrentLine(), false, false);
}

// Copies the bytes and adds a terminator, so a text of 5 bytes takes 6. Failure is thrown, not
// returned: ParseShaderText catches std::bad_alloc and ends the parse, and a caller never sees
// null.
char* ShaderLangAllocTokenText(const char* text, size_t length)
{
    char* copy = nullptr;
    if (g_ShaderLangArena != nullptr && length < 0x7fffffff)
        copy = static_cast<char*>(g_ShaderLangArena->Allocate(length + 1, 1));
    if (copy == nullptr)
        throw std::bad_alloc();
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void ShaderLangFreeTokenText(char* text)
{
    if (text != nullptr && g_ShaderLangArena != nullptr)
        g_ShaderLangArena->Deallocate(text);
}

void InitializeShaderLangParser()
{
    if (g_ShaderLangStates == nullptr)
        g_ShaderLangStates = new ShaderLang::ParserStateStack;
    CreateBuiltinKeywords();
    InitializeShaderTags();
}

void CleanupShaderLangParser()
{
    delete g_ShaderLangStates;
    g_ShaderLangStates = nullptr;
    CleanupShaderTags();
    DestroyKeywords();
}

ShaderLang::ParserShader* ParseShaderText(const char* text, size_t length, int32_t rendererKind, ShaderErrors& errors)
{
    using namespace ShaderLang;
    // Skips a UTF-8 byte order mark. The casts matter where char is signed, since 0xEF would then
    // compare as a negative number; a text that is only the mark goes on with length 0.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    // Lets a parse work even if the start-up callback has not run yet.
    if (g_ShaderLangStates == nullptr)
        InitializeShaderLangParser();

    ShaderLangParseContext& context = g_ShaderLangContext;
    context.rendererKind = rendererKind;
    context.skipSubProgram = false;
    context.scannerFailed = false;
    // The bottom entry of the state stack, which supplies the default render state that
    // PushCopyOfTop hands on to blocks. It lives in this function's frame, so it must never be
    // deleted through the stack.
    ParserState defaultState;
    g_ShaderLangStates->Push(&defaultState);
    context.states = g_ShaderLangStates;

    // Cleared at the start and not at the end, so that GetCurrentShaderName still answers after
    // the parse.
    g_ShaderLangCurrentName.clear();
    g_ShaderLangCurrentName.reserve(99);
    context.errors = &errors;
    // Holds the tree while it grows, so a failed parse frees whatever was built.
    std::unique_ptr<ParserShader> shader(new ParserShader);
    context.shader = shader.get();

    // Declared before the arena that points to it, so it is destroyed after the arena.
    ShaderLangTokenOverflow overflow;
    StackAllocator arena(32768, "ALLOC_TEMP_STRINGS", &overflow);
    g_ShaderLangArena = &arena;

    int result = 1;
    BeginScanShaderText(text, length);
    // The scan is still open in the handler below, because the message takes its line from the
    // scanner.
    try
    {
        result = ShaderLangParse();
    }
    catch (const std::bad_alloc&)
    {
        // No room for a token text: the parse fails like one whose stack ran out.
        ShaderLangParseError("memory exhausted");
        result = 2;
    }
    EndScanShaderText();

    // These globals point at locals of this call or at the caller's objects, so they are cleared
    // before those can go away.
    g_ShaderLangArena = nullptr;
    context.errors = nullptr;
    context.shader = nullptr;
    // Programs still in the slots are owned here. One that was moved into a pass must have had its
    // slot nulled, or ~ParserPass would delete it a second time.
    for (ParserProgram*& slot : context.programs)
    {
        delete slot;
        slot = nullptr;
    }
    context.skipSubProgram = false;

    // Frees the states that unfinished blocks left behind, down to defaultState, which is then
    // popped without being deleted. With three entries, two are freed and one is popped.
    while (g_ShaderLangStates->Size() > 1)
        g_ShaderLangStates->PopAndFree();
    g_ShaderLangStates->Pop();
    g_ShaderLangStates->Clear();
    context.states = nullptr;

    if (result != 0 || context.scannerFailed)
        return nullptr;
    return shader.release();
}

// Looks for the renderer's name anywhere inside the platform string: kind 2 keeps "d3d11" and
// skips "d3d9". Without a platform string nothing is skipped.
bool ShouldSkipSubProgram(int32_t rendererKind, const char* platform)
{
    if (platform == nullptr)
        return false;
    const char* name = nullptr;
    switch (rendererKind)
    {
    case 0: name = "opengl"; break;
    case 1: name = "d3d9"; break;
    case 2: name = "d3d11"; break;
    case 3: name = "ps3"; break;
    case 6: name = "xbox360"; break;
    case 12: name = "psp2"; break;
    case 13: name = "ps4"; break;
    case 14: name = "xboxone"; break;
    case 8:
    case 11:
    case 17:
    {
        // These kinds take their names from the device caps, and one match is enough to keep the
        // subprogram. If the caps list no target, it is skipped.
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        for (int i = 0; i < gles.shaderTargetCount && i < 3; ++i)
        {
            if (std::strstr(platform, gles.shaderTargetNames[i].c_str()) != nullptr)
                return false;
        }
        return true;
    }
    // A kind with no name here keeps every subprogram.
    default: return false;
    }
    return std::strstr(platform, name) == nullptr;
}

void InitializeShaderTags()
{
    if (g_ShaderTags != nullptr)
        return;
    // The pointer is set before the loop, because ShaderTagNameToID calls back into this function
    // while it is null.
    g_ShaderTags = new std::map<std::string, int32_t, ShaderTagLess>;
    for (const char* name : kBuiltinShaderTags)
        ShaderTagNameToID(name);
}

void CleanupShaderTags()
{
    delete g_ShaderTags;
    g_ShaderTags = nullptr;
}

int32_t ShaderTagNameToID(const char* name)
{
    if (g_ShaderTags == nullptr)
        InitializeShaderTags();
    auto found = g_ShaderTags->find(name);
    if (found != g_ShaderTags->end())
        return found->second;
    // Entries are never removed singly, so the size is the next free id: after the twelve
    // built-ins, the first new tag gets 12.
    const int32_t id = static_cast<int32_t>(g_ShaderTags->size());
    g_ShaderTags->emplace(name, id);
    return id;
}

// The map is keyed by name, so an id is found by walking it. The result has the spelling that was
// registered first.
std::string ShaderTagIDToName(int32_t id)
{
    if (g_ShaderTags != nullptr)
    {
        for (const auto& entry : *g_ShaderTags)
        {
            if (entry.second == id)
                return entry.first;
        }
    }
    return "<unknown tag>";
}

size_t ScanShaderTextTokens(const char* text, size_t length, ShaderErrors& errors, std::vector<ShaderLangToken>* tokens)
{
    ShaderLangParseContext& context = g_ShaderLangContext;
    context.errors = &errors;
    ShaderLangTokenOverflow overflow;
    StackAllocator arena(32768, "ALLOC_TEMP_STRINGS", &overflow);
    g_ShaderLangArena = &arena;
    size_t count = 0;
    BeginScanShaderText(text, length);
    for (;;)
    {
        const int code = ShaderLangLex();
        // Code 0 ends the input and is not counted.
        if (code == 0)
            break;
        ++count;
        ShaderLangToken token;
        token.code = code;
        token.line = ShaderLangCurrentLine();
        // The code decides which member of ShaderLangYYlval is read. Text tokens hold arena
        // memory, so the text is copied first and then freed, even when the caller wants only the
        // count.
        const bool hasText = code == TK_IDENTIFIER || code == TK_STRING || code == TK_PROPREF;
        if (hasText)
        {
            if (tokens != nullptr)
                token.text = ShaderLangYYlval.str;
            ShaderLangFreeTokenText(ShaderLangYYlval.str);
        }
        else if (code == TK_NUMBER)
            token.number = ShaderLangYYlval.num;
        else if (code > 255)
            token.value = ShaderLangYYlval.ival;
        if (tokens != nullptr)
            tokens->push_back(std::move(token));
    }
    EndScanShaderText();
    g_ShaderLangArena = nullptr;
    context.errors = nullptr;
    return count;
}
