/*
 * Builds the fixtures of the kit's tests and turns their results into text that can be compared.
 * Pixels come from a function, from rows of text or from raw bytes, and end up either in a
 * texture, which MakeDestructible shows on a new game object, or in a snapshot, which
 * MakeAlphaOnly loads without one. RowsOf and EventNotes go the other way, writing the image and
 * the raised events as strings. Images are stored bottom row first while text is written top row
 * first, so the conversions flip y. The game objects need a running player, which SkarvikSceneTest
 * starts before each test and stops after it.
 */
#include "SkarvikTestSupport.h"

#include <cstdio>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace skarviktest
{
using scripting::Ref;

Ref<QuarnEngine::Texture2D> MakeTexture(int32_t width, int32_t height, const AlphaOf& alpha, QuarnEngine::Color rgb)
{
    Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(width, height, QuarnEngine::TextureFormat::RGBA32, false);
    // One colour per pixel in the layout x + y × width, the same as that of the alpha bytes, so
    // one function can describe either.
    Ref<QuarnEngine::ColorArray> colors = QuarnEngine::ColorArray::New(width * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            (*colors)[x + y * width] = QuarnEngine::Color(rgb.r, rgb.g, rgb.b, static_cast<float>(alpha(x, y)) / 255.0f);
    texture->SetPixels(colors);
    // SetPixels changes only the copy in main memory; Apply uploads it, and so has to come after.
    texture->Apply();
    return texture;
}

Ref<QuarnEngine::Texture2D> MakeSolidTexture(int32_t width, int32_t height, uint8_t alpha)
{
    return MakeTexture(width, height, [alpha](int32_t, int32_t) { return alpha; });
}

namespace
{
uint8_t SkarvikTestByteOf(char c)
{
    if (c == '#')
        return 255;
    // The factor 28 keeps every digit within a byte and short of '#': '9' gives 252, '5' gives 140
    // and '4' gives 112, so half alpha lies between 4 and 5.
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>((c - '0') * 28);
    // Any other character counts as clear, the same as '.', so a '+' from RowsOf does not read
    // back as its old value.
    return 0;
}
} // namespace

AlphaOf AlphaFromRows(const std::vector<std::string>& rowsTopDown)
{
    // The rows are captured by value because the returned function may be called after the
    // caller's vector is gone.
    return [rowsTopDown](int32_t x, int32_t y) {
        // Image row 0 is the last string: with 12 rows, y = 5 picks index 6. The index is not
        // checked, so x and y must lie inside the text.
        const std::string& row = rowsTopDown[rowsTopDown.size() - 1 - static_cast<size_t>(y)];
        return SkarvikTestByteOf(row[static_cast<size_t>(x)]);
    };
}

Ref<Skarvik::K2KByteArray> BytesFromRows(const std::vector<std::string>& rowsTopDown)
{
    const int32_t height = static_cast<int32_t>(rowsTopDown.size());
    // The first row sets the width for all, so there must be at least one row.
    const int32_t width = static_cast<int32_t>(rowsTopDown.front().size());
    Ref<Skarvik::K2KByteArray> bytes = Skarvik::K2KByteArray::New(width * height);
    const AlphaOf alpha = AlphaFromRows(rowsTopDown);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            (*bytes)[x + y * width] = alpha(x, y);
    return bytes;
}

Ref<Skarvik::K2KByteArray> Bytes(const std::vector<uint8_t>& values)
{
    Ref<Skarvik::K2KByteArray> bytes = Skarvik::K2KByteArray::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = values[i];
    return bytes;
}

Ref<Skarvik::K2KDestructible> MakeDestructible(const std::string& name, const Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Vector3 position)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New(name);
    owner->get_transform()->set_position(position);
    Ref<Skarvik::K2KDestructible> destructible = owner->AddComponent<Skarvik::K2KDestructible>();
    // An ASSERT would not compile in a function that returns a value, so the failure is recorded
    // here and the next line guards against the null component.
    EXPECT_TRUE(destructible);
    if (destructible && texture)
        destructible->ReplaceWith(texture);
    return destructible;
}

Ref<Skarvik::K2KDestructible> MakeAlphaOnly(const std::string& name, const Ref<Skarvik::K2KByteArray>& bytes, int32_t width, int32_t height)
{
    Ref<Skarvik::K2KSnapshot> snapshot = scripting::MakeRef<Skarvik::K2KSnapshot>();
    // With the rect at (0, 0) and one unit per pixel, pixel and local coordinates agree, unlike
    // the centred image of MakeDestructible.
    snapshot->AlphaRect = QuarnEngine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    snapshot->AlphaData = bytes;
    // Width × height has to match the length of the bytes, since pixels are found at x + y ×
    // width.
    snapshot->AlphaWidth = width;
    snapshot->AlphaHeight = height;
    Ref<Skarvik::K2KDestructible> destructible = MakeDestructible(name, nullptr);
    destructible->ReplaceAlphaWith(snapshot);
    return destructible;
}

std::vector<std::string> RowsOf(Skarvik::K2KDestructible& destructible)
{
    std::vector<std::string> rows;
    const int32_t width = destructible.get_AlphaWidth();
    const int32_t height = destructible.get_AlphaHeight();
    for (int32_t y = height - 1; y >= 0; --y)
    {
        std::string row;
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t value = (*destructible.get_AlphaData())[x + y * width];
            // Partial alpha collapses to '+', so a test that cares about the exact value has to
            // read the byte.
            row += value == 255 ? '#' : (value == 0 ? '.' : '+');
        }
        rows.push_back(row);
    }
    return rows;
}

