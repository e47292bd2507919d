#include "Scripts/Kits/Skarvik/K2KDestructible.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KSplitGroup.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;

namespace
{
// The rectangle a sprite covers in its object's space: its texture rectangle, whole pixels only, placed
// by its offset and pivot and sized by its pixels per unit.
QuarnEngine::Rect DestructibleSpriteLocalRect(const scripting::Ref<QuarnEngine::Sprite>& sprite)
{
    const float perPixel = 1.0f / sprite->get_pixelsPerUnit();
    QuarnEngine::Vector2 pivot;
    QuarnEngine::Sprite::Internal_GetPivot(sprite, pivot);
    QuarnEngine::Vector2 offset;
    QuarnEngine::Sprite::Internal_GetTextureRectOffset(sprite, offset);
    const QuarnEngine::Rect textureRect = sprite->get_textureRect();
    return QuarnEngine::Rect((std::ceil(offset.x) - pivot.x) * perPixel, (std::ceil(offset.y) - pivot.y) * perPixel,
                             std::floor(textureRect.width) * perPixel, std::floor(textureRect.height) * perPixel);
}
} // namespace

K2KDestructible::K2KDestructible() = default;
K2KDestructible::~K2KDestructible() = default;

const scripting::Ref<K2KDestructibleList>& K2KDestructible::AllDestructibles()
{
    static const scripting::Ref<K2KDestructibleList> s_All = K2KDestructibleList::New();
    return s_All;
}

const scripting::Ref<K2KDestructibleList>& K2KDestructible::SplitResults()
{
    static const scripting::Ref<K2KDestructibleList> s_Results = K2KDestructibleList::New();
    return s_Results;
}

// ---- properties ----

void K2KDestructible::set_Color(QuarnEngine::Color value)
{
    if (!QuarnEngine::Color::OperatorNotEqual(value, color))
        return;
    color = value;
    if (Object::OperatorBool(scripting::Ref<Object>(mesh)))
        UpdateMeshColors();
}

void K2KDestructible::set_Damage(float value)
{
    if (value == damage || Indestructible)
        return;
    const float old = damage;
    damage = value;
    if (OnDamageChanged)
        OnDamageChanged->Invoke(old, value);
}

scripting::Ref<QuarnEngine::Texture2D> K2KDestructible::get_AlphaTex()
{
    UpdateAlphaTex();
    return alphaTex;
}

int32_t K2KDestructible::get_AlphaCount()
{
    if (alphaCount == -1)
    {
        int32_t count = 0;
        if (alphaData)
        {
            const int64_t wanted = static_cast<int64_t>(alphaWidth) * alphaHeight;
            const int64_t length = wanted < alphaData->Length() ? wanted : alphaData->Length();
            const uint8_t* bytes = alphaData->Data();
            for (int64_t i = 0; i < length; ++i)
                if (bytes[i] >= 128)
                    ++count;
        }
        alphaCount = count;
    }
    return alphaCount;
}

int32_t K2KDestructible::get_OriginalAlphaCount()
{
    if (originalAlphaCount == -1)
        originalAlphaCount = get_AlphaCount();
    return originalAlphaCount;
}

float K2KDestructible::get_AlphaRatio()
{
    const int32_t original = get_OriginalAlphaCount();
    if (original == 0)
        return 0.0f;
    return static_cast<float>(get_AlphaCount()) / static_cast<float>(original);
}

QuarnEngine::Matrix4x4 K2KDestructible::get_AlphaToWorldMatrix()
{
    const QuarnEngine::Matrix4x4 toWorld = get_transform()->get_localToWorldMatrix();
    return toWorld * K2KHelper::TranslationMatrix(alphaRect.x, alphaRect.y, 0.0f) *
           K2KHelper::ScalingMatrix(alphaRect.width, alphaRect.height, 1.0f);
}

