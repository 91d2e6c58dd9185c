#include "shell/loventaapp.h"

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QSettings>
#include <QTranslator>
#include <QUiLoader>

#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "common/screenprovider.h"
#include "library/collectionbrowser.h"
#include "remote/udpserver.h"
#include "scenario/disk/scenariorecovery.h"
#include "shell/mainui.h"
#include "shell/remotecommands.h"
#include "shell/shelllog.h"
#include "store/collectionstore.h"
#include "store/settingskeys.h"

namespace {

// The window takes the screen's free area before it is maximised: where no window manager
// maximises it, the form's own size would leave part of it off a small screen.
void fitToScreen(QWidget *window, const QRect &available)
{
    if (!available.isValid())
        return;
    window->setMinimumSize(window->minimumSize().boundedTo(available.size()));
    window->setGeometry(available);
}

} // namespace

LoventaApp::LoventaApp(const MorphAnalyzer *analyser, const QString &applicationPath)
    : m_analyser(analyser)
    , m_context(std::make_unique<AppContext>())
    , m_settings(std::make_unique<QSettings>())
    , m_store(std::make_unique<CollectionStore>())
{
    m_context->application_path = applicationPath;
    m_context->remotePort = UdpServer::DefaultPort;
    // Tests and benchmarks choose their own port, 0 for any free one, and read from standard
    // error where it listens.
    m_announceRemotePort = qEnvironmentVariableIsSet("LOVENTA_REMOTE_PORT");
    if (m_announceRemotePort) {
        bool ok = false;
        const uint chosen = qEnvironmentVariable("LOVENTA_REMOTE_PORT").toUInt(&ok);
        if (ok && chosen <= 65535)
            m_context->remotePort = quint16(chosen);
        else
            qCWarning(lcShell, "LOVENTA_REMOTE_PORT is no port number; the remote control uses %u",
                      unsigned(m_context->remotePort));
    }
}

LoventaApp::~LoventaApp()
{
    if (m_ui)
        m_ui->recovery()->finish();
    // The remote control carries out commands through the controller, which refers to the
    // window's widgets: they go in that order.
    m_server.reset();
    m_ui.reset();
    m_window.reset();
}

