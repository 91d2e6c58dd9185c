/*
 * Fills the library pane from collection databases. load reads each path's product row into the
 * collections and series lists and into ProdDict, then registers their paths in settings.
 * loadProduct clears the content lists and starts the CollectionReader on one collection. The
 * reader's batches arrive through the callback built in the constructor and are sorted into
 * sections by kind, and its finished signal reaches finishLoading, which restores the heading,
 * title and section buttons. m_searchedWhileLoading carries a search made during reading over to
 * finishLoading, which then reruns the filter over the full lists.
 */
#include "library/collectionbrowser.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>

#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "library/collectionheading.h"
#include "library/librarylog.h"
#include "library/librarypane.h"
#include "store/collectionkey.h"
#include "store/collectionreader.h"
#include "store/collectionstore.h"
#include "store/htmlmaterial.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"
#include "store/rowloaders.h"
#include "store/settingskeys.h"

namespace {

// Only failed statuses are logged; successes pass silently.
void report(const StoreStatus &status)
{
    if (!status.ok())
        qCWarning(lcLibrary, "%s", qUtf8Printable(status.message));
}

// The content sections, in the order a collection fills them.
const int contentSections[] = {Section::Video,  Section::Images,    Section::Audio,
                               Section::Titles, Section::Questions, Section::Films};

// Kinds outside the six content sections give -1, which the reader callback treats as having
// nowhere to put the items.
int sectionOfKind(int kind)
{
    switch (kind) {
    case Kind::VideoFragment:
        return Section::Video;
    case Kind::AudioFragment:
        return Section::Audio;
    case Kind::Image:
        return Section::Images;
    case Kind::Title:
        return Section::Titles;
    case Kind::Question:
        return Section::Questions;
    case Kind::Film:
        return Section::Films;
    default:
        return -1;
    }
}

// The new item goes to the series model, which owns it after appendRow.
QStandardItem *seriesItem(const QString &series)
{
    auto *item = new QStandardItem;
    if (series.isEmpty()) {
        // Collections without a series (NULL or an empty text alike) are grouped under a name a
        // teacher can read; the item keeps the empty series text the filter compares with.
        item->setText(QString::fromUtf8("Без серии"));
        item->setData(QString(), Role::Series);
    } else {
        item->setText(series);
    }
    item->setData(Kind::Series, Role::MType);
    item->setEditable(false);
    return item;
}

} // namespace

CollectionBrowser::CollectionBrowser(AppContext &context, CollectionStore &store, LibraryPane *library,
                                     const LibraryForm &widgets, QMainWindow *form, QSettings *settings,
                                     std::function<void()> runFilter)
    : m_context(context)
    , m_store(store)
    , m_library(library)
    , m_heading(widgets.collectionTitle)
    , m_menu(widgets.collectionMenu)
    , m_info(widgets.info)
    , m_form(form)
    , m_settings(settings)
    , m_runFilter(std::move(runFilter))
{
    // Runs for each batch. Non-empty batches are appended and fire the video or title hook. The
    // last batch also reports its status and shows the section's button only if the section has
    // rows. The section on view is refreshed every time.
    m_reader = new CollectionReader(
        [this](const CollectionReader::Batch &batch) {
            const int section = sectionOfKind(batch.kind);
            if (section < 0) {
                // Items that no section takes are deleted here so they are not leaked.
                qDeleteAll(batch.items);
                return;
            }
            QStandardItemModel *model = m_library->model(section);
            if (!batch.items.isEmpty()) {
                addItems(model, batch.items);
                if (section == Section::Video && videoAdded)
                    videoAdded();
                if (section == Section::Titles && titleAdded)
                    titleAdded();
            }
            if (batch.last) {
                report(batch.status);
                m_library->button(section)->setVisible(model->rowCount() > 0);
            }
            if (m_library->getCurMediaIdx() == section)
                m_library->chngmedia(section);
        },
        this);
    connect(m_reader, &CollectionReader::finished, this, &CollectionBrowser::finishLoading);
}

CollectionBrowser::~CollectionBrowser() = default;

bool CollectionBrowser::isLoading() const
{
    return m_reader->isReading();
}

// Only a search made during reading is remembered, since finishLoading has to rerun it over the
// complete lists.
void CollectionBrowser::searchRan()
{
    if (isLoading())
        m_searchedWhileLoading = true;
}