QuarnEngine::Matrix4x4 K2KDestructible::get_WorldToAlphaMatrix()
{
    const QuarnEngine::Matrix4x4 toLocal = get_transform()->get_worldToLocalMatrix();
    return K2KHelper::ScalingMatrix(K2KHelper::Reciprocal(alphaRect.width), K2KHelper::Reciprocal(alphaRect.height), 1.0f) *
           K2KHelper::TranslationMatrix(-alphaRect.x, -alphaRect.y, 0.0f) * toLocal;
}

// ---- the alpha image ----

void K2KDestructible::Clear()
{
    alphaData = nullptr;
    alphaWidth = 0;
    alphaHeight = 0;
    alphaCount = 0;
    alphaTex = QuarnEngine::DestroyIfAlive(alphaTex);
}

float K2KDestructible::GetAlpha(QuarnEngine::Vector3 worldPoint)
{
    const QuarnEngine::Vector3 uv = get_WorldToAlphaMatrix().TransformPointProjective(worldPoint);
    if (!K2KHelper::InsideUv(uv.x, uv.y))
        return 0.0f;
    return GetAlpha(QuarnEngine::Mathf::FloorAsInt(uv.x * static_cast<float>(alphaWidth)),
                    QuarnEngine::Mathf::FloorAsInt(uv.y * static_cast<float>(alphaHeight)));
}

float K2KDestructible::GetAlpha(int32_t x, int32_t y)
{
    // Without an image every pixel reads as transparent.
    if (x < 0 || y < 0 || x >= alphaWidth || y >= alphaHeight || !get_AlphaIsValid())
        return 0.0f;
    return K2KHelper::ConvertAlpha(alphaData->Data()[x + y * alphaWidth]);
}

float K2KDestructible::GetAlpha(int32_t index)
{
    return K2KHelper::ConvertAlpha((*alphaData)[index]);
}

void K2KDestructible::SetAlpha(int32_t index, float value)
{
    (*alphaData)[index] = K2KHelper::AlphaToByte(value);
}

void K2KDestructible::BeginAlphaModifications()
{
    modifiedRect.Clear();
}

void K2KDestructible::WriteAlpha(int32_t x, int32_t y, uint8_t value)
{
    if (x < 0 || y < 0 || x >= alphaWidth || y >= alphaHeight)
        return;
    modifiedRect.Add(x, y);
    (*alphaData)[x + y * alphaWidth] = value;
}

void K2KDestructible::EndAlphaModifications()
{
    if (!modifiedRect.get_IsSet())
        return;
    textureDirtyRect.Add(modifiedRect);
    alphaCount = -1;
    if (SplitMode == K2KSplitMode::Local)
    {
        if (TrySplitLocal(modifiedRect))
            return;
    }
    else if (SplitMode == K2KSplitMode::Whole)
    {
        if (TrySplit())
            return;
    }
    if (OnAlphaDataModified)
        OnAlphaDataModified->Invoke(modifiedRect);
}

void K2KDestructible::ReplaceWith(const scripting::Ref<QuarnEngine::Sprite>& sprite)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(sprite)))
        return;
    const scripting::Ref<QuarnEngine::Texture2D> texture = sprite->get_texture();
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    mainRect = DestructibleSpriteLocalRect(sprite);
    MainTex = texture;
    alphaRect = mainRect;
    ReplaceAlphaWith(sprite);
    UpdateMesh();
}

void K2KDestructible::ReplaceWith(const scripting::Ref<QuarnEngine::Texture2D>& texture)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    const float w = static_cast<float>(texture->get_width());
    const float h = static_cast<float>(texture->get_height());
    mainRect = QuarnEngine::Rect(-w / 2.0f, -h / 2.0f, w, h);
    MainTex = texture;
    alphaRect = mainRect;
    ReplaceAlphaWith(texture);
    UpdateMesh();
}

