/*
 * Draws the runtime overlay for state machines: the GUI of their active actions, a label with each
 * machine's current state, and a custom mouse cursor. DrawGuiPass drives it: it applies the shared
 * skin and colours, then either previews the selected machine outside play mode or walks the
 * enabled machine components. While playing, and only on repaint, it goes on to the cursor image,
 * the labels and the engine's cursor settings. One static record holds the settings, the working
 * lists and the results of the last repaint, so the static accessors work without an overlay. One
 * overlay is registered at a time, by Awake, Instance or a search, and it gives up its place when
 * destroyed or at application quit.
 */
#include "Scripts/StateMachine/PlovanGUI.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIStyleState.h"
#include "Scripts/Engine/GUITexture.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextAnchor.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
namespace qe = QuarnEngine;

struct PlovanGUIShared
{
    std::vector<scripting::Ref<PlovanFSM>> passList;
    std::vector<scripting::Ref<PlovanFSM>> labelList;
    scripting::Ref<qe::GUIContent> labelContent;
    scripting::Ref<qe::GameObject> lastLabelled;
    float labelStack = 0.0f;
    scripting::Ref<PlovanGUI> registered;
    scripting::Ref<qe::GUISkin> skin;
    qe::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    qe::Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    qe::Color contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    qe::Matrix4x4 matrix = qe::Matrix4x4::get_identity();
    scripting::Ref<qe::GUIStyle> labelStyle;
    scripting::Ref<qe::Texture2D> labelTexture;
    scripting::Ref<qe::Texture> cursorTexture;
    bool cursorLocked = false;
    bool cursorHidden = false;
    // A plain pointer that does not keep the machine alive. Whoever selects a machine has to clear
    // the selection before that machine goes away.
    FsmInstance* selected = nullptr;
    std::vector<PlovanGUI::DrawnLabel> drawnLabels;
    bool cursorDrawn = false;
    qe::Rect cursorRect;
};

PlovanGUIShared& PlovanGUIState()
{
    // Built on first use, so static code elsewhere can call the accessors without depending on the
    // order in which files are initialised.
    static PlovanGUIShared state;
    return state;
}

// A reference can be non-null although the engine object behind it is destroyed, so engine objects
// held in the shared record are tested with this and not just against null.
bool PlovanGUIAlive(const qe::Object* object)
{
    return FsmIsAlive(object);
}

// The registered overlay, or the first loaded one (which it then registers), or null.
PlovanGUI* PlovanGUIFind()
{
    PlovanGUIShared& state = PlovanGUIState();
    if (PlovanGUIAlive(state.registered.Get()))
        return state.registered.Get();
    // The result is stored even when nothing is found, so the search runs again on each call until
    // an overlay exists.
    state.registered = qe::Object::FindObjectOfType<PlovanGUI>();
    return PlovanGUIAlive(state.registered.Get()) ? state.registered.Get() : nullptr;
}
} // namespace

PlovanGUI::PlovanGUI() = default;
PlovanGUI::~PlovanGUI() = default;

scripting::Ref<PlovanGUI> PlovanGUI::Instance()
{
    // Creates an overlay only when neither the registered one nor a loaded one is alive. If
    // AddComponent runs Awake at once, Awake registers the same overlay and the assignment below
    // changes nothing.
    if (PlovanGUI* found = PlovanGUIFind())
        return scripting::Ref<PlovanGUI>(found);
    scripting::Ref<qe::GameObject> host = qe::GameObject::New(kOverlayObjectName);
    PlovanGUIState().registered = host->AddComponent<PlovanGUI>();
    return PlovanGUIState().registered;
}

bool PlovanGUI::IsEnabled()
{
    // Looks at the registered overlay only and never searches or creates, so it is false until
    // something has registered one.
    PlovanGUI* overlay = PlovanGUIState().registered.Get();
    return PlovanGUIAlive(overlay) && overlay->get_enabled();
}

bool PlovanGUI::GetEnableStateLabels()
{
    PlovanGUI* overlay = PlovanGUIFind();
    return overlay != nullptr && overlay->drawStateLabels;
}

void PlovanGUI::SetEnableStateLabels(bool value)
{
    // Without a loaded overlay the value is dropped: no overlay is created to hold it.
    if (PlovanGUI* overlay = PlovanGUIFind())
        overlay->drawStateLabels = value;
}

