#pragma once

#include <QObject>

class MainUi;
class QWidget;

// The keys a presenter's clicker sends, window-wide and with the player full screen: PageDown and
// PageUp step the lesson; Right and Space, Left and Backspace do the same while the stage has
// the keyboard or fills a screen; "B" and "." black the stage and bring it back. They go through
// the window's one table of actions, and never while a field takes typed text. Held keys do not
// repeat a step.
class PresenterKeys : public QObject
{
    Q_OBJECT
public:
    explicit PresenterKeys(MainUi &ui, QObject *parent = nullptr);

    // The action a key asks for, or none; onStage: the stage has the keyboard or fills a screen.
    static const char *actionFor(int key, Qt::KeyboardModifiers modifiers, bool onStage);
    // A widget that takes typed text keeps every key.
    static bool takesText(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inWindow(const QWidget *widget) const;
    bool onStage(const QWidget *widget) const;

    MainUi &m_ui;
};
