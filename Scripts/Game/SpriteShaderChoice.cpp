#include "Scripts/Game/SpriteShaderChoice.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
SpriteShaderChoice::~SpriteShaderChoice() = default;

void SpriteShaderChoice::Awake()
{
    const scripting::Ref<QuarnEngine::Object> context(get_gameObject());
    const scripting::Ref<PelLevelManager::PelSprite> sprite = GetComponent<PelLevelManager::PelSprite>();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(sprite)))
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kNoSpriteMessage) + shaderName + "\""), context);
        return;
    }
    // The sprite's material cache would report a missing shader on every request, each frame, and the
    // panel would stop drawing; checked here once, the sprite keeps drawing with its own shader.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(QuarnEngine::Shader::Find(shaderName))))
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string(kNoShaderMessage) + shaderName + kNoShaderEnd), context);
        return;
    }
    // The material needs nothing beyond the main texture the panel's cache gives it.
    sprite->SetCustomShader(shaderName, PelLevelManager::PelMaterialSetup::FromFunction([](scripting::Ref<QuarnEngine::Material>) {}));
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::SpriteShaderChoice, FsmStoredNames::kGameScriptsLibrary, "SpriteShaderChoice", SPRITE_SHADER_CHOICE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::SpriteShaderChoice::Awake>("Awake");
}
