/*
 * Connects the text mesh cache and the fonts to the rest of the engine. StartUp creates the single
 * module instance, publishes it through SetITextRendering and installs the hooks that trim or
 * clear the cache and rebuild font textures. CleanUp destroys the instance, withdraws the
 * interface and empties the cache. In between, calls on the interface are forwarded to the global
 * cache functions, the cache entry or the font, so no layout work happens here.
 */
#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/GraphicsContextCallbacks.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

QUARN_IMPLEMENT_MODULE(TextRendering, &TextRendering::TextRenderingModule::StartUp, &TextRendering::TextRenderingModule::CleanUp);

namespace TextRendering
{
namespace
{
TextRenderingModule* g_TextRenderingModule = nullptr;

// Engine shutdown empties the cache through the module before the remaining objects are destroyed.
void TextRenderingModuleReleaseCachedData()
{
    // CleanUp sets the interface to null, so a call that comes after it does nothing.
    if (ITextRendering* module = GetITextRendering())
        module->ClearTextMeshCache();
}
} // namespace

TextMeshCacheEntry* TextRenderingModule::GetTextMeshGenerator(const std::u16string& text, Font* font, int32_t anchor, int32_t alignment,
                                                              bool richText, bool pixelCorrect, const ColorRGBA32& color, int32_t size,
                                                              float width, float tabSize, float lineSpacing, int32_t style)
{
    // The leading :: picks the global function; without it the name would find this method, which
    // takes the same arguments, and call itself without end.
    return ::GetTextMeshGenerator(text, font, anchor, alignment, richText, pixelCorrect, color, size, width, tabSize, lineSpacing, style);
}

void TextRenderingModule::GetCursorPosition(const TextMeshCacheEntry& entry, const Rectf& rect, int32_t index, Vector2f& position)
{
    position = entry.GetCursorPosition(rect, index);
}

int32_t TextRenderingModule::GetCursorIndexAtPosition(const TextMeshCacheEntry& entry, const Rectf& rect, const Vector2f& point)
{
    return entry.GetCursorIndexAtPosition(rect, point);
}

void TextRenderingModule::ClearTextMeshCache() { ::ClearTextMeshCache(); }

int32_t TextRenderingModule::CountCharactersInWidth(Font& font, const char16_t* text, int32_t count, int32_t size, int32_t style, float width)
{
    return font.CountCharactersInWidth(text, count, size, style, width);
}

void TextRenderingModule::StartUp()
{
    // A repeated StartUp keeps the existing instance and only sets the interface and hooks again.
    if (g_TextRenderingModule == nullptr)
    {
        // Allocation and construction are separate steps here, so CleanUp has to run the
        // destructor itself and then free with the same kMemFont label.
        void* storage = AllocateWithLabel(sizeof(TextRenderingModule), kMemFont, alignof(TextRenderingModule), "", __LINE__);
        g_TextRenderingModule = new (storage) TextRenderingModule();
    }
    SetITextRendering(g_TextRenderingModule);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.textMeshCacheTrim = &PurgeUnusedTextMeshes;
    hooks.textReleaseCachedData = &TextRenderingModuleReleaseCachedData;
    // The Contains checks here and below keep a second StartUp from registering a callback twice.
    if (!GetEngineHookTable()->afterLevelLoad.Contains(&::ClearTextMeshCache))
        GetEngineHookTable()->afterLevelLoad.Register(&::ClearTextMeshCache);
    // A recovered graphics context may have lost the dynamic font textures' pixels.
    GraphicsContextCallbacks& context = GetGraphicsContextCallbacks();
    if (!context.rebuildFontTextures.Contains(&RebuildAllDynamicFontTextures))
        context.rebuildFontTextures.Register(&RebuildAllDynamicFontTextures);
    if (!context.clearTextMeshCache.Contains(&::ClearTextMeshCache))
        context.clearTextMeshCache.Register(&::ClearTextMeshCache);
}

void TextRenderingModule::CleanUp()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.textMeshCacheTrim = nullptr;
    hooks.textReleaseCachedData = nullptr;
    GetEngineHookTable()->afterLevelLoad.Unregister(&::ClearTextMeshCache);
    if (g_TextRenderingModule != nullptr)
    {
        g_TextRenderingModule->~TextRenderingModule();
        FreeWithLabel(g_TextRenderingModule, kMemFont);
        g_TextRenderingModule = nullptr;
    }
    // The module no longer exists at this point, so the cache is emptied through the global
    // function instead of the interface.
    SetITextRendering(nullptr);
    ::ClearTextMeshCache();
}
} // namespace TextRendering