void PlovanGUI::DrawMachineGui(FsmInstance* machine)
{
    FsmInstance& drawn = FsmRequire(machine);
    // The state is fetched once. If an action switches state while drawing, the loop still
    // finishes with the actions of the state it began with, and the reference taken below keeps
    // their array alive.
    FsmStateNode* state = drawn.CurrentState();
    if (state == nullptr)
        return;
    const scripting::Ref<FsmActionArray> actions = state->GetActions();
    if (!actions)
        return;
    for (int32_t i = 0; i < actions->Length(); ++i)
    {
        FsmAction* action = (*actions)[i].Get();
        if (action != nullptr && action->GetActive())
        {
            // Attached right before drawing, so that the action works against this state whatever
            // it was attached to earlier.
            action->AttachToState(state);
            action->DrawGui();
        }
    }
}

void PlovanGUI::DrawGuiPass()
{
    PlovanGUIShared& state = PlovanGUIState();
    set_useGUILayout(useGuiLayout);
    if (PlovanGUIAlive(state.skin.Get()))
        qe::GUI::SetActiveSkin(state.skin);
    // The colours are set anew in each pass, so a change an action made in an earlier pass does
    // not carry over.
    qe::GUI::set_color(state.color);
    qe::GUI::set_backgroundColor(state.backgroundColor);
    qe::GUI::set_contentColor(state.contentColor);
    // The preview replaces the whole pass: outside play mode no machine list, cursor or label is
    // handled after it.
    if (previewGuiInEditMode && !qe::Application::get_isPlaying())
    {
        PreviewSelectedGui();
        return;
    }
    // A working copy: actions may add or remove machine components during the pass.
    state.passList = PlovanFSM::AllComponents()->Items();
    for (size_t i = 0; i < state.passList.size(); ++i)
    {
        PlovanFSM* component = state.passList[i].Get();
        // The list is a copy, so a component may have been destroyed by an action drawn earlier in
        // the same pass.
        if (!PlovanGUIAlive(component) || !component->IsActive())
            continue;
        FsmInstance* machine = component->GetInstance();
        if (machine == nullptr)
            continue;
        machine->SetOwner(component);
        // The jump also passes over the sub-machines, so a machine with the flag set, or without a
        // current state, has nothing of its tree drawn here.
        if (machine->CurrentState() == nullptr || machine->GetNeedGui())
            continue;
        DrawMachineGui(machine);
        if (const scripting::Ref<FsmInstanceList>& subMachines = machine->GetSubMachines())
        {
            // Copied because drawing a sub-machine may change the list. The copied references keep
            // the machines alive until the loop ends.
            const std::vector<scripting::Ref<FsmInstance>> hosted = subMachines->Items();
            for (const scripting::Ref<FsmInstance>& sub : hosted)
                DrawMachineGui(sub.Get());
        }
    }
    if (!qe::Application::get_isPlaying())
        return;
    // The engine runs the GUI pass for several events per frame, such as layout, input and
    // repaint. Action GUIs need all of them, but the cursor and labels are plain output and belong
    // to repaint alone.
    if (qe::Event::Current()->get_type() != qe::GUIEventKind::Repaint)
        return;
    // Actions may have left a scaled or moved matrix behind. Identity makes the cursor and labels
    // land on real screen pixels, and the remembered matrix is put back once they are drawn.
    const qe::Matrix4x4 remembered = qe::GUIClip::GetMatrix();
    qe::GUIClip::SetMatrix(qe::Matrix4x4::get_identity());
    // Cleared on each repaint so that GetDrawnLabels and GetDrawnCursor describe the latest one
    // only.
    state.cursorDrawn = false;
    state.drawnLabels.clear();
    if (PlovanGUIAlive(state.cursorTexture.Get()))
    {
        const qe::Vector3 mouse = qe::Input::get_mousePosition();
        const float w = static_cast<float>(state.cursorTexture->get_width());
        const float h = static_cast<float>(state.cursorTexture->get_height());
        // Mouse positions count up from the bottom edge, GUI positions down from the top, so y is
        // flipped. The image is centred on the pointer: a 32 by 32 texture with the mouse at (100,
        // 50) on a screen 600 high starts at x 84 and y 600 - 50 - 16 = 534.
        state.cursorRect = qe::Rect(mouse.x - w * 0.5f, static_cast<float>(qe::Screen::get_height()) - mouse.y - h * 0.5f, w, h);
        state.cursorDrawn = true;
        qe::GUI::DrawImage(state.cursorRect, state.cursorTexture);
    }
    // The first flag belongs to this overlay, the second to the registered one. They differ only
    // when a second overlay is drawing, and then both must be on.
    if (drawStateLabels && GetEnableStateLabels())
        DrawStateLabels();
    qe::GUIClip::SetMatrix(remembered);
    state.matrix = qe::Matrix4x4::get_identity();
    if (controlMouseCursor)
    {
        // Each setting is written only when it differs from the engine's.
        if (qe::Screen::get_lockCursor() != state.cursorLocked)
            qe::Screen::set_lockCursor(state.cursorLocked);
        // The two flags have opposite senses, so equal values mean a mismatch: visible true with
        // hidden true calls set_visible(false).
        if (qe::Cursor::get_visible() == state.cursorHidden)
            qe::Cursor::set_visible(!state.cursorHidden);
    }
}