void K2KDestructible::ReplaceMainTexWith(const scripting::Ref<QuarnEngine::Sprite>& sprite)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(sprite)))
        return;
    const scripting::Ref<QuarnEngine::Texture2D> texture = sprite->get_texture();
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    mainRect = DestructibleSpriteLocalRect(sprite);
    MainTex = texture;
    const QuarnEngine::Rect tr = sprite->get_textureRect();
    const float w = static_cast<float>(texture->get_width());
    const float h = static_cast<float>(texture->get_height());
    mainUvRect = QuarnEngine::Rect(K2KHelper::Divide(std::ceil(tr.x), w), K2KHelper::Divide(std::ceil(tr.y), h),
                                   K2KHelper::Divide(std::floor(tr.width), w), K2KHelper::Divide(std::floor(tr.height), h));
    UpdateMesh();
}

void K2KDestructible::ReplaceMainTexWith(const scripting::Ref<QuarnEngine::Texture>& texture)
{
    if (Object::OperatorBool(scripting::Ref<Object>(texture)))
        MainTex = texture;
}

void K2KDestructible::ReplaceAlphaWith(const scripting::Ref<QuarnEngine::Sprite>& sprite)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(sprite)))
        return;
    const scripting::Ref<QuarnEngine::Texture2D> texture = sprite->get_texture();
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    const QuarnEngine::Rect tr = sprite->get_textureRect();
    ReplaceAlphaWith(texture, QuarnEngine::Mathf::CeilAsInt(tr.x), QuarnEngine::Mathf::CeilAsInt(tr.y),
                     QuarnEngine::Mathf::FloorAsInt(tr.width), QuarnEngine::Mathf::FloorAsInt(tr.height), -1);
}

void K2KDestructible::ReplaceAlphaWith(const scripting::Ref<QuarnEngine::Texture2D>& texture)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    ReplaceAlphaWith(texture, 0, 0, texture->get_width(), texture->get_height(), -1);
}

void K2KDestructible::ReplaceAlphaWith(const scripting::Ref<QuarnEngine::Texture2D>& texture, int32_t x, int32_t y, int32_t width,
                                       int32_t height, int32_t alphaCountValue)
{
    if (!K2KHelper::ReadTextureAlpha(texture, x, y, width, height))
        return;
    const float w = static_cast<float>(texture->get_width());
    const float h = static_cast<float>(texture->get_height());
    mainUvRect = QuarnEngine::Rect(K2KHelper::Divide(static_cast<float>(x), w), K2KHelper::Divide(static_cast<float>(y), h),
                                   K2KHelper::Divide(static_cast<float>(width), w), K2KHelper::Divide(static_cast<float>(height), h));
    ReplaceAlphaWith(K2KHelper::TempAlpha(), width, height, alphaCountValue);
}

void K2KDestructible::CopyAlpha(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, int32_t count)
{
    const int32_t length = width * height;
    if (!alphaData || alphaData->Length() != length)
        alphaData = K2KByteArray::New(length);
    if (alphaData.Get() != data.Get())
        std::memcpy(alphaData->Data(), data->Data(), static_cast<size_t>(length));
    alphaWidth = width;
    alphaHeight = height;
    alphaCount = count;
    sharpnessFactor = 0.0f;
}

void K2KDestructible::ReplaceAlphaWith(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, int32_t alphaCountValue)
{
    if (!K2KHelper::AlphaIsValid(data, width, height) || static_cast<int64_t>(width) * height > INT32_MAX)
        return;
    CopyAlpha(data, width, height, alphaCountValue);
    originalAlphaCount = AutoOriginalAlphaCount ? get_AlphaCount() : -1;
    textureDirtyRect = K2KRect(0, width, 0, height);
    if (OnAlphaDataReplaced)
        OnAlphaDataReplaced->Invoke();
}

void K2KDestructible::ReplaceAlphaWith(const scripting::Ref<K2KSnapshot>& snapshot)
{
    if (!snapshot)
        return;
    alphaRect = snapshot->AlphaRect;
    ReplaceAlphaWith(snapshot->AlphaData, snapshot->AlphaWidth, snapshot->AlphaHeight, -1);
}

