#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class CollectionStore;
class MainUi;
class MorphAnalyzer;
class QMainWindow;
class QSettings;
class QTranslator;
class ScreenProvider;
class UdpServer;
struct AppContext;

// Start-up and shutdown around the event loop. The application object, its identity and the
// analyser exist before this is made.
class LoventaApp
{
public:
    LoventaApp(const MorphAnalyzer *analyser, const QString &applicationPath);
    ~LoventaApp();

    // Everything from the style sheet to the command line. Returns an exit code when start-up
    // ends the program early (no collection installed, the form missing). A collection opened
    // here is still arriving when start returns; the remote control starts when it is in.
    std::optional<int> start(const QStringList &arguments);
    // Runs the event loop, then settles the recovery copy and stops the remote control; returns
    // the loop's exit code.
    int exec();

    MainUi *ui() const { return m_ui.get(); }
    QMainWindow *mainWindow() const { return m_window.get(); }
    AppContext &context() const { return *m_context; }
    QSettings &settings() const { return *m_settings; }
    // The remote control, or null when it could not bind its port or start-up ended early.
    UdpServer *remoteServer() const { return m_server.get(); }
    CollectionStore &store() const { return *m_store; }

    // Collection databases: the registered ones and those installed for every user, else "dbs/*.db"
    // in the data folder.
    QStringList getDbPaths() const;

private:
    void applyStyleSheet(QStringList &missing);
    void loadTranslation();
    void noteScreens();
    void handleCommandLine(const QStringList &arguments);
    void startRemoteControl();

    const MorphAnalyzer *m_analyser;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<CollectionStore> m_store;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<ScreenProvider> m_screens;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<MainUi> m_ui;
    std::unique_ptr<UdpServer> m_server;
    bool m_announceRemotePort = false;
};