void PlovanGUI::DrawStateLabels()
{
    PlovanGUIShared& state = PlovanGUIState();
    state.labelList.clear();
    for (const scripting::Ref<PlovanFSM>& component : PlovanFSM::AllComponents()->Items())
        if (PlovanGUIAlive(component.Get()) && component->IsActive())
            state.labelList.push_back(component);
    // Labels of machines on one object come one after another, which the stacking relies on.
    std::stable_sort(state.labelList.begin(), state.labelList.end(),
                     [](const scripting::Ref<PlovanFSM>& a, const scripting::Ref<PlovanFSM>& b) {
                         // The sort is stable, so components with equal names keep the order in
                         // which they were enabled, and their labels keep the same rows from one
                         // repaint to the next.
                         return a->get_gameObject()->get_name() < b->get_gameObject()->get_name();
                     });
    // Without this reset, the object labelled last in the previous repaint could begin with an
    // offset row if it came first now.
    state.lastLabelled = nullptr;
    const std::vector<scripting::Ref<PlovanFSM>> labelled = state.labelList;
    for (const scripting::Ref<PlovanFSM>& component : labelled)
    {
        FsmInstance* machine = component->GetInstance();
        if (machine == nullptr)
            continue;
        machine->SetOwner(component.Get());
        if (machine->GetShowStateLabel())
            DrawStateLabel(component.Get());
    }
}

std::string PlovanGUI::GetStateLabelText(FsmInstance* machine)
{
    FsmStateNode* current = FsmRequire(machine).CurrentState();
    return current != nullptr ? current->GetName() : std::string(kNoStateLabel);
}

void PlovanGUI::DrawStateLabel(PlovanFSM* component)
{
    PlovanGUIShared& state = PlovanGUIState();
    if (!state.labelStyle)
        InitLabelStyle();
    const scripting::Ref<qe::Camera> camera = qe::Camera::get_main();
    if (!PlovanGUIAlive(camera.Get()))
        return;
    const scripting::Ref<qe::GameObject> object = component->get_gameObject();
    // The main camera's own object gets no label.
    if (object.Get() == camera->get_gameObject().Get())
        return;
    // The row is counted before the later returns, so a machine that ends up without a label, for
    // instance because its text is empty, still takes its row.
    if (object.Get() == state.lastLabelled.Get())
        state.labelStack += 1.0f;
    else
    {
        state.labelStack = 0.0f;
        state.lastLabelled = object;
    }
    FsmInstance* machine = component->GetInstance();
    const std::string text = GetStateLabelText(machine);
    if (text.empty())
        return;
    if (!state.labelContent)
        state.labelContent = scripting::MakeRef<qe::GUIContent>();
    state.labelContent->set_text(text);
    const qe::Vector2 size = state.labelStyle->CalcSize(state.labelContent);
    // Only the width is limited: a measured 4 becomes 10 and 250 becomes 200. The height stays as
    // measured.
    const float labelWidth = std::clamp(size.x, 10.0f, 200.0f);
    const float screenWidth = static_cast<float>(qe::Screen::get_width());
    const float screenHeight = static_cast<float>(qe::Screen::get_height());
    const qe::Vector3 p = object->get_transform()->get_position();
    float x = 0.0f;
    float y = 0.0f;
    // The cast gives null for a component of another kind, and placement then falls through to the
    // text case or the world position.
    const scripting::Ref<qe::GUITexture> guiTexture = scripting::RefCast<qe::GUITexture>(component->GetGuiTexture());
    if (labelGuiTextures && PlovanGUIAlive(guiTexture.Get()))
    {
        const qe::Rect inset = guiTexture->get_pixelInset();
        // Screen-space textures and texts hold their position as a fraction of the screen: 0.5 on
        // a screen 800 wide is pixel 400, to which the texture's pixel inset is added.
        x = p.x * screenWidth + inset.x;
        y = p.y * screenHeight + inset.y;
    }
    else if (labelGuiTexts && PlovanGUIAlive(component->GetGuiText().Get()))
    {
        x = p.x * screenWidth;
        y = p.y * screenHeight;
    }
    else
    {
        const scripting::Ref<qe::Transform> view = camera->get_transform();
        if (filterLabelsByDistance && qe::Vector3::Distance(view->get_position(), p) > maxLabelDistance)
            return;
        // A point behind the camera would still project to some screen position, so its label
        // would show up in front of the viewer. A z of 0 or less in camera space is behind the
        // camera or level with it.
        if (view->InverseTransformPoint(p).z <= 0.0f)
            return;
        const qe::Vector3 s = camera->WorldToScreenPoint(p);
        // World labels are centred on the object horizontally. The two screen-space cases above
        // start at their position instead.
        x = s.x - labelWidth * 0.5f;
        y = s.y;
    }
    // Turns the upward y into the GUI's downward one and lifts each further label of the object by
    // 15 pixels. With height 600, y 200 and stack 2 the result is 600 - 200 - 30 = 370.
    y = screenHeight - y - 15.0f * state.labelStack;
    const qe::Color background = qe::GUI::get_backgroundColor();
    FsmStateNode* current = machine->CurrentState();
    const int32_t colourIndex = current != nullptr ? current->GetColourIndex() : 0;
    // Raised before the GUI colours are touched, so the caller's background colour is still in
    // force when the exception leaves.
    if (colourIndex >= FsmInstance::kColourCount)
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    const qe::Color colour = FsmInstance::ColourTable()[colourIndex];
    qe::GUI::set_backgroundColor(qe::Color(colour.r, colour.g, colour.b, 0.5f));
    qe::GUI::set_contentColor(qe::Color(1.0f, 1.0f, 1.0f, 1.0f));
    const qe::Rect labelRect(x, y, labelWidth, size.y);
    // Kept for GetDrawnLabels, with the same rectangle that is drawn.
    state.drawnLabels.push_back({text, labelRect});
    qe::GUI::Label(labelRect, text, state.labelStyle);
    qe::GUI::set_backgroundColor(background);
}