void K2KDestructible::SubsetAlphaWith(const scripting::Ref<K2KByteArray>& data, K2KRect rect, int32_t alphaCountValue)
{
    // A rectangle inverted on an axis has no pixels to fill, whatever its area says.
    if (!K2KHelper::AlphaIsValid(data, rect) || rect.get_SizeX() <= 0 || rect.get_SizeY() <= 0)
        throw System::ArgumentException(K2KTexts::kInvalidSubset);
    const float pw = K2KHelper::Divide(alphaRect.width, static_cast<float>(alphaWidth));
    const float ph = K2KHelper::Divide(alphaRect.height, static_cast<float>(alphaHeight));
    alphaRect.x += static_cast<float>(rect.MinX) * pw;
    alphaRect.y += static_cast<float>(rect.MinY) * ph;
    alphaRect.width += pw * static_cast<float>(rect.get_SizeX() - alphaWidth);
    alphaRect.height += ph * static_cast<float>(rect.get_SizeY() - alphaHeight);
    CopyAlpha(data, rect.get_SizeX(), rect.get_SizeY(), alphaCountValue);
    UpdateMesh();
    textureDirtyRect = K2KRect(0, alphaWidth, 0, alphaHeight);
    if (OnAlphaDataSubset)
        OnAlphaDataSubset->Invoke(rect);
}

void K2KDestructible::PasteAlpha(const scripting::Ref<K2KByteArray>& data, K2KRect rect)
{
    if (!get_AlphaIsValid())
    {
        QuarnEngine::Debug::Internal_Log(2, K2KTexts::kPasteWithoutAlpha, scripting::Ref<Object>(this));
        return;
    }
    if (!data || rect.get_SizeX() <= 0 || rect.get_SizeY() <= 0 ||
        static_cast<int64_t>(data->Length()) < static_cast<int64_t>(rect.get_SizeX()) * rect.get_SizeY())
    {
        QuarnEngine::Debug::Internal_Log(2,
                                         std::string(K2KTexts::kInvalidPaste) + std::to_string(data ? data->Length() : 0) + ", width " +
                                             std::to_string(rect.get_SizeX()) + ", height " + std::to_string(rect.get_SizeY()),
                                         scripting::Ref<Object>(this));
        return;
    }
    const K2KRect clamped = K2KRect::Clamp(K2KRect(0, alphaWidth, 0, alphaHeight), rect);
    if (!clamped.get_IsSet())
        return;
    const uint8_t* source = data->Data();
    for (int32_t y = clamped.MinY; y < clamped.MaxY; ++y)
        for (int32_t x = clamped.MinX; x < clamped.MaxX; ++x)
            WriteAlpha(x, y, source[(y - rect.MinY) * rect.get_SizeX() + (x - rect.MinX)]);
    modifiedRect = clamped;
    textureDirtyRect.Add(clamped);
    if (OnAlphaDataModified)
        OnAlphaDataModified->Invoke(modifiedRect);
}

scripting::Ref<K2KSnapshot> K2KDestructible::GetSnapshot(const scripting::Ref<K2KSnapshot>& snapshot)
{
    if (!get_AlphaIsValid())
        return nullptr;
    scripting::Ref<K2KSnapshot> result = snapshot ? snapshot : scripting::MakeRef<K2KSnapshot>();
    const int32_t length = alphaWidth * alphaHeight;
    if (!result->AlphaData || result->AlphaData->Length() <= length)
        result->AlphaData = K2KByteArray::New(length);
    std::memcpy(result->AlphaData->Data(), alphaData->Data(), static_cast<size_t>(length));
    result->AlphaWidth = alphaWidth;
    result->AlphaHeight = alphaHeight;
    result->AlphaRect = alphaRect;
    return result;
}

// ---- engine messages ----

void K2KDestructible::OnEnable()
{
    AllDestructibles()->Add(scripting::Ref<K2KDestructible>(this));
}

void K2KDestructible::OnDisable()
{
    AllDestructibles()->Remove(scripting::Ref<K2KDestructible>(this));
    if (AllDestructibles()->Count() == 0)
        ReleaseSharedRendererState();
}
} // namespace Skarvik

