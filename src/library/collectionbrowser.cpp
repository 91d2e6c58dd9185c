#include "library/collectionbrowser.h"

#include <cstdio>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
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
#include "common/formchild.h"
#include "common/messageseam.h"
#include "store/settingskeys.h"
#include "library/librarypane.h"
#include "store/collectionstore.h"
#include "store/htmlmaterial.h"
#include "store/itemroles.h"
#include "store/rowloaders.h"

namespace {

QString slashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void report(const StoreStatus &status)
{
    if (!status.ok())
        std::fprintf(stderr, "loventa: %s\n", qPrintable(status.message));
}

// Processing events after every row would relayout the visible list once per row; a few times
// a second keeps the window alive and the heading painted at a fraction of the cost.
class EventPump
{
public:
    bool operator()()
    {
        if (!m_clock.isValid() || m_clock.elapsed() >= 40) {
            QCoreApplication::processEvents();
            m_clock.restart();
        }
        return true;
    }

private:
    QElapsedTimer m_clock;
};

QStandardItem *seriesItem(const QString &series)
{
    auto *item = new QStandardItem;
    if (series.isNull()) {
        // Collections without a series are grouped under a name a teacher can read; the item
        // keeps the empty series text the filter compares with.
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
                                     QMainWindow *form, QSettings *settings, std::function<void()> runFilter)
    : m_context(context)
    , m_store(store)
    , m_library(library)
    , m_form(form)
    , m_settings(settings)
    , m_runFilter(std::move(runFilter))
{
}

bool CollectionBrowser::load(const QStringList &paths)
{
    for (int section : {Section::Collections, Section::Video, Section::Images, Section::Films,
                        Section::Titles, Section::Audio, Section::Questions})
        m_library->model(section)->clear();
    QStandardItemModel *collections = m_library->model(Section::Collections);
    QStandardItemModel *seriesModel = m_library->model(Section::Series);
    QSet<QString> seenSeries;

    for (const QString &path : paths) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        m_store.initDB(path);
        m_context.ProductUrl = slashes(path);
        const StoreResult<ProductRow> product =
            loadProducts(m_store.db(m_context.ProductUrl), collections, m_context.ProductUrl);
        if (!product.ok()) {
            report(product.status);
            continue;
        }
        const ProductRow &row = product.value;
        if (!seenSeries.contains(row.Series)) {
            seenSeries.insert(row.Series);
            seriesModel->appendRow(seriesItem(row.Series));
        }
        m_context.ProdDict.insert(row.Uin, qMakePair(row.Name, m_context.ProductUrl));
        m_runFilter();
    }

    if (m_context.ProdDict.isEmpty()) {
        MessageSeam::show(m_form,
                          {QMessageBox::Critical, QString::fromUtf8("Внимание!"),
                           QString::fromUtf8("Нет установленных пособий или их расположение не доступно.\n\n"
                                             "Если пособия установленны, то переустановите их."),
                           QMessageBox::Ok});
        return false;
    }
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
    m_settings->sync();
    m_settings->remove(SettingsKey::prpathGroup);
    m_settings->sync();
    for (auto it = m_context.ProdDict.cbegin(); it != m_context.ProdDict.cend(); ++it) {
        m_settings->setValue(SettingsKey::prpathGroup + QLatin1Char('/') + it.key(), it.value().second);
        m_settings->sync();
    }
}

void CollectionBrowser::loadProduct(const QModelIndex &index)
{
    // The row loaders process events, so a second double-click can arrive mid-load; two loads
    // must never fill the same lists at once, and the one already running wins.
    if (m_loading || !index.isValid())
        return;
    const QStandardItemModel *collections = m_library->model(Section::Collections);
    const QStandardItem *collection = collections->itemFromIndex(index);
    if (!collection)
        return;
    m_loading = true;
    const QString url = slashes(collection->data(Role::ProductUrl).toString());
    const QString name = collection->text();
    m_store.initDB(url);
    m_context.ProductUrl = url;
    m_openUrl = url;
    // This collection's own connection: whatever another handler reads meanwhile, the loaders
    // keep reading this file.
    NewDB_ORM &db = m_store.db(url);

    auto *heading = formChild<QLabel>(m_form, QStringLiteral("PrjName_Title"));
    if (heading) {
        heading->setStyleSheet(
            QStringLiteral("QLabel {font-size: 15pt; font-weight: normal; font-style: italic;}"));
        heading->setText(name + QString::fromUtf8("...загружается"));
    }

    const StoreResult<ProductRow> product = db.product();
    report(product.status);
    const QString uin = product.value.Uin;

    EventPump pump;
    LoadHooks hooks;
    hooks.beforeRow = [&pump] { return pump(); };
    using Loader = StoreResult<int> (*)(NewDB_ORM &, QStandardItemModel *, const QString &, const QString &,
                                        const LoadHooks &);
    const struct
    {
        int section;
        Loader loader;
    } steps[] = {{Section::Video, loadVideos}, {Section::Images, loadImages},   {Section::Audio, loadSounds},
                 {Section::Titles, loadTexts}, {Section::Questions, loadQuizs}, {Section::Films, loadFilms}};
    for (const auto &step : steps) {
        QStandardItemModel *model = m_library->model(step.section);
        model->clear();
        LoadHooks sectionHooks = hooks;
        if (step.section == Section::Video && videoAdded)
            sectionHooks.itemAdded = [this](QStandardItem *) { videoAdded(); };
        if (step.section == Section::Titles && titleAdded)
            sectionHooks.itemAdded = [this](QStandardItem *) { titleAdded(); };
        report(step.loader(db, model, uin, url, sectionHooks).status);
        m_library->button(step.section)->setVisible(model->rowCount() > 0);
    }
    loadHTML(QString());

    m_form->setWindowTitle(QString::fromUtf8("Ловента (версия ") + m_context.ProdVer + QStringLiteral("): ") +
                           name);
    if (heading) {
        heading->setStyleSheet(QStringLiteral("QLabel {font-size: 20pt; font-weight: bold;}"));
        heading->setText(name);
    }
    if (auto *menu = formChild<QMenu>(m_form, QStringLiteral("menu_4")))
        menu->setEnabled(true);
    if (auto *info = formChild<QAction>(m_form, QStringLiteral("actionInfo")))
        info->setEnabled(true);
    m_loading = false;
}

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