void PlovanGUI::InitLabelStyle()
{
    PlovanGUIShared& state = PlovanGUIState();
    // Dropping the reference does not free an engine texture, so an earlier one is destroyed
    // explicitly before it is replaced.
    if (PlovanGUIAlive(state.labelTexture.Get()))
        qe::Object::Destroy(scripting::Ref<qe::Object>(state.labelTexture.Get()));
    state.labelTexture = qe::Texture2D::New(1, 1, qe::TextureFormat::ARGB32, true);
    // One white pixel is enough: the GUI multiplies the background by its background colour, so
    // DrawStateLabel can tint this single texture for every state.
    state.labelTexture->SetPixel(0, 0, qe::Color(1.0f, 1.0f, 1.0f, 1.0f));
    // SetPixel changes only the copy in main memory; Apply uploads it, and without it the pixel
    // would not reach the screen.
    state.labelTexture->Apply(true, false);
    scripting::Ref<qe::GUIStyle> style = scripting::MakeRef<qe::GUIStyle>();
    style->get_normal()->set_background(state.labelTexture);
    style->get_normal()->set_textColor(qe::Color(1.0f, 1.0f, 1.0f, 1.0f));
    style->set_fontSize(10);
    style->set_alignment(qe::TextAnchor::MiddleLeft);
    style->set_padding(scripting::MakeRef<qe::RectOffset>(4, 4, 1, 1));
    // Assigned last, since DrawStateLabel takes a set style as ready. An exception further up
    // leaves it as it was, and a missing style is then tried again with the next label.
    state.labelStyle = style;
}

void PlovanGUI::PreviewSelectedGui()
{
    FsmInstance* machine = PlovanGUIState().selected;
    if (machine == nullptr || machine->GetNeedGui())
        return;
    // Works on the state being edited, not on a current state, and draws the actions that are
    // enabled, where the play-mode path asks for active ones. A state that belongs to no machine
    // is skipped.
    FsmStateNode* edited = machine->GetEditState();
    if (edited == nullptr || edited->GetFsm() == nullptr)
        return;
    const scripting::Ref<FsmActionArray> actions = edited->GetActions();
    if (!actions)
        return;
    for (int32_t i = 0; i < actions->Length(); ++i)
        if (FsmAction* action = (*actions)[i].Get(); action != nullptr && action->GetEnabled())
            action->DrawGui();
}

void PlovanGUI::Awake()
{
    PlovanGUIShared& state = PlovanGUIState();
    // The first living overlay wins. A second one is neither registered nor removed, only
    // reported.
    if (!PlovanGUIAlive(state.registered.Get()))
    {
        state.registered = scripting::Ref<PlovanGUI>(this);
        return;
    }
    if (state.registered.Get() != this)
        qe::Debug::LogWarning(scripting::Value(std::string(kSecondOverlayWarning)));
}

