#pragma once
// The on-screen keyboard a text field opens, driven by the test: it remembers what it was opened with
// and how often; the test types into it (text) and presses its done key (isDone).
#include <string>

#include "Platform/Shell/OnScreenKeyboard.h"

class StandInKeyboard : public OnScreenKeyboard
{
public:
    void setKeyboardParams(const KeyboardParams& params) override
    {
        ++opened;
        openedWith = params.text != nullptr ? params.text : "";
        openedSecure = params.secure;
        text = openedWith;
        isDone = false;
    }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void setText(const std::string& value) override { text = value; }
    std::string getText() const override { return text; }
    bool active() const override { return shown; }
    bool done() const override { return isDone; }
    bool canceled() const override { return false; }
    void updateInputHidden() override {}

    int opened = 0;
    std::string openedWith;
    bool openedSecure = false;
    std::string text;
    bool isDone = false;
    bool shown = false;
};
