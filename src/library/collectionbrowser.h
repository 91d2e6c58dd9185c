#pragma once

#include <functional>

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QStringList>

class CollectionReader;
class CollectionStore;
class LibraryPane;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QSettings;
class QStandardItemModel;
struct AppContext;
struct LibraryForm;

// Finds the installed collections at start-up, lists them with their series, and opens one
// into the library sections.
//
// Opening reads the collection's rows on another thread (CollectionReader) and puts its items
// into the lists in whole batches on the GUI thread, so nothing the presenter does while a large
// collection opens can meet a list half-way through an insertion or a read. A second opening
// supersedes the first: its lists are emptied at once and nothing of the first arrives after.
class CollectionBrowser : public QObject
{
    Q_OBJECT
public:
    // runFilter re-applies the library search; it runs after every database discovery adds.
    CollectionBrowser(AppContext &context, CollectionStore &store, LibraryPane *library,
                      const LibraryForm &widgets, QMainWindow *form, QSettings *settings,
                      std::function<void()> runFilter);
    ~CollectionBrowser() override;

    // Lists the collections at paths, registers them in the settings and opens the only one or
    // shows the series. Returns false when none was found; the user has then been told.
    bool load(const QStringList &paths);
    // Starts opening the collection at index of the collection list; loaded() follows.
    void loadProduct(const QModelIndex &index);
    void loadProductByUIN(const QString &uin);
    // Lists the HTML materials of folder ("mediahtml" beside the program when empty).
    void loadHTML(const QString &folder);

    bool isLoading() const;
    // The collection open in the library, by its collectionKey (also while it is still filling
    // the lists); empty before the first one is opened. Nothing else keeps it: the about window
    // and the tests ask here.
    QString openCollection() const { return m_openUrl; }
    // The presenter searched. While the lists still fill, the search runs again over the whole
    // collection once it has arrived, so the rows that came later obey it too.
    void searchRan();

    // Called after every batch of items added to the video and title lists while a collection
    // opens.
    std::function<void()> videoAdded;
    std::function<void()> titleAdded;

signals:
    // The collection at productUrl is in the lists, with its heading and title.
    void loaded(const QString &productUrl);

private:
    void registerCollections();
    void finishLoading(const QString &productUrl);

    AppContext &m_context;
    CollectionStore &m_store;
    LibraryPane *m_library;
    QLabel *m_heading;
    QMenu *m_menu;
    QAction *m_info;
    QMainWindow *m_form;
    QSettings *m_settings;
    std::function<void()> m_runFilter;
    CollectionReader *m_reader;
    QString m_openUrl;
    QString m_openName;
    bool m_searchedWhileLoading = false;
};
