/*
 * Draws the network control panel and turns its keys and buttons into calls on the manager found
 * on the same object. The key pass and the GUI pass each read the state afresh from the manager,
 * the server hub and the client world, so the panel keeps only its display settings. The GUI pass
 * works down the screen with a running y offset: launch buttons or status lines first, then ready
 * and stop, and matchmaking only while neither a server nor a connected client is running.
 */
#include "Scripts/Networking/NetworkManagerHUD.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/MatchmakerClient.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkManager.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
// Every control is 20 units high; rows are mostly 24 apart, which leaves a gap of 4.
Rect HudRect(int32_t x, int32_t y, int32_t width) { return Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), 20.0f); }
bool HudKey(int32_t code) { return Input::GetKeyDown(static_cast<KeyCode>(code)); }
} // namespace

void NetworkManagerHUD::Awake() { m_Manager = get_gameObject()->GetComponent<NetworkManager>(); }

// The client link is tested first because it is null when no client has been started.
bool NetworkManagerHUD::ClientConnected() const { return m_Manager->Client() != nullptr && m_Manager->IsClientLinked(); }

// The matchmaker's existence is the mode flag: StartMatchmaking makes it, and no separate state is
// kept here.
bool NetworkManagerHUD::MatchmakingOn() const { return m_Manager->Matchmaker() != nullptr; }

void NetworkManagerHUD::Update()
{
    if (!m_ShowGUI)
        return;
    // Both states are read before any key is handled, so a launch in this update cannot also
    // satisfy the halt test below.
    const bool connected = ClientConnected();
    const bool serving = NetworkServerHub::Active();
    // Launch keys are ignored while matchmaking is on, matching the panel, which hides the launch
    // buttons then.
    if (!connected && !serving && !MatchmakingOn())
    {
        if (HudKey(kServerKey))
            m_Manager->LaunchServer();
        if (HudKey(kHostKey))
            m_Manager->LaunchHost();
        if (HudKey(kClientKey))
            m_Manager->LaunchClient();
    }
    // Needs server and client together, so this key acts on a host; the panel's stop button also
    // covers either one alone.
    if (serving && connected && HudKey(kHaltKey))
        m_Manager->HaltHost();
}

