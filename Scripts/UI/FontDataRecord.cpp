#include "Scripts/UI/FontDataRecord.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
scripting::Ref<FontDataRecord> FontDataRecord::GetDefault()
{
    auto record = scripting::MakeRef<FontDataRecord>();
    record->m_FontSize = 14;
    record->m_LineSpacing = 1.0f;
    record->m_FontStyle = FontStyle::Normal;
    record->m_BestFit = false;
    record->m_MinSize = 10;
    record->m_MaxSize = 40;
    record->m_Alignment = TextAnchor::UpperLeft;
    record->m_HorizontalOverflow = 0;
    record->m_VerticalOverflow = 0;
    record->m_RichText = true;
    return record;
}

void FontDataRecord::OnAfterDeserialize()
{
    m_FontSize = std::clamp(m_FontSize, 0, kMaximumFontSize);
    m_MinSize = std::clamp(m_MinSize, 0, kMaximumFontSize);
    m_MaxSize = std::clamp(m_MaxSize, 0, kMaximumFontSize);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::FontDataRecord, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "FontDataRecord")
{
    using QuarnEngine::FormerlySerializedAsAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::FontDataRecord;
    c.Flags(scripting::kClassSerializable);
    c.Implements<QuarnEngine::ISerializationCallbackReceiver>();
    c.Field("m_Font", &FontDataRecord::m_Font, scripting::kFieldPrivate).Attr<SerializeField>().Attr<FormerlySerializedAsAttribute>("font");
    c.Field("m_FontSize", &FontDataRecord::m_FontSize, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("fontSize");
    c.Field("m_FontStyle", &FontDataRecord::m_FontStyle, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("fontStyle");
    c.Field("m_BestFit", &FontDataRecord::m_BestFit, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_MinSize", &FontDataRecord::m_MinSize, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_MaxSize", &FontDataRecord::m_MaxSize, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Alignment", &FontDataRecord::m_Alignment, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("alignment");
    c.Field("m_RichText", &FontDataRecord::m_RichText, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("richText");
    c.Field("m_HorizontalOverflow", &FontDataRecord::m_HorizontalOverflow, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_VerticalOverflow", &FontDataRecord::m_VerticalOverflow, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_LineSpacing", &FontDataRecord::m_LineSpacing, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Method<&FontDataRecord::GetDefault>("GetDefault");
    c.Method<&FontDataRecord::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&FontDataRecord::OnAfterDeserialize>("OnAfterDeserialize");
}
