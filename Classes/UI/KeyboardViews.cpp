/*
 * Handles what the system keyboard sends to a text input: deletion edits the view's own UTF-8
 * text, while Return and Escape are passed to the delegate, if one is set.
 */
#include "Classes/UI/KeyboardViews.h"

ShellTextInputView::~ShellTextInputView()
{
    // Otherwise the system keyboard would still point at a destroyed view.
    if (isFirstResponder())
        resignFirstResponder();
}

void ShellTextInputView::deleteBackward()
{
    // One character: a UTF-8 lead byte and its continuation bytes.
    while (!m_Text.empty())
    {
        const unsigned char last = static_cast<unsigned char>(m_Text.back());
        m_Text.pop_back();
        // For the bytes 61 C3 A9, A9 goes first, then C3 ends the loop, leaving 61.
        if ((last & 0xC0) != 0x80)
            break;
    }
}

void ShellTextInputView::returnKey()
{
    if (delegate == nullptr)
        return;
    if (m_Multiline)
        delegate->textInputDone();
    else
        delegate->textFieldShouldReturn(*this);
}

void ShellTextInputView::escapeKey()
{
    if (delegate != nullptr)
        delegate->textInputCancel();
}