std::string RectText(const Skarvik::K2KRect& r)
{
    // Both x bounds come before the y bounds; expected strings in the tests depend on this order.
    return std::to_string(r.MinX) + " " + std::to_string(r.MaxX) + " " + std::to_string(r.MinY) + " " + std::to_string(r.MaxY);
}

EventNotes::EventNotes(Skarvik::K2KDestructible& destructible)
{
    using QuarnEngine::EventCallback;
    // The listeners capture this local pointer and not the object itself, so an event raised after
    // the notes are destroyed still writes to a live vector.
    std::shared_ptr<std::vector<std::string>> lines = m_Lines;
    Skarvik::EnsureEvent(destructible.OnAlphaDataReplaced).Subscribe(EventCallback<>::FromFunction([lines]() { lines->push_back("replaced"); }));
    Skarvik::EnsureEvent(destructible.OnAlphaDataModified)
        .Subscribe(EventCallback<Skarvik::K2KRect>::FromFunction(
            [lines](Skarvik::K2KRect r) { lines->push_back("modified " + RectText(r)); }));
    Skarvik::EnsureEvent(destructible.OnAlphaDataSubset)
        .Subscribe(EventCallback<Skarvik::K2KRect>::FromFunction(
            [lines](Skarvik::K2KRect r) { lines->push_back("subset " + RectText(r)); }));
    Skarvik::EnsureEvent(destructible.OnDamageChanged)
        .Subscribe(EventCallback<float, float>::FromFunction([lines](float before, float after) {
            char text[64];
            // The %g form drops trailing zeros, so 4.0 is noted as "4", and two such numbers fit
            // easily in 64 characters.
            std::snprintf(text, sizeof(text), "damage %g %g", static_cast<double>(before), static_cast<double>(after));
            lines->push_back(text);
        }));
    Skarvik::EnsureEvent(destructible.OnStartSplit).Subscribe(EventCallback<>::FromFunction([lines]() { lines->push_back("start split"); }));
    Skarvik::EnsureEvent(destructible.OnEndSplit)
        .Subscribe(EventCallback<scripting::Ref<Skarvik::K2KDestructibleList>>::FromFunction(
            [lines](scripting::Ref<Skarvik::K2KDestructibleList> parts) { lines->push_back("end split " + std::to_string(parts->Count())); }));
}

int32_t EventNotes::Count(const std::string& prefix) const
{
    int32_t count = 0;
    // Searching backwards from position 0 can match only at the start of a line, so "modified"
    // counts "modified 4 6 4 6" whatever its numbers.
    for (const std::string& line : *m_Lines)
        if (line.rfind(prefix, 0) == 0)
            ++count;
    return count;
}

void SkarvikSceneTest::SetUp()
{
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs without a
    // player.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void SkarvikSceneTest::TearDown()
{
    // The harness has to stop first, as that is what destroys the scene's objects. The registry is
    // static, so an entry left behind would be stamped by later tests in the same process.
    harness.Stop();
    EXPECT_EQ(Skarvik::K2KDestructible::AllDestructibles()->Count(), 0) << "every destructible leaves the registry with its scene";
}
} // namespace skarviktest
