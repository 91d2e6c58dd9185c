/*
 * Builds the View and Help commands for the window's panes and keeps each pane, its menu tick and
 * its stored setting in step. The constructor registers the commands, then gives each dock a
 * custom title bar and follows the dock's own toggle action. Every show/hide path ends in the same
 * handler: the pane's title bar close button, its View menu item and the window's own pane menu.
 * Each handler sets the dock's visibility, ticks the action and writes the setting at once. The
 * theme handler loads a style sheet from the program's folder. The support command opens a mailto
 * link, or shows the address in a box when no mail program takes it.
 */
#include "shell/panecontroller.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#include "common/actionregistry.h"
#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "shell/mailprogramquery.h"
#include "shell/panetitlebar.h"
#include "shell/shelllog.h"
#include "store/settingskeys.h"

// addCommands must run before fitPanes: the title bar and toggle-action connections call the
// handlers, which dereference the actions addCommands creates.
PaneController::PaneController(QMainWindow *form, const WindowForm &widgets, ActionRegistry &actions,
                               const QString &appDir, QSettings *settings, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_actions(actions)
    , m_appDir(appDir)
    , m_settings(settings)
    , m_media(widgets.mediaDock)
    , m_player(widgets.playerDock)
    , m_scens(widgets.scenarioDock)
    , m_help(widgets.helpDock)
    , m_mailProgram(askDesktopForMailProgram)
{
    addCommands(widgets);
    fitPanes();
}

void PaneController::addCommands(const WindowForm &widgets)
{
    // A key of "" gives an empty QKeySequence, so the support command gets no shortcut.
    const auto spec = [](const char *name, const char *text, const char *toolTip, const char *key,
                         bool checkable = false) {
        ActionSpec made;
        made.name = QLatin1String(name);
        made.text = QString::fromUtf8(text);
        made.toolTip = QString::fromUtf8(toolTip);
        made.shortcut = QKeySequence(QLatin1String(key));
        made.checkable = checkable;
        return made;
    };
    // Each pane's item of the View menu takes the state the pane is to have.
    m_mediaAction =
        m_actions.add(spec("view.library", "Библиотека", "Показать или скрыть библиотеку", "Ctrl+1", true),
                      widgets.showMedia);
    m_playerAction = m_actions.add(spec("view.player", "Плеер", "Показать или скрыть плеер", "Ctrl+2", true),
                                   widgets.showPlayer);
    m_scensAction =
        m_actions.add(spec("view.scenario", "Сценарий", "Показать или скрыть сценарий", "Ctrl+3", true),
                      widgets.showScenario);
    connect(m_mediaAction, &QAction::triggered, this, &PaneController::showhideMedia);
    connect(m_playerAction, &QAction::triggered, this, &PaneController::showhidePlayer);
    connect(m_scensAction, &QAction::triggered, this, &PaneController::showhideScens);
    connect(m_actions.add(spec("view.defaultDocs", "Расставить панели по умолчанию",
                               "Расставить панели по умолчанию", "Ctrl+0"),
                          widgets.defaultDocs),
            &QAction::triggered, this, &PaneController::DefaultDocs);
    ActionSpec theme = spec("view.lightTheme", "Светлая тема", "Светлая или тёмная тема", "Ctrl+L", true);
    theme.glyph = QString(QChar(0xF50E));
    m_themeAction = m_actions.add(theme, widgets.theme[0]);
    // The second theme control is bound to the same action by name, so both fire one handler and
    // show one check state.
    m_actions.bind(widgets.theme[1], theme.name);
    connect(m_themeAction, &QAction::triggered, this, &PaneController::themLD);
    connect(m_actions.add(spec("help.support", "Написать в поддержку…", "Написать письмо в поддержку", ""),
                          widgets.support),
            &QAction::triggered, this, &PaneController::supportView);
}

void PaneController::fitPanes()
{
    const struct
    {
        QDockWidget *dock;
        void (PaneController::*handler)(bool);
    } panes[] = {{m_media, &PaneController::showhideMedia},
                 {m_player, &PaneController::showhidePlayer},
                 {m_scens, &PaneController::showhideScens}};
    for (const auto &pane : panes) {
        // A missing dock gets no title bar and no connection, but its handler still ticks the menu
        // item and stores the choice.
        if (!pane.dock)
            continue;
        const auto handler = pane.handler;
        // The title bar's close button calls the handler with false, so closing a pane is stored
        // like hiding it from the menu.
        pane.dock->setTitleBarWidget(
            new PaneTitleBar(pane.dock, [this, handler] { (this->*handler)(false); }));
        // The window's own menu of panes shows and hides them too; it must remember the choice and
        // keep the View menu's ticks right, as the handlers do.
        connect(pane.dock->toggleViewAction(), &QAction::triggered, this,
                [this, handler](bool visible) { (this->*handler)(visible); });
    }
    // The help pane has nothing to show yet, and the window's menu of panes would offer it.
    m_help->toggleViewAction()->setVisible(false);
    m_help->toggleViewAction()->setEnabled(false);
}

void PaneController::DefaultDocs()
{
    const struct
    {
        QDockWidget *dock;
        Qt::DockWidgetArea area;
    } places[] = {{m_media, Qt::RightDockWidgetArea},
                  {m_player, Qt::LeftDockWidgetArea},
                  {m_scens, Qt::LeftDockWidgetArea}};
    if (m_media)
        m_media->setBaseSize(750, 750);
    // Taking every pane out first lets the left area stack them anew, player above scenario,
    // wherever the presenter had moved or floated them.
    for (const auto &place : places) {
        if (!place.dock)
            continue;
        // removeDockWidget hides the dock, so its visibility is read first and restored after it
        // is added back.
        const bool visible = !place.dock->isHidden();
        place.dock->setFloating(false);
        m_form->removeDockWidget(place.dock);
        // Docks added to one area with Qt::Vertical stack in the order of places, so the player
        // ends up above the scenario.
        m_form->addDockWidget(place.area, place.dock, Qt::Vertical);
        place.dock->setVisible(visible);
    }
    // The library gets its own width instead of half the window.
    if (m_media)
        m_form->resizeDocks({m_media}, {750}, Qt::Horizontal);
}

// An unreadable file logs a warning and returns false, leaving the style sheet, the check and the
// stored theme as they were. For example, light=true reads appDir + "/css/QTLight.css".
bool PaneController::themLD(bool light)
{
    const QString path =
        m_appDir + (light ? QStringLiteral("/css/QTLight.css") : QStringLiteral("/css/QTDark.css"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcShell, "cannot read the style sheet %s", qUtf8Printable(path));
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    m_light = light;
    // setChecked does not emit triggered, so this call does not run themLD again.
    m_themeAction->setChecked(light);
    store(SettingsKey::theam, light);
    return true;
}

void PaneController::showhideMedia(bool visible)
{
    if (m_media)
        m_media->setVisible(visible);
    // The tick is set here because the handler is also reached from the title bar and the dock's
    // own menu, not only from this action.
    m_mediaAction->setChecked(visible);
    store(SettingsKey::showhideMedia, visible);
}

void PaneController::showhidePlayer(bool visible)
{
    if (m_player)
        m_player->setVisible(visible);
    m_playerAction->setChecked(visible);
    // Both the player and the scenario pane drive the same controls toggle, so whichever was shown
    // or hidden last decides its state.
    setControlsToggle(visible);
    store(SettingsKey::showhidePlayer, visible);
}

void PaneController::showhideScens(bool visible)
{
    if (m_scens)
        m_scens->setVisible(visible);
    m_scensAction->setChecked(visible);
    setControlsToggle(visible);
    store(SettingsKey::showhideScens, visible);
}

void PaneController::setControlsToggle(bool on)
{
    // If no "player.controls" command is registered, only the signal below is emitted.
    if (QAction *toggle = m_actions.action(QStringLiteral("player.controls"))) {
        toggle->setChecked(on);
        toggle->setEnabled(on);
    }
    // With the toggle disabled the panels could never come back, so they are shown.
    if (!on)
        emit playerControlsRequested(true);
}

void PaneController::store(QLatin1String key, bool value)
{
    // sync writes the setting to storage at once, not only when QSettings is destroyed.
    m_settings->setValue(key, value);
    m_settings->sync();
}

QString PaneController::supportAddress() const
{
    // The publisher's mailbox is part of the installation, kept beside the program.
    QSettings installation(m_appDir + QStringLiteral("/loventa.ini"), QSettings::IniFormat);
    // A missing key yields an empty string, and trimming turns an address of blanks into one too.
    return installation.value(QStringLiteral("support/email")).toString().trimmed();
}

void PaneController::supportView()
{
    const QString address = supportAddress();
    // With no address, nothing is shown to the user; only the log records it.
    if (address.isEmpty()) {
        qCWarning(lcShell, "no support address is configured in %s/loventa.ini", qUtf8Printable(m_appDir));
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    // The subject is the fixed prefix followed by the current window title.
    const QString subject = QString::fromUtf8("Вопрос по ") + m_form->windowTitle();
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    // The mail-program check answers through the callback, so the link is opened only afterwards.
    // A failed check or a failed openUrl both fall back to the box.
    m_mailProgram(this, [this, url, address, subject](bool found) {
        if (found && QDesktopServices::openUrl(url))
            return;
        qCWarning(lcShell, "no mail program takes %s", qUtf8Printable(url.toString()));
        showSupportAddress(address, subject);
    });
}

void PaneController::showSupportAddress(const QString &address, const QString &subject)
{
    // The Yes button is relabelled as the copy button and is the default, and Close just dismisses
    // the box.
    const MessageRequest request{
        QMessageBox::Information,
        QString::fromUtf8("Внимание!"),
        QString::fromUtf8("Почтовая программа не открылась.\n\nНапишите в поддержку по адресу\n") + address +
            QString::fromUtf8("\n\nТема письма: ") + subject,
        QMessageBox::Yes | QMessageBox::Close,
        QMessageBox::Yes,
        {},
        false,
        {{QMessageBox::Yes, QString::fromUtf8("Скопировать адрес")},
         {QMessageBox::Close, QString::fromUtf8("Закрыть")}},
        true};
    // The answer arrives through the callback, and only Yes puts the address on the clipboard.
    MessageSeam::ask(m_form, request, [address](QMessageBox::StandardButton button) {
        if (button == QMessageBox::Yes)
            QGuiApplication::clipboard()->setText(address);
    });
}