SCRIPT_REGISTER_CLASS(Skarvik::K2KSnapshot, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KSnapshot")
{
    using Skarvik::K2KSnapshot;
    c.Field("AlphaRect", &K2KSnapshot::AlphaRect).Field("AlphaData", &K2KSnapshot::AlphaData);
    c.Field("AlphaWidth", &K2KSnapshot::AlphaWidth).Field("AlphaHeight", &K2KSnapshot::AlphaHeight);
}

SCRIPT_REGISTER_CLASS(Skarvik::K2KSplitMode, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KSplitMode")
{
    using Skarvik::K2KSplitMode;
    c.Item("None", K2KSplitMode::None).Item("Whole", K2KSplitMode::Whole).Item("Local", K2KSplitMode::Local);
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KDestructible, FsmStoredNames::kBreakableSpritesKit, "K2KDestructible", K2K_DESTRUCTIBLE_FIELDS)
{
    using D = Skarvik::K2KDestructible;
    using QuarnEngine::Matrix4x4;
    using QuarnEngine::Vector2;
    using QuarnEngine::Vector3;
    using Shape = scripting::Ref<QuarnEngine::Texture2D>;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Destructible");
    c.Property<&D::get_Color, &D::set_Color>("Color");
    c.Property<&D::get_Damage, &D::set_Damage>("Damage");
    c.Property<&D::get_AlphaTex>("AlphaTex");
    c.Property<&D::get_AlphaWidth>("AlphaWidth").Property<&D::get_AlphaHeight>("AlphaHeight");
    c.Property<&D::get_AlphaCount>("AlphaCount");
    c.Property<&D::get_OriginalAlphaCount, &D::set_OriginalAlphaCount>("OriginalAlphaCount");
    c.Property<&D::get_AlphaRatio>("AlphaRatio").Property<&D::get_AlphaData>("AlphaData");
    c.Property<&D::get_AlphaIsValid>("AlphaIsValid").Property<&D::get_AlphaRect>("AlphaRect");
    c.Property<&D::get_MainUvRect>("MainUvRect").Property<&D::get_MainRect>("MainRect");
    c.Property<&D::get_AlphaToWorldMatrix>("AlphaToWorldMatrix").Property<&D::get_WorldToAlphaMatrix>("WorldToAlphaMatrix");
    c.Method<&D::Clear>("Clear");
    c.Method<static_cast<float (D::*)(Vector3)>(&D::GetAlpha)>("GetAlpha");
    c.Method<static_cast<float (D::*)(int32_t, int32_t)>(&D::GetAlpha)>("GetAlpha");
    c.Method<static_cast<float (D::*)(int32_t)>(&D::GetAlpha)>("GetAlpha");
    c.Method<&D::SetAlpha>("SetAlpha");
    c.Method<&D::BeginAlphaModifications>("BeginAlphaModifications").Method<&D::WriteAlpha>("WriteAlpha");
    c.Method<&D::EndAlphaModifications>("EndAlphaModifications");
    c.Method<static_cast<void (D::*)(const scripting::Ref<QuarnEngine::Sprite>&)>(&D::ReplaceWith)>("ReplaceWith");
    c.Method<static_cast<void (D::*)(const Shape&)>(&D::ReplaceWith)>("ReplaceWith");
    c.Method<static_cast<void (D::*)(const scripting::Ref<QuarnEngine::Sprite>&)>(&D::ReplaceMainTexWith)>("ReplaceMainTexWith");
    c.Method<static_cast<void (D::*)(const scripting::Ref<QuarnEngine::Texture>&)>(&D::ReplaceMainTexWith)>("ReplaceMainTexWith");
    c.Method<static_cast<void (D::*)(const scripting::Ref<QuarnEngine::Sprite>&)>(&D::ReplaceAlphaWith)>("ReplaceAlphaWith");
    c.Method<static_cast<void (D::*)(const Shape&)>(&D::ReplaceAlphaWith)>("ReplaceAlphaWith");
    c.Method<static_cast<void (D::*)(const Shape&, int32_t, int32_t, int32_t, int32_t, int32_t)>(&D::ReplaceAlphaWith)>("ReplaceAlphaWith");
    c.Method<static_cast<void (D::*)(const scripting::Ref<Skarvik::K2KByteArray>&, int32_t, int32_t, int32_t)>(&D::ReplaceAlphaWith)>(
        "ReplaceAlphaWith");
    c.Method<static_cast<void (D::*)(const scripting::Ref<Skarvik::K2KSnapshot>&)>(&D::ReplaceAlphaWith)>("ReplaceAlphaWith");
    c.Method<&D::SubsetAlphaWith>("SubsetAlphaWith").Method<&D::PasteAlpha>("PasteAlpha").Method<&D::GetSnapshot>("GetSnapshot");
    c.Method<&D::CalculateStampMatrix>("CalculateStampMatrix").Method<&D::CalculateSliceMatrix>("CalculateSliceMatrix");
    c.Method<static_cast<void (*)(Matrix4x4, const Shape&, float, int32_t)>(&D::StampAll)>("StampAll");
    c.Method<static_cast<void (*)(Vector2, Vector2, float, const Shape&, float, int32_t)>(&D::StampAll)>("StampAll");
    c.Method<&D::SliceAll>("SliceAll").Method<&D::SampleAlpha>("SampleAlpha");
    c.Method<static_cast<void (D::*)(Matrix4x4, const Shape&, float)>(&D::Stamp)>("Stamp");
    c.Method<static_cast<void (D::*)(Vector2, Vector2, float, const Shape&, float)>(&D::Stamp)>("Stamp");
    c.Method<&D::Slice>("Slice").Method<&D::SampleHardness>("SampleHardness");
    c.Method<static_cast<scripting::Ref<Skarvik::K2KAlphaHit> (D::*)(Skarvik::K2KPoint, Skarvik::K2KPoint)>(&D::Raycast)>("Raycast");
    c.Method<static_cast<scripting::Ref<Skarvik::K2KAlphaHit> (D::*)(Vector3, Vector3)>(&D::Raycast)>("Raycast");
    c.Method<&D::RaycastAll>("RaycastAll");
    c.Method<&D::OptimizeAlpha>("OptimizeAlpha").Attr<QuarnEngine::ContextMenuEntryAttribute>("Optimize Alpha");
    c.Method<static_cast<void (D::*)()>(&D::HalveAlpha)>("HalveAlpha").Attr<QuarnEngine::ContextMenuEntryAttribute>("Halve Alpha");
    c.Method<static_cast<void (D::*)(bool)>(&D::HalveAlpha)>("HalveAlpha");
    c.Method<static_cast<void (D::*)()>(&D::BlurAlpha)>("BlurAlpha").Attr<QuarnEngine::ContextMenuEntryAttribute>("Blur Alpha");
    c.Method<static_cast<void (D::*)(bool)>(&D::BlurAlpha)>("BlurAlpha");
    c.Method<&D::TrimAlpha>("TrimAlpha").Attr<QuarnEngine::ContextMenuEntryAttribute>("Trim Alpha");
    c.Method<&D::ResetAlpha>("ResetAlpha").Attr<QuarnEngine::ContextMenuEntryAttribute>("Reset Alpha");
    c.Method<&D::UpdateMesh>("UpdateMesh").Method<&D::UpdateRenderer>("UpdateRenderer").Method<&D::UpdateAlphaTex>("UpdateAlphaTex");
    c.Method<&D::TrySplit>("TrySplit").Attr<QuarnEngine::ContextMenuEntryAttribute>("Try Split");
    c.Method<&D::TrySplitLocal>("TrySplitLocal").Method<&D::Split>("Split");
    c.Method<&D::Awake>("Awake").Method<&D::OnEnable>("OnEnable").Method<&D::OnDisable>("OnDisable");
    c.Method<&D::LateUpdate>("LateUpdate");
}
