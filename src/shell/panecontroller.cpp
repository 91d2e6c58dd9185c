#include "shell/panecontroller.h"

#include <QAbstractButton>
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

#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "shell/mailprogramquery.h"
#include "shell/panetitlebar.h"
#include "shell/shelllog.h"
#include "store/settingskeys.h"

PaneController::PaneController(QMainWindow *form, const WindowForm &widgets, QAbstractButton *controlsToggle,
                               const QString &appDir, QSettings *settings, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_appDir(appDir)
    , m_settings(settings)
    , m_media(widgets.mediaDock)
    , m_player(widgets.playerDock)
    , m_scens(widgets.scenarioDock)
    , m_help(widgets.helpDock)
    , m_themeActions{widgets.theme[0], widgets.theme[1]}
    , m_mediaAction(widgets.showMedia)
    , m_scensAction(widgets.showScenario)
    , m_playerAction(widgets.showPlayer)
    , m_controlsToggle(controlsToggle)
    , m_mailProgram(askDesktopForMailProgram)
{
    fitPanes();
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
        if (!pane.dock)
            continue;
        const auto handler = pane.handler;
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
        const bool visible = !place.dock->isHidden();
        place.dock->setFloating(false);
        m_form->removeDockWidget(place.dock);
        m_form->addDockWidget(place.area, place.dock, Qt::Vertical);
        place.dock->setVisible(visible);
    }
    // The library gets its own width instead of half the window.
    if (m_media)
        m_form->resizeDocks({m_media}, {750}, Qt::Horizontal);
}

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
    for (QAction *action : m_themeActions) {
        if (action)
            action->setChecked(light);
    }
    store(SettingsKey::theam, light);
    return true;
}

void PaneController::showhideMedia(bool visible)
{
    if (m_media)
        m_media->setVisible(visible);
    if (m_mediaAction)
        m_mediaAction->setChecked(visible);
    store(SettingsKey::showhideMedia, visible);
}

void PaneController::showhidePlayer(bool visible)
{
    if (m_player)
        m_player->setVisible(visible);
    if (m_playerAction)
        m_playerAction->setChecked(visible);
    setControlsToggle(visible);
    store(SettingsKey::showhidePlayer, visible);
}

void PaneController::showhideScens(bool visible)
{
    if (m_scens)
        m_scens->setVisible(visible);
    if (m_scensAction)
        m_scensAction->setChecked(visible);
    setControlsToggle(visible);
    store(SettingsKey::showhideScens, visible);
}

void PaneController::setControlsToggle(bool on)
{
    if (m_controlsToggle) {
        m_controlsToggle->setChecked(on);
        m_controlsToggle->setEnabled(on);
    }
    // With the toggle disabled the panels could never come back, so they are shown.
    if (!on)
        emit playerControlsRequested(true);
}

void PaneController::store(QLatin1String key, bool value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

QString PaneController::supportAddress() const
{
    // The publisher's mailbox is part of the installation, kept beside the program.
    QSettings installation(m_appDir + QStringLiteral("/loventa.ini"), QSettings::IniFormat);
    return installation.value(QStringLiteral("support/email")).toString().trimmed();
}

void PaneController::supportView()
{
    const QString address = supportAddress();
    if (address.isEmpty()) {
        qCWarning(lcShell, "no support address is configured in %s/loventa.ini", qUtf8Printable(m_appDir));
        return;
    }
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    const QString subject = QString::fromUtf8("Вопрос по ") + m_form->windowTitle();
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    m_mailProgram(this, [this, url, address, subject](bool found) {
        if (found && QDesktopServices::openUrl(url))
            return;
        qCWarning(lcShell, "no mail program takes %s", qUtf8Printable(url.toString()));
        showSupportAddress(address, subject);
    });
}

void PaneController::showSupportAddress(const QString &address, const QString &subject)
{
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
    MessageSeam::ask(m_form, request, [address](QMessageBox::StandardButton button) {
        if (button == QMessageBox::Yes)
            QGuiApplication::clipboard()->setText(address);
    });
}