void PlovanGUI::OnDestroy()
{
    PlovanGUIShared& state = PlovanGUIState();
    // The test keeps the destruction of a second overlay from unregistering the first.
    if (state.registered.Get() == this)
        state.registered = nullptr;
}

void PlovanGUI::OnApplicationQuit()
{
    // Clears the registration whichever overlay receives the message, unlike OnDestroy.
    PlovanGUIState().registered = nullptr;
}

const scripting::Ref<qe::GUISkin>& PlovanGUI::GetGUISkin() { return PlovanGUIState().skin; }
// Takes effect in the next pass. A null skin makes the pass leave the engine's active skin alone.
void PlovanGUI::SetGUISkin(const scripting::Ref<qe::GUISkin>& skin) { PlovanGUIState().skin = skin; }
qe::Color PlovanGUI::GetGUIColor() { return PlovanGUIState().color; }
void PlovanGUI::SetGUIColor(qe::Color color) { PlovanGUIState().color = color; }
qe::Color PlovanGUI::GetGUIBackgroundColor() { return PlovanGUIState().backgroundColor; }
void PlovanGUI::SetGUIBackgroundColor(qe::Color color) { PlovanGUIState().backgroundColor = color; }
qe::Color PlovanGUI::GetGUIContentColor() { return PlovanGUIState().contentColor; }
void PlovanGUI::SetGUIContentColor(qe::Color color) { PlovanGUIState().contentColor = color; }
qe::Matrix4x4 PlovanGUI::GetGUIMatrix() { return PlovanGUIState().matrix; }
// The stored matrix returns to identity at the end of each repaint in play mode, so a caller that
// wants it kept has to set it again.
void PlovanGUI::SetGUIMatrix(qe::Matrix4x4 matrix) { PlovanGUIState().matrix = matrix; }
const scripting::Ref<qe::Texture>& PlovanGUI::GetCursorTexture() { return PlovanGUIState().cursorTexture; }
void PlovanGUI::SetCursorTexture(const scripting::Ref<qe::Texture>& texture) { PlovanGUIState().cursorTexture = texture; }
bool PlovanGUI::GetCursorLocked() { return PlovanGUIState().cursorLocked; }
void PlovanGUI::SetCursorLocked(bool locked) { PlovanGUIState().cursorLocked = locked; }
bool PlovanGUI::GetCursorHidden() { return PlovanGUIState().cursorHidden; }
void PlovanGUI::SetCursorHidden(bool hidden) { PlovanGUIState().cursorHidden = hidden; }
FsmInstance* PlovanGUI::GetSelectedMachine() { return PlovanGUIState().selected; }
void PlovanGUI::SetSelectedMachine(FsmInstance* machine) { PlovanGUIState().selected = machine; }

const std::vector<PlovanGUI::DrawnLabel>& PlovanGUI::GetDrawnLabels() { return PlovanGUIState().drawnLabels; }

bool PlovanGUI::GetDrawnCursor(qe::Rect& rect)
{
    // The rectangle is written even when the result is false; it then holds the last drawn
    // position, or the default before any drawing.
    rect = PlovanGUIState().cursorRect;
    return PlovanGUIState().cursorDrawn;
}

// Returns settings, lists and registration to their starting values. The label style, its texture
// and the label content stay, so they can be reused without being rebuilt.
void PlovanGUI::ResetClassState()
{
    PlovanGUIShared& state = PlovanGUIState();
    state.passList.clear();
    state.labelList.clear();
    state.lastLabelled = nullptr;
    state.labelStack = 0.0f;
    state.registered = nullptr;
    state.skin = nullptr;
    state.color = state.backgroundColor = state.contentColor = qe::Color(1.0f, 1.0f, 1.0f, 1.0f);
    state.matrix = qe::Matrix4x4::get_identity();
    state.cursorTexture = nullptr;
    state.cursorLocked = false;
    state.cursorHidden = false;
    state.selected = nullptr;
    state.drawnLabels.clear();
    state.cursorDrawn = false;
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::PlovanGUI, FsmStoredNames::kStateMachineLibrary, "PlovanGUI", PLOVAN_GUI_FIELDS)
{
    using Quarn::StateMachine::PlovanGUI;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Plovan/PlovanGUI");
    // The methods are bound to the engine's message names by these strings, so renaming a method
    // must leave its string unchanged.
    c.Method<&PlovanGUI::Awake>("Awake");
    c.Method<&PlovanGUI::OnGUI>("OnGUI");
    c.Method<&PlovanGUI::OnDestroy>("OnDestroy");
    c.Method<&PlovanGUI::OnApplicationQuit>("OnApplicationQuit");
}
