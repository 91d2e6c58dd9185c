#include "library/librarysearch.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QStandardItemModel>

#include "common/chekhtml.h"
#include "common/paintrules.h"
#include "library/librarypane.h"
#include "library/qmedialistview.h"
#include "library/searchmatch.h"
#include "store/itemroles.h"

namespace {

// A title written in HTML is searched by the words the teacher sees, not by its tags: with the
// markup left in, "<b>Кошка</b>" would become the single word "bкошкаb".
QString searchedText(const QString &title)
{
    return title.contains(QLatin1Char('<')) && chekHtml(title) ? htmlPlainText(title) : title;
}

// Hides or shows a row only when that changes it: the list's own setter does its bookkeeping and
// schedules a relayout even for a row that already is so.
void setRowHidden(QListView *view, int row, bool hidden)
{
    if (view->isRowHidden(row) != hidden)
        view->setRowHidden(row, hidden);
}

} // namespace

LibrarySearch::LibrarySearch(const MorphAnalyzer *analyser, LibraryPane *library, const QLineEdit *query)
    : m_library(library)
    , m_query(query)
    , m_matcher(std::make_unique<SearchMatcher>(analyser, searchedText))
{
}

LibrarySearch::~LibrarySearch() = default;

QString LibrarySearch::lviewFilter()
{
    m_matcher->setQuery(m_query->text());

    QSet<QString> selectedSeries;
    const QListView *seriesView = m_library->view(Section::Series);
    const QStandardItemModel *seriesModel = m_library->model(Section::Series);
    const QModelIndexList selected = seriesView->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // Collections without a series are listed under a readable name but keep no series text.
        const QVariant own = seriesModel->data(index, Role::Series);
        selectedSeries.insert(own.isValid() ? own.toString() : index.data(Qt::DisplayRole).toString());
    }
    m_library->button(Section::Collections)->setVisible(!selectedSeries.isEmpty());

    auto shows = [&](const QStandardItem *item) {
        return m_matcher->shows(item->data(Qt::DisplayRole).toString());
    };
    QListView *collections = m_library->view(Section::Collections);
    const QStandardItemModel *collectionModel = m_library->model(Section::Collections);
    for (int row = 0; row < collectionModel->rowCount(); ++row) {
        const QStandardItem *item = collectionModel->item(row);
        const bool inSeries = selectedSeries.contains(item->data(Role::Series).toString());
        setRowHidden(collections, row, !(inSeries && shows(item)));
    }
    // With no series selected the collections list is empty by choice, not for want of a match.
    if (auto *list = qobject_cast<QMediaListView *>(collections))
        list->setNothingFoundShown(!selectedSeries.isEmpty());

    for (int section :
         {Section::Video, Section::Audio, Section::Images, Section::Titles, Section::Questions}) {
        QListView *view = m_library->view(section);
        const QStandardItemModel *model = m_library->model(section);
        for (int row = 0; row < model->rowCount(); ++row)
            setRowHidden(view, row, !shows(model->item(row)));
    }
    m_library->chngmedia(m_library->getCurMediaIdx());
    return QStringLiteral("Done");
}

void LibrarySearch::chooseSeries(const QModelIndex &index)
{
    QListView *view = m_library->view(Section::Series);
    if (!index.isValid() || index.model() != view->model())
        return;
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}