void LoventaApp::applyStyleSheet(QStringList &missing)
{
    const QString path = m_context->dataFile(QStringLiteral("css/QTDark.css"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    else
        missing << path;
}

void LoventaApp::loadTranslation()
{
    m_translator = std::make_unique<QTranslator>();
    // The working directory first, then beside the program, then Qt's own translations.
    const bool loaded = m_translator->load(QStringLiteral("qtbase_ru")) ||
                        m_translator->load(QStringLiteral("qtbase_ru"), m_context->application_path) ||
                        m_translator->load(QStringLiteral("qtbase_ru"),
                                           QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    if (loaded)
        qApp->installTranslator(m_translator.get());
}

void LoventaApp::noteScreens()
{
    if (!m_context->screens) {
        m_screens = std::make_unique<SystemScreens>();
        m_context->screens = m_screens.get();
    }
}

QStringList LoventaApp::getDbPaths() const
{
    return ::getDbPaths(*m_settings, m_context->application_path, m_context->sharedCollections);
}

std::optional<int> LoventaApp::start(const QStringList &arguments)
{
    QStringList missing;
    applyStyleSheet(missing);
    loadTranslation();
    QStringList missingFonts;
    if (!m_context->fonts.load(m_context->application_path, &missingFonts))
        missing << missingFonts;
    noteScreens();
    // Without its icon the window still works, but a technician should hear of it.
    const QString iconPath = resource_path(QStringLiteral("loventa.ico"));
    if (!QFileInfo::exists(iconPath))
        qCWarning(lcShell, "cannot read the window icon %s", qUtf8Printable(iconPath));

    const QString formPath = m_context->dataFile(QStringLiteral("MediaEditorMain4.ui"));
    QFile form(formPath);
    QUiLoader loader;
    QWidget *loaded = form.open(QIODevice::ReadOnly) ? loader.load(&form) : nullptr;
    m_window.reset(qobject_cast<QMainWindow *>(loaded));
    if (!m_window) {
        delete loaded;
        qCWarning(lcShell, "cannot load the main window form %s", qUtf8Printable(formPath));
        MessageSeam::show(nullptr, {QMessageBox::Critical, QString::fromUtf8("Внимание!"),
                                    QString::fromUtf8("Не удалось загрузить окно программы из файла\n") +
                                        QDir::toNativeSeparators(formPath) +
                                        QString::fromUtf8("\n\nПереустановите программу."),
                                    QMessageBox::Ok});
        return 1;
    }
    QStringList absent;
    const FormWidgets widgets = FormWidgets::resolve(m_window.get(), &absent);
    if (!absent.isEmpty()) {
        MessageSeam::show(
            nullptr, {QMessageBox::Critical, QString::fromUtf8("Внимание!"),
                      QString::fromUtf8("В файле окна программы\n") + QDir::toNativeSeparators(formPath) +
                          QString::fromUtf8("\nнет нужных элементов:\n") + absent.join(QLatin1Char('\n')) +
                          QString::fromUtf8("\n\nПереустановите программу."),
                      QMessageBox::Ok});
        return 1;
    }
    if (!missing.isEmpty()) {
        for (const QString &path : qAsConst(missing))
            qCWarning(lcShell, "cannot read %s", qUtf8Printable(path));
        MessageSeam::show(nullptr, {QMessageBox::Warning, QString::fromUtf8("Внимание!"),
                                    QString::fromUtf8("Не найдены файлы оформления программы:\n") +
                                        missing.join(QLatin1Char('\n')) +
                                        QString::fromUtf8("\n\nПрограмма будет выглядеть иначе. "
                                                          "Переустановите её, чтобы это исправить."),
                                    QMessageBox::Ok});
    }

    m_ui = std::make_unique<MainUi>(*m_context, *m_store, m_analyser, m_settings.get(), m_window.get());
    m_ui->setupUi(m_window.get(), widgets);
    fitToScreen(m_window.get(), m_context->screens->availableGeometry());
    m_window->setWindowState(Qt::WindowMaximized);
    m_window->show();
    const QStringList paths = getDbPaths();
    m_ui->DefaultDocs();
    m_ui->readSettings();
    if (!m_ui->load(paths))
        return 0;
    // The collections are known by now, so the slots of a copy find theirs; a scenario named on
    // the command line opens after the question.
    m_ui->offerRecovery();
    handleCommandLine(arguments);
    // The collection start-up opens fills the lists in the background; the remote control starts
    // once it is in, so that its first command finds the collection open, as a start-up that
    // waited for the opening would have.
    CollectionBrowser *browser = m_ui->collections();
    if (browser->isLoading()) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(browser, &CollectionBrowser::loaded, browser, [this, once] {
            QObject::disconnect(*once);
            startRemoteControl();
        });
    } else {
        startRemoteControl();
    }
    return std::nullopt;
}

void LoventaApp::handleCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    const QString first = arguments.first();
    if (QFileInfo::exists(first)) {
        m_ui->openWithFile(first);
        return;
    }
    if (m_context->ProdDict.contains(first))
        m_ui->loadProductByUIN(first);
}

void LoventaApp::startRemoteControl()
{
    const quint16 port = m_context->remotePort;
    m_server = std::make_unique<UdpServer>(
        port, [this](const QString &command) { return execRemoteCommand(*m_ui, command); });
    if (!m_server->isListening()) {
        qCWarning(lcShell, "the remote control is off, 127.0.0.1 port %u cannot be bound: %s", unsigned(port),
                  qUtf8Printable(m_server->errorString()));
        m_server.reset();
        return;
    }
    if (m_announceRemotePort)
        qCInfo(lcShell, "the remote control listens on 127.0.0.1 port %u", unsigned(m_server->port()));
}

int LoventaApp::exec()
{
    QObject::connect(m_ui.get(), &MainUi::quitRequested, qApp, [] { QCoreApplication::exit(0); });
    const int code = QApplication::exec();
    m_ui->recovery()->finish();
    // Commands that arrive from now on are not carried out; the replies already made go out.
    if (m_server)
        m_server->stop();
    return code;
}