bool CollectionBrowser::load(const QStringList &paths)
{
    for (int section : {Section::Collections, Section::Video, Section::Images, Section::Films,
                        Section::Titles, Section::Audio, Section::Questions})
        m_library->model(section)->clear();
    QStandardItemModel *collections = m_library->model(Section::Collections);
    QStandardItemModel *seriesModel = m_library->model(Section::Series);
    // Each distinct series text gets one row; collections with the series "A", "A" and none give
    // two rows.
    QSet<QString> seenSeries;

    for (const QString &path : paths) {
        // Paths that are empty or not an existing regular file are skipped silently.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        const QString key = collectionKey(path);
        const StoreResult<ProductRow> product = loadProducts(m_store.db(key), collections, key);
        if (!product.ok()) {
            report(product.status);
            continue;
        }
        const ProductRow &row = product.value;
        if (!seenSeries.contains(row.Series)) {
            seenSeries.insert(row.Series);
            seriesModel->appendRow(seriesItem(row.Series));
        }
        m_context.ProdDict.insert(row.Uin, qMakePair(row.Name, key));
        // The filter reruns after each added collection, so the list stays filtered while it
        // grows.
        m_runFilter();
    }

    // When nothing could be read, the user is told, and load reports failure without touching
    // settings.
    if (m_context.ProdDict.isEmpty()) {
        MessageSeam::show(m_form,
                          {QMessageBox::Critical, QString::fromUtf8("Внимание!"),
                           QString::fromUtf8("Нет установленных пособий или их расположение не доступно.\n\n"
                                             "Если пособия установленны, то переустановите их."),
                           QMessageBox::Ok});
        return false;
    }
    // With one collection there is nothing to pick, so the series and collection buttons go and it
    // opens straight into the Video section.
    if (m_context.ProdDict.size() == 1) {
        m_library->button(Section::Series)->hide();
        m_library->button(Section::Collections)->hide();
        loadProduct(collections->index(0, 0));
        m_library->chngmedia(Section::Video);
    } else {
        m_library->chngmedia(Section::Series);
    }
    registerCollections();
    return true;
}

void CollectionBrowser::registerCollections()
{
    // The whole prpath group is removed before writing, so paths of collections no longer found
    // drop out of the settings.
    m_settings->sync();
    m_settings->remove(SettingsKey::prpathGroup);
    m_settings->sync();
    for (auto it = m_context.ProdDict.cbegin(); it != m_context.ProdDict.cend(); ++it) {
        // A collection without a UIN cannot be told apart from another one under a key; it is
        // listed while it lies where the program looks, and registered never.
        if (it.key().isEmpty())
            continue;
        m_settings->setValue(prpathKey(it.key()), it.value().second);
        m_settings->sync();
    }
}

void CollectionBrowser::loadProduct(const QModelIndex &index)
{
    const QStandardItemModel *collections = m_library->model(Section::Collections);
    // Indexes of any other model, such as a series row, are ignored.
    if (!index.isValid() || index.model() != collections)
        return;
    const QStandardItem *collection = collections->itemFromIndex(index);
    if (!collection)
        return;
    // m_openUrl and m_openName stay set until the next loadProduct, for the reader and for
    // finishLoading.
    m_openUrl = collectionKey(collection->data(Role::ProductUrl).toString());
    m_openName = collection->text();

    m_heading->setStyleSheet(
        QStringLiteral("QLabel {font-size: 15pt; font-weight: normal; font-style: italic;}"));
    setCollectionHeading(m_heading, m_openName, QString::fromUtf8("...загружается"));
    // Whatever another collection put or was putting into the lists goes now; the reader drops
    // its batches still on their way.
    m_searchedWhileLoading = false;
    for (int section : contentSections)
        m_library->model(section)->clear();
    // The current section is redrawn at once, so it shows empty instead of the previous
    // collection's rows.
    m_library->chngmedia(m_library->getCurMediaIdx());
    m_reader->start(m_openUrl);
}

void CollectionBrowser::finishLoading(const QString &productUrl)
{
    // The Html section is refilled with an empty folder, and its button follows its row count.
    loadHTML(QString());
    for (int section : contentSections)
        m_library->button(section)->setVisible(m_library->model(section)->rowCount() > 0);
    m_form->setWindowTitle(QString::fromUtf8("Ловента (версия ") + m_context.ProdVer + QStringLiteral("): ") +
                           m_openName);
    m_heading->setStyleSheet(QStringLiteral("QLabel {font-size: 20pt; font-weight: bold;}"));
    setCollectionHeading(m_heading, m_openName);
    m_menu->setEnabled(true);
    m_info->setEnabled(true);
    // A search made while reading ran over partial lists, so it is rerun; otherwise the current
    // section is just redrawn.
    if (m_searchedWhileLoading) {
        m_searchedWhileLoading = false;
        m_runFilter();
    } else {
        m_library->chngmedia(m_library->getCurMediaIdx());
    }
    emit loaded(productUrl);
}

// The first collection with this UIN opens in the Video section; an unknown UIN changes nothing.
void CollectionBrowser::loadProductByUIN(const QString &uin)
{
    const QStandardItemModel *collections = m_library->model(Section::Collections);
    for (int row = 0; row < collections->rowCount(); ++row) {
        if (collections->item(row)->data(Role::UIN).toString() == uin) {
            loadProduct(collections->index(row, 0));
            m_library->chngmedia(Section::Video);
            m_library->stack()->setCurrentIndex(Section::Video);
            return;
        }
    }
}

void CollectionBrowser::loadHTML(const QString &folder)
{
    QStandardItemModel *model = m_library->model(Section::Html);
    ::loadHTML(model, folder, m_context.application_path);
    m_library->button(Section::Html)->setVisible(model->rowCount() > 0);
}
