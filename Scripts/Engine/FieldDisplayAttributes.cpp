#include "Scripts/Engine/FieldDisplayAttributes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
InspectorFieldAttribute::~InspectorFieldAttribute() = default;
FieldHintAttribute::~FieldHintAttribute() = default;
FieldGroupTitleAttribute::~FieldGroupTitleAttribute() = default;
FieldGapAttribute::~FieldGapAttribute() = default;
FieldValueRangeAttribute::~FieldValueRangeAttribute() = default;
FieldMultilineAttribute::~FieldMultilineAttribute() = default;
FieldTextAreaAttribute::~FieldTextAreaAttribute() = default;
ComponentClassMarkAttribute::~ComponentClassMarkAttribute() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::InspectorFieldAttribute, "QuarnEngine.dll", "QuarnEngine", "InspectorFieldAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::FieldHintAttribute, "QuarnEngine.dll", "QuarnEngine", "FieldHintAttribute")
{
    c.Base<QuarnEngine::InspectorFieldAttribute>();
    c.Field("hint", &QuarnEngine::FieldHintAttribute::m_Hint);
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::FieldGroupTitleAttribute, "QuarnEngine.dll", "QuarnEngine", "FieldGroupTitleAttribute")
{
    c.Base<QuarnEngine::InspectorFieldAttribute>();
    c.Field("title", &QuarnEngine::FieldGroupTitleAttribute::m_Title);
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::FieldGapAttribute, "QuarnEngine.dll", "QuarnEngine", "FieldGapAttribute")
{
    c.Base<QuarnEngine::InspectorFieldAttribute>();
    c.Field("height", &QuarnEngine::FieldGapAttribute::m_Height);
    c.Constructor<float>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::FieldValueRangeAttribute, "QuarnEngine.dll", "QuarnEngine", "FieldValueRangeAttribute")
{
    c.Base<QuarnEngine::InspectorFieldAttribute>();
    c.Field("min", &QuarnEngine::FieldValueRangeAttribute::m_Min);
    c.Field("max", &QuarnEngine::FieldValueRangeAttribute::m_Max);
    c.Constructor<float, float>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::FieldMultilineAttribute, "QuarnEngine.dll", "QuarnEngine", "FieldMultilineAttribute")
{
    c.Base<QuarnEngine::InspectorFieldAttribute>();
    c.Field("lines", &QuarnEngine::FieldMultilineAttribute::m_Lines);
}
SCRIPT_REGISTER_CLASS(QuarnEngine::FieldTextAreaAttribute, "QuarnEngine.dll", "QuarnEngine", "FieldTextAreaAttribute")
{
    c.Base<QuarnEngine::InspectorFieldAttribute>();
    c.Field("minLines", &QuarnEngine::FieldTextAreaAttribute::m_MinLines);
    c.Field("maxLines", &QuarnEngine::FieldTextAreaAttribute::m_MaxLines);
    c.Constructor<int32_t, int32_t>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::ComponentClassMarkAttribute, "QuarnEngine.dll", "QuarnEngine", "ComponentClassMarkAttribute")
{
    c.Base<System::Attribute>();
}