void NetworkManagerHUD::OnGUI()
{
    if (!m_ShowGUI)
        return;
    const scripting::Ref<NetworkManager> manager = m_Manager;
    const int32_t x0 = m_OffsetX + 10;
    int32_t y = m_OffsetY + 40;
    const bool connected = ClientConnected();
    const bool serving = NetworkServerHub::Active();
    if (!connected && !serving)
    {
        if (!MatchmakingOn())
        {
            if (GUI::Button(HudRect(x0, y, 200), "Host (H)"))
                manager->LaunchHost();
            if (GUI::Button(HudRect(x0, y + 24, 105), "Client (C)"))
                manager->LaunchClient();
            // The field returns the edited text, so it is stored back on each pass; the client
            // launch then uses what was typed.
            manager->m_NetworkAddress = GUI::TextField(HudRect(m_OffsetX + 110, y + 24, 95), manager->m_NetworkAddress);
            if (GUI::Button(HudRect(x0, y + 48, 200), "Server only (S)"))
                manager->LaunchServer();
            // Skips the three launch rows: with no offset they sit at 40, 64 and 88, and the next
            // free row is 112.
            y = m_OffsetY + 112;
        }
    }
    else
    {
        if (serving)
        {
            GUI::Label(HudRect(x0, y, 300), "Serving on port " + std::to_string(manager->m_NetworkPort));
            y = m_OffsetY + 64;
        }
        // A host shows both lines: with no offset the server line is at 40, this one at 64, and y
        // ends at 88. A client alone starts at 40.
        if (connected)
        {
            GUI::Label(HudRect(x0, y, 300), "Connected to " + manager->m_NetworkAddress + ":" + std::to_string(manager->m_NetworkPort));
            y += 24;
        }
    }
    if (connected && !ClientWorld::Ready())
    {
        if (GUI::Button(HudRect(x0, y, 200), "Ready"))
        {
            // Readiness is declared before a player is asked for. The request for slot 0 is made
            // only when no local player exists, so becoming ready again does not ask for a second
            // one.
            ClientWorld::DeclareReady(manager->Client()->Connection());
            if (ClientWorld::LocalPlayers().empty())
                ClientWorld::RequestPlayer(0);
        }
        y += 24;
    }
    if (serving || connected)
    {
        if (GUI::Button(HudRect(x0, y, 200), "Stop (X)"))
            manager->HaltHost();
        // Leaving here keeps the matchmaking controls off the screen during a running session.
        return;
    }
    int32_t y2 = y + 10;
    if (!MatchmakingOn())
    {
        if (GUI::Button(HudRect(x0, y2, 200), "Start matchmaking"))
            manager->StartMatchmaking();
        return;
    }
    const scripting::Ref<MatchmakerClient> matchmaker = manager->Matchmaker();
    // Once match info is stored, the create, list and join controls disappear and only the service
    // controls remain.
    if (manager->MatchInfo() == nullptr)
    {
        // A null list means no listing is held, so create and list are offered. A list that exists
        // but is empty draws no rows and does not bring those buttons back.
        if (const scripting::Ref<NetworkManager::ListingList> listed = manager->ListedMatches())
        {
            for (int32_t i = 0; i < listed->Count(); ++i)
            {
                const scripting::Ref<MatchListing> match = listed->Get(i);
                // Skipped before y2 advances, so a null entry leaves no blank row.
                if (match == nullptr)
                    continue;
                if (GUI::Button(HudRect(x0, y2, 200), "Join " + match->name))
                {
                    // Name and size are copied to the manager before the join, so its settings
                    // describe the chosen match when the reply reaches MatchJoined.
                    manager->m_MatchName = match->name;
                    manager->m_MatchSize = match->maxSize;
                    matchmaker->JoinMatch(match->networkId, "", MatchJoinCallback::Bind<&NetworkManager::MatchJoined>(manager.Get()));
                }
                y2 += 24;
            }
        }
        else
        {
            if (GUI::Button(HudRect(x0, y2, 200), "Create a match"))
                matchmaker->CreateMatch(manager->m_MatchName, static_cast<uint32_t>(manager->m_MatchSize), true, "",
                                        MatchCreateCallback::Bind<&NetworkManager::MatchCreated>(manager.Get()));
            GUI::Label(HudRect(x0, y2 + 24, 100), "Match name:");
            manager->m_MatchName = GUI::TextField(HudRect(m_OffsetX + 110, y2 + 24, 100), manager->m_MatchName);
            if (GUI::Button(HudRect(x0, y2 + 58, 200), "List matches"))
                matchmaker->ListMatches(0, 20, "", MatchListCallback::Bind<&NetworkManager::MatchListReceived>(manager.Get()));
            // Moves past the list button at 58 plus one row of 24: a y2 of 50 becomes 132.
            y2 += 82;
        }
    }
    if (GUI::Button(HudRect(x0, y2, 200), "Matchmaking service"))
        m_ShowServerChoice = !m_ShowServerChoice;
    // A choice closes the list, but the shift below still applies in that pass, so the controls
    // underneath move up from the next one.
    if (m_ShowServerChoice)
    {
        if (GUI::Button(HudRect(x0, y2 + 24, 100), "This machine"))
        {
            manager->SetMatchmakingHost(NetworkManager::kDefaultAddress, kLocalServicePort, false);
            m_ShowServerChoice = false;
        }
        if (GUI::Button(HudRect(x0, y2 + 48, 100), "Default service"))
        {
            manager->SetMatchmakingHost(MatchmakingSettings::DefaultHost(), 443, true);
            m_ShowServerChoice = false;
        }
        if (GUI::Button(HudRect(x0, y2 + 72, 100), "Second service"))
        {
            manager->SetMatchmakingHost(MatchmakingSettings::SecondHost(), 443, true);
            m_ShowServerChoice = false;
        }
        // Makes room for the three choices: from 132 they sit at 156, 180 and 204, then the
        // service label at 228 and the stop button at 252.
        y2 += 72;
    }
    const scripting::Ref<System::Uri>& base = matchmaker->get_baseUri();
    GUI::Label(HudRect(x0, y2 + 24, 300), "Service: " + (base != nullptr ? base->ToString() : std::string("(none)")));
    // Comes last because the matchmaker is used by the controls above it.
    if (GUI::Button(HudRect(x0, y2 + 48, 200), "Stop matchmaking"))
        manager->StopMatchmaking();
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkManagerHUD, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkManagerHUD")
{
    using QuarnEngine::Networking::NetworkManagerHUD;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkManagerHUD");
    // Script names are given as text, apart from the C++ member names, so renaming a member here
    // does not change the name scripts see.
    c.Field("manager", &NetworkManagerHUD::m_Manager).Field("showGUI", &NetworkManagerHUD::m_ShowGUI);
    c.Field("offsetX", &NetworkManagerHUD::m_OffsetX).Field("offsetY", &NetworkManagerHUD::m_OffsetY);
    c.Field("showServerChoice", &NetworkManagerHUD::m_ShowServerChoice);
    c.Method<&NetworkManagerHUD::Awake>("Awake").Method<&NetworkManagerHUD::Update>("Update").Method<&NetworkManagerHUD::OnGUI>("OnGUI");
}
