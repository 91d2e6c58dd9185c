#pragma once

#include <QFont>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QToolButton;
class QWidget;

// What a command is: its name ("scenario.open"), the words menus and screen readers use, the
// glyph its buttons and tool bars show in the icon font, the description its tool tip gives, and
// its key.
struct ActionSpec
{
    QString name;
    QString text;
    QString glyph;
    QString toolTip;
    QKeySequence shortcut;
    bool checkable = false;
    // Asked for by name (a key, the remote control) while its action is disabled: most commands do
    // nothing then, as their buttons do; a few still run, their disabled buttons only telling the
    // teacher that a click has nothing to act on (no slot after the last one, a medium that failed).
    bool runsWhenDisabled = false;
};

// Every command of the window is one named QAction here. Menus, tool bars and buttons show it as
// views: a view takes its text, glyph, tool tip, checked, enabled and visible state from the
// action and triggers it, so two controls for one command never need keeping in step by hand. The
// presenter's keys and the remote control trigger a command by its name.
class ActionRegistry : public QObject
{
    Q_OBJECT
public:
    // window holds the keys of the actions that no menu holds.
    explicit ActionRegistry(QWidget *window = nullptr, QObject *parent = nullptr);

    // Makes the command's action, or takes adopted (an action of the form, which keeps its object
    // name and owner) as it. A name given twice keeps its first action and says so.
    QAction *add(const ActionSpec &spec, QAction *adopted = nullptr);
    // The command's action; null for a name that is none.
    QAction *action(const QString &name) const;
    // The command an action is, or an empty name.
    QString nameOf(const QAction *action) const;
    QStringList names() const;

    // Carries the command out as its button would: a checkable one toggles, a disabled one does
    // nothing unless it runs when disabled. False for a name that is none or a command that did
    // not run.
    bool trigger(const QString &name);

    // Makes button a view of the command: its face, tool tip, checked, enabled and visible state
    // follow the action, and a click triggers it. False for a name that is none.
    bool bind(QToolButton *button, const QString &name);
    // The same for a second action of the form (the tool bar's beside the menu's): it shows the
    // command's state, and triggering it triggers the command, as QAction::trigger does whether
    // enabled or not. A tool bar's button for it shows the glyph in the glyph font.
    bool bind(QAction *view, const QString &name);
    // The font tool bar buttons draw glyphs in; the form's own buttons keep theirs.
    void setGlyphFont(const QFont &font) { m_glyphFont = font; }

    // The words a screen reader says for a control showing action: its text without the
    // mnemonic mark, the key after a tab, or the ellipsis that promises a dialog.
    static QString accessibleName(const QAction *action);

private:
    void follow(QWidget *control, QAction *action) const;

    QWidget *m_window;
    QHash<QString, QAction *> m_actions;
    QHash<QString, ActionSpec> m_specs;
    QStringList m_order;
    QFont m_glyphFont;
};
