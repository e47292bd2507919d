/*
 * Chooses the game-services provider for the process and keeps the choice in one function-local
 * static record. The getter fills that record from the environment on first use, while setting or
 * resetting overwrites it and destroys a provider made from the environment, so pointers to that
 * provider obtained earlier end there. No lock guards the record, so calls that touch it must not
 * overlap.
 */
#include "Platform/GameServices/GameServicesProvider.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/GameServices/LocalGameServices.h"
#include "Platform/Shell/EnvironmentSettings.h"

namespace
{
constexpr size_t kMaxPlayerAliasBytes = 64;

struct GameServicesChoice
{
    // Separate from the pointer because null is a valid choice; without it, an environment that
    // gives none would be read again on every get.
    bool chosen = false;
    GameServicesProvider* provider = nullptr;
    std::unique_ptr<GameServicesProvider> owned;
};

GameServicesChoice& Choice()
{
    static GameServicesChoice choice;
    return choice;
}

std::string LoginName()
{
    // getlogin can fail without a controlling terminal, so the user database and then USER follow;
    // an empty name counts as missing at each step.
    if (const char* login = getlogin(); login != nullptr && *login != '\0')
        return login;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr && *entry->pw_name != '\0')
        return entry->pw_name;
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0')
        return user;
    return "Player";
}

bool AliasUsable(const std::string& alias)
{
    if (alias.empty() || alias.size() > kMaxPlayerAliasBytes)
        return false;
    // Unsigned matters: UTF-8 bytes from 0x80 up pass, where a signed char would make them
    // negative and so below 0x20.
    for (unsigned char c : alias)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::string PlayerAlias()
{
    const std::string fallback = LoginName();
    std::string alias;
    if (!EnvironmentSettingText("QUARN_GAME_SERVICES_PLAYER", alias))
        return fallback;
    if (AliasUsable(alias))
        return alias;
    ReportUnusableSetting("QUARN_GAME_SERVICES_PLAYER", alias, "is not a name of 1 to 64 printable bytes", fallback);
    return fallback;
}

// True for "local"; unset, empty and "none" are none, and anything else is told and none too.
bool LocalGameServicesChosen()
{
    std::string kind;
    if (!EnvironmentSettingText("QUARN_GAME_SERVICES", kind) || kind.empty() || kind == "none")
        return false;
    if (kind == "local")
        return true;
    ReportUnusableSetting("QUARN_GAME_SERVICES", kind, "is not none or local", "none");
    return false;
}

std::unique_ptr<GameServicesProvider> ProviderFromEnvironment()
{
    if (!LocalGameServicesChosen())
        return nullptr;
    return std::make_unique<LocalGameServicesProvider>(GameServicesStorePath(), PlayerAlias());
}
} // namespace

void ReportGameServicesSettings()
{
    if (LocalGameServicesChosen())
        PlayerAlias();
}

std::string GameServicesStorePath()
{
    const std::string prefs = DefaultsStore::StandardPath();
    const size_t slash = prefs.rfind('/');
    // The slash is kept: "/a/b/prefs" gives "/a/b/game-services.bin", and a path without one gives
    // the bare file name.
    return (slash == std::string::npos ? std::string() : prefs.substr(0, slash + 1)) + "game-services.bin";
}

GameServicesProvider* GetGameServicesProvider()
{
    GameServicesChoice& choice = Choice();
    if (!choice.chosen)
    {
        choice.owned = ProviderFromEnvironment();
        choice.provider = choice.owned.get();
        choice.chosen = true;
    }
    return choice.provider;
}

void SetGameServicesProvider(GameServicesProvider* provider)
{
    GameServicesChoice& choice = Choice();
    choice.owned.reset();
    choice.provider = provider;
    choice.chosen = true;
}

void ResetGameServicesProvider()
{
    GameServicesChoice& choice = Choice();
    choice.owned.reset();
    choice.provider = nullptr;
    choice.chosen = false;
}
