// Editing operations that reshape the alpha image without damage: trim, halve, blur, optimize and reset.
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"

namespace Skarvik
{
// TrimAlpha comes first so that the blur and the halving work on fewer pixels. The blur passes
// false because HalveAlpha(true) hands the finished data to ReplaceAlphaWith once for both steps.
// The last trim fits the border again to the smaller image.
void K2KDestructible::OptimizeAlpha()
{
    TrimAlpha();
    BlurAlpha(false);
    HalveAlpha(true);
    TrimAlpha();
}

void K2KDestructible::HalveAlpha(bool reapply)
{
    // The old size is kept because the helper updates alphaWidth and alphaHeight in place; the
    // rect correction needs the old pixel size.
    const int32_t w = alphaWidth;
    const int32_t h = alphaHeight;
    K2KHelper::HalveAlpha(alphaData, alphaWidth, alphaHeight);
    if (alphaWidth != w || alphaHeight != h)
    {
        // Half an old pixel comes off every side, so the samples keep lying over the same picture.
        const float dx = K2KHelper::Reciprocal(static_cast<float>(w)) * alphaRect.width * 0.5f;
        const float dy = K2KHelper::Reciprocal(static_cast<float>(h)) * alphaRect.height * 0.5f;
        // For w = 64 and a rect 6.4 wide, dx is 0.05: x moves up by 0.05 and the width drops to
        // 6.3.
        alphaRect.x += dx;
        alphaRect.y += dy;
        alphaRect.width -= 2.0f * dx;
        alphaRect.height -= 2.0f * dy;
    }
    if (reapply)
        ReplaceAlphaWith(alphaData, alphaWidth, alphaHeight, -1);
}

void K2KDestructible::BlurAlpha(bool reapply)
{
    K2KHelper::BlurAlpha(alphaData, alphaWidth, alphaHeight);
    if (reapply)
        ReplaceAlphaWith(alphaData, alphaWidth, alphaHeight, -1);
}

void K2KDestructible::TrimAlpha()
{
    if (!get_AlphaIsValid())
        throw System::InvalidOperationException(K2KTexts::kInvalidAlpha);
    const int32_t w = alphaWidth;
    const int32_t h = alphaHeight;
    const uint8_t* data = alphaData->Data();
    auto columnHasAlpha = [&](int32_t x) {
        for (int32_t y = 0; y < h; ++y)
            if (data[x + y * w] != 0)
                return true;
        return false;
    };
    // The kept columns form a half-open range. In an image 8 wide with alpha in columns 2 to 4,
    // minX is 2 and maxX is 5. Without any alpha both end at w, and the rows likewise at h.
    int32_t minX = 0;
    while (minX < w && !columnHasAlpha(minX))
        ++minX;
    int32_t maxX = w;
    while (maxX > minX && !columnHasAlpha(maxX - 1))
        --maxX;
    // Rows are tested only across the kept columns, since the ones outside are already known to be
    // zero.
    auto rowHasAlpha = [&](int32_t y) {
        for (int32_t x = minX; x < maxX; ++x)
            if (data[x + y * w] != 0)
                return true;
        return false;
    };
    int32_t minY = 0;
    while (minY < h && !rowHasAlpha(minY))
        ++minY;
    int32_t maxY = h;
    while (maxY > minY && !rowHasAlpha(maxY - 1))
        --maxY;
    // The extra 2 is a border one pixel wide on each side, so columns 2 to 4 give a width of 5.
    // The rect is in old pixel coordinates and starts at -1 when alpha touches column 0.
    const int32_t newWidth = maxX - minX + 2;
    const int32_t newHeight = maxY - minY + 2;
    const K2KRect rect = K2KRect::CreateFromMinSize(minX - 1, minY - 1, newWidth, newHeight);
    K2KHelper::PrepareTempAlpha(newWidth, newHeight);
    K2KHelper::CopyToTempAlpha(alphaData, w, minX, maxX, minY, maxY, 1, 1, newWidth);
    // Only zero bytes go, so the solid-pixel count carries over.
    SubsetAlphaWith(K2KHelper::TempAlpha(), rect, alphaCount);
}

void K2KDestructible::ResetAlpha()
{
    const scripting::Ref<QuarnEngine::Texture2D> texture = scripting::RefCast<QuarnEngine::Texture2D>(MainTex);
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(texture)))
        return;
    const float w = static_cast<float>(texture->get_width());
    const float h = static_cast<float>(texture->get_height());
    using QuarnEngine::Mathf;
    // The UV rect is a fraction of the texture, so 0.25 of 256 pixels gives texel 64.
    const int32_t x = Mathf::RoundAsInt(mainUvRect.x * w);
    const int32_t y = Mathf::RoundAsInt(mainUvRect.y * h);
    const int32_t width = Mathf::RoundAsInt(mainUvRect.width * w);
    const int32_t height = Mathf::RoundAsInt(mainUvRect.height * h);
    // The full rect must be restored before UpdateMesh, which builds the quad and the alpha
    // mapping from it.
    alphaRect = mainRect;
    UpdateMesh();
    ReplaceAlphaWith(texture, x, y, width, height, -1);
}
} // namespace Skarvik
