#include "Scripts/UI/FontRebuildTracker.h"

#include <map>
#include <vector>

#include "Scripts/Engine/Font.h"
#include "Scripts/UI/Text.h"

namespace QuarnEngine::UI
{
namespace
{
// By the font's instance ID, which engine-object equality compares; a list stays after its last text
// leaves. Made on first use and kept for the process.
std::map<int32_t, std::vector<scripting::Ref<Text>>>& TrackedTextsByFont()
{
    static auto* s_Texts = new std::map<int32_t, std::vector<scripting::Ref<Text>>>();
    return *s_Texts;
}
} // namespace

void FontRebuildTracker::TrackText(const scripting::Ref<Text>& text)
{
    if (text == nullptr)
        return;
    scripting::Ref<Font> font = text->GetFont();
    if (!Object::OperatorBool(font))
        return;
    auto& map = TrackedTextsByFont();
    auto list = map.find(font->GetObjectId());
    if (list == map.end())
    {
        list = map.emplace(font->GetObjectId(), std::vector<scripting::Ref<Text>>()).first;
        Font::add_textureRebuilt(Font::TextureRebuiltCallback::FromFunction(&FontRebuildTracker::RebuildForFont));
    }
    for (const scripting::Ref<Text>& tracked : list->second)
    {
        if (Object::OperatorEqual(tracked, text))
            return;
    }
    list->second.push_back(text);
}

void FontRebuildTracker::UntrackText(const scripting::Ref<Text>& text)
{
    if (text == nullptr)
        return;
    scripting::Ref<Font> font = text->GetFont();
    if (!Object::OperatorBool(font))
        return;
    auto& map = TrackedTextsByFont();
    auto list = map.find(font->GetObjectId());
    if (list == map.end())
        return;
    std::vector<scripting::Ref<Text>>& texts = list->second;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        if (texts[i].Get() == text.Get())
        {
            texts.erase(texts.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

void FontRebuildTracker::RebuildForFont(scripting::Ref<Font> font)
{
    if (font == nullptr)
        return;
    auto& map = TrackedTextsByFont();
    auto list = map.find(font->GetObjectId());
    if (list == map.end())
        return;
    // By index against the current count: a handler may untrack its own text, and the text that moves
    // into its place is visited next. Stepping on regardless would skip that text, which would go on
    // drawing the glyph places of the texture as it was before the rebuild.
    for (size_t i = 0; i < list->second.size();)
    {
        scripting::Ref<Text> text = list->second[i];
        text->OnFontTextureChanged();
        if (i < list->second.size() && list->second[i].Get() == text.Get())
            ++i;
    }
}

int32_t FontRebuildTracker::CountTracked(const scripting::Ref<Font>& font)
{
    if (font == nullptr)
        return 0;
    auto& map = TrackedTextsByFont();
    auto list = map.find(font->GetObjectId());
    return list != map.end() ? int32_t(list->second.size()) : 0;
}
} // namespace QuarnEngine::UI
