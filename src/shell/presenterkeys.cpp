#include "shell/presenterkeys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>

#include "common/formwidgets.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/playerscreens.h"
#include "shell/mainui.h"
#include "shell/remotecommands.h"

PresenterKeys::PresenterKeys(MainUi &ui, QObject *parent)
    : QObject(parent)
    , m_ui(ui)
{
}

const char *PresenterKeys::actionFor(int key, Qt::KeyboardModifiers modifiers, bool onStage)
{
    // A clicker sends bare keys; with Ctrl or Alt a key means something else.
    const Qt::KeyboardModifiers extra = modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (extra != Qt::NoModifier)
        return nullptr;
    const bool shifted = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_PageDown:
        return shifted ? nullptr : "next";
    case Qt::Key_PageUp:
        return shifted ? nullptr : "prev";
    case Qt::Key_Right:
    case Qt::Key_Space:
        return onStage && !shifted ? "next" : nullptr;
    case Qt::Key_Left:
    case Qt::Key_Backspace:
        return onStage && !shifted ? "prev" : nullptr;
    case Qt::Key_B:
        return "black";
    case Qt::Key_Period:
        return shifted ? nullptr : "black";
    default:
        return nullptr;
    }
}

bool PresenterKeys::takesText(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return !edit->isReadOnly();
    // A list takes text only in the editor it opens over an item, which is a field of its own.
    if (qobject_cast<const QAbstractItemView *>(widget))
        return false;
    return widget->testAttribute(Qt::WA_InputMethodEnabled);
}

bool PresenterKeys::inWindow(const QWidget *widget) const
{
    // The main window and its floating panes; a dialog or a message box keeps its keys.
    const QWidget *window = widget->window();
    if (window == m_ui.mainWindow())
        return true;
    return qobject_cast<const QDockWidget *>(window) && window->parentWidget() == m_ui.mainWindow();
}

bool PresenterKeys::onStage(const QWidget *widget) const
{
    PlayerController *player = m_ui.player();
    if (player->screens()->isPlayerFullScreen())
        return true;
    const QStackedWidget *stage = player->pages()->stack();
    if (stage && (widget == stage || stage->isAncestorOf(widget)))
        return true;
    return widget == m_ui.form().window.playerDock;
}

bool PresenterKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !inWindow(widget) || takesText(widget))
        return false;
    // A key a field leaves unused travels on to the widgets around it; it is still the field's.
    if (const QWidget *focus = QApplication::focusWidget(); focus && takesText(focus))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const char *action = actionFor(key->key(), key->modifiers(), onStage(widget));
    if (!action)
        return false;
    // Claimed before any shortcut of the window can take it (Space plays on some pages).
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!key->isAutoRepeat())
        runAction(m_ui, QLatin1String(action));
    return true;
}
