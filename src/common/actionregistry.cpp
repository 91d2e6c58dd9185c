#include "common/actionregistry.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "common/commonlog.h"

ActionRegistry::ActionRegistry(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

QAction *ActionRegistry::add(const ActionSpec &spec, QAction *adopted)
{
    if (QAction *known = m_actions.value(spec.name)) {
        qCWarning(lcCommon, "the command %s is registered twice", qUtf8Printable(spec.name));
        return known;
    }
    QAction *action = adopted ? adopted : new QAction(this);
    action->setText(spec.text);
    // Without a glyph the action's own icon text is its words, as Qt derives it.
    action->setIconText(spec.glyph);
    action->setToolTip(spec.toolTip.isEmpty() ? accessibleName(action) : spec.toolTip);
    action->setCheckable(spec.checkable);
    action->setShortcut(spec.shortcut);
    // A key works where the action lies in the window: a menu of the form holds an adopted one.
    if (!adopted && !spec.shortcut.isEmpty() && m_window)
        m_window->addAction(action);
    m_actions.insert(spec.name, action);
    m_specs.insert(spec.name, spec);
    m_order << spec.name;
    return action;
}

QAction *ActionRegistry::action(const QString &name) const
{
    return m_actions.value(name);
}

QString ActionRegistry::nameOf(const QAction *action) const
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (it.value() == action)
            return it.key();
    }
    return QString();
}

QStringList ActionRegistry::names() const
{
    return m_order;
}

bool ActionRegistry::trigger(const QString &name)
{
    QAction *command = action(name);
    if (!command || (!command->isEnabled() && !m_specs.value(name).runsWhenDisabled))
        return false;
    command->trigger();
    return true;
}

void ActionRegistry::follow(QWidget *control, QAction *action) const
{
    const auto show = [control, action] { control->setAccessibleName(accessibleName(action)); };
    show();
    connect(action, &QAction::changed, control, show);
}

bool ActionRegistry::bind(QToolButton *button, const QString &name)
{
    QAction *command = action(name);
    if (!command) {
        qCWarning(lcCommon, "%s shows no command: there is none named %s",
                  qUtf8Printable(button->objectName()), qUtf8Printable(name));
        return false;
    }
    // The button takes the face, tool tip, checked and enabled state and triggers the action on a
    // click; whether it is shown is the action's too.
    button->setDefaultAction(command);
    follow(button, command);
    const auto shown = [button, command] { button->setVisible(command->isVisible()); };
    shown();
    connect(command, &QAction::changed, button, shown);
    // Checked by hand, the button sets the command's state with it.
    connect(button, &QAbstractButton::toggled, command, [command](bool on) {
        if (command->isCheckable() && command->isChecked() != on)
            command->setChecked(on);
    });
    return true;
}

bool ActionRegistry::bind(QAction *view, const QString &name)
{
    QAction *command = action(name);
    if (!command) {
        qCWarning(lcCommon, "%s shows no command: there is none named %s", qUtf8Printable(view->objectName()),
                  qUtf8Printable(name));
        return false;
    }
    const auto mirror = [view, command] {
        view->setText(command->text());
        view->setIconText(command->iconText());
        view->setToolTip(command->toolTip());
        view->setCheckable(command->isCheckable());
        view->setChecked(command->isChecked());
        // Enabled before visible: a hidden action reads as disabled, and must come back enabled.
        view->setEnabled(command->isEnabled());
        view->setVisible(command->isVisible());
    };
    mirror();
    connect(command, &QAction::changed, view, mirror);
    // Triggered from code, a disabled view runs the command as a disabled action runs its own
    // handlers; the menus and tool bars take no click on it. The view toggled itself already: the
    // command's state is what it shows.
    connect(view, &QAction::triggered, command, [command, mirror] {
        command->trigger();
        mirror();
    });
    const QList<QWidget *> holders = view->associatedWidgets();
    for (QWidget *holder : holders) {
        auto *bar = qobject_cast<QToolBar *>(holder);
        auto *button = bar ? qobject_cast<QToolButton *>(bar->widgetForAction(view)) : nullptr;
        if (!button)
            continue;
        if (!m_specs.value(name).glyph.isEmpty() && !m_glyphFont.family().isEmpty())
            button->setFont(m_glyphFont);
        follow(button, command);
    }
    return true;
}

QString ActionRegistry::accessibleName(const QAction *action)
{
    QString text = action->text();
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    QString words;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                words += text.at(++i);
            continue;
        }
        words += text.at(i);
    }
    words = words.trimmed();
    for (const QString &ellipsis : {QString(QChar(0x2026)), QStringLiteral("...")}) {
        if (words.endsWith(ellipsis)) {
            words.chop(ellipsis.size());
            break;
        }
    }
    return words.trimmed();
}
