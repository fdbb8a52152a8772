/*
 * Routes the keys of a line edit through its format, so that typing, stepping and leaving the
 * field rewrite the text as a whole. A key press first saves the text, then lets Type or StepUnit
 * work out the new text, and leaves deleting and caret movement to QLineEdit. The saved text is
 * what the field returns to when it is left empty.
 */
#include "KivTimeCtrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include "guilib/KivChildWindow.h"
#include "platform/KivWindow.h"

CKivTimeCtrl::CKivTimeCtrl(const QString& format) : m_format(format)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    UpdateText({}, false, false);
}

void CKivTimeCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
}

void CKivTimeCtrl::SetFormat(const QString& format)
{
    // Read with the old format before it is replaced, since the text is still laid out by that
    // one.
    const TimeValue value = GetTime();
    m_format.SetFormat(format);
    UpdateText(value, false, false);
}

void CKivTimeCtrl::UpdateText(const TimeValue& value, bool allowWide, bool unpadded)
{
    SetTextKeepingCaret(m_format.Render(value, allowWide, unpadded), cursorPosition());
}

void CKivTimeCtrl::SetTextKeepingCaret(const QString& text, int caret)
{
    setText(text);
    // setText moves the caret to the end, and the new text may be shorter than the old caret
    // position.
    setCursorPosition(std::min<int>(caret, text.size()));
}

void CKivTimeCtrl::keyPressEvent(QKeyEvent* e)
{
    m_strPrevText = text();
    // Shortcuts: select all only, so that nothing but digits is pasted in.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        if (e->matches(QKeySequence::SelectAll))
            selectAll();
        return;
    }
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: SendMessage(parent(), WM_KIV_TIME_ENTER, 0, 0); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (const auto stepped = m_format.StepUnit(text(), selStart, selEnd, e->key() == Qt::Key_Up)) {
            SetTextKeepingCaret(*stepped, selStart);
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab: break;
    default:
        if (!e->text().isEmpty()) {
            // Type declines an empty field, so its first digit goes in through QLineEdit; declined
            // characters other than digits and the point are dropped.
            if (const auto typed = m_format.Type(text(), selStart, selEnd, e->text().front()))
                SetTextKeepingCaret(typed->text, typed->caret);
            else if (e->text().front().isDigit() || e->text().front() == QLatin1Char('.'))
                QLineEdit::keyPressEvent(e);
            return;
        }
        break;
    }
    QLineEdit::keyPressEvent(e);
}

void CKivTimeCtrl::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    KivSendCommand(this, EN_SETFOCUS);
}

void CKivTimeCtrl::focusOutEvent(QFocusEvent* e)
{
    // Tidied before EN_KILLFOCUS is sent, so a parent that reads the field then gets the final
    // text.
    setText(m_format.Leave(text(), m_strPrevText));
    QLineEdit::focusOutEvent(e);
    KivSendCommand(this, EN_KILLFOCUS);
}

void CKivTimeCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    // Accepted without showing a menu, since QLineEdit's own would offer Paste.
    e->accept();
}
