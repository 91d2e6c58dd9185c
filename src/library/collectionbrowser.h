#pragma once

#include <functional>

#include <QModelIndex>
#include <QString>
#include <QStringList>

class CollectionStore;
class LibraryPane;
class QMainWindow;
class QSettings;
class QStandardItemModel;
struct AppContext;

// Finds the installed collections at start-up, lists them with their series, and opens one
// into the library sections.
class CollectionBrowser
{
public:
    // runFilter re-applies the library search; it runs after every database discovery adds.
    CollectionBrowser(AppContext &context, CollectionStore &store, LibraryPane *library, QMainWindow *form,
                      QSettings *settings, std::function<void()> runFilter);

    // Lists the collections at paths, registers them in the settings and opens the only one or
    // shows the series. Returns false when none was found; the user has then been told.
    bool load(const QStringList &paths);
    void loadProduct(const QModelIndex &index);
    void loadProductByUIN(const QString &uin);
    // Lists the HTML materials of folder ("mediahtml" beside the program when empty).
    void loadHTML(const QString &folder);

    bool isLoading() const { return m_loading; }
    // Database path of the collection open in the library; empty before the first one is opened.
    QString openCollection() const { return m_openUrl; }

    // Called once per row added to the video and title lists while a collection opens.
    std::function<void()> videoAdded;
    std::function<void()> titleAdded;

private:
    void registerCollections();

    AppContext &m_context;
    CollectionStore &m_store;
    LibraryPane *m_library;
    QMainWindow *m_form;
    QSettings *m_settings;
    std::function<void()> m_runFilter;
    bool m_loading = false;
    QString m_openUrl;
};
