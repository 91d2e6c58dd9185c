#include "library/librarysearch.h"

#include <algorithm>

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QStandardItemModel>

#include "common/chekhtml.h"
#include "common/formchild.h"
#include "common/paintrules.h"
#include "library/librarypane.h"
#include "library/searchmatch.h"
#include "store/itemroles.h"

LibrarySearch::LibrarySearch(const MorphAnalyzer *analyser, LibraryPane *library, QWidget *form)
    : m_library(library)
    , m_form(form)
    , m_matcher(std::make_unique<SearchMatcher>(analyser))
{
}

LibrarySearch::~LibrarySearch() = default;

const QStringList &LibrarySearch::titleForms(const QString &display)
{
    auto found = m_titleForms.constFind(display);
    if (found != m_titleForms.constEnd())
        return *found;
    // Bounded, so that browsing many collections in one session cannot grow it without end.
    if (m_titleForms.size() >= 200000)
        m_titleForms.clear();
    // A title written in HTML is searched by the words the teacher sees, not by its tags: with
    // the markup left in, "<b>Кошка</b>" would become the single word "bкошкаb".
    const QString text =
        display.contains(QLatin1Char('<')) && chekHtml(display) ? htmlPlainText(display) : display;
    return *m_titleForms.insert(display, m_matcher->normalForms(text.toLower()));
}

QString LibrarySearch::lviewFilter()
{
    const QLineEdit *edit = formChild<QLineEdit>(m_form, QStringLiteral("lineEdit"));
    const QString query = SearchMatcher::removeRemovalSet(edit ? edit->text() : QString());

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

    const bool filtering = !query.isEmpty();
    const QSet<QString> queryForms = filtering ? m_matcher->normalFormSet(query.toLower()) : QSet<QString>();
    // Any word in common. The forms of each title are kept between searches, so a search over
    // titles seen before costs a look-up per title and per word.
    auto matches = [&](const QStandardItem *item) {
        const QStringList &forms = titleForms(item->data(Qt::DisplayRole).toString());
        return std::any_of(forms.cbegin(), forms.cend(),
                           [&](const QString &form) { return queryForms.contains(form); });
    };

    QListView *collections = m_library->view(Section::Collections);
    const QStandardItemModel *collectionModel = m_library->model(Section::Collections);
    for (int row = 0; row < collectionModel->rowCount(); ++row) {
        const QStandardItem *item = collectionModel->item(row);
        const bool inSeries = selectedSeries.contains(item->data(Role::Series).toString());
        collections->setRowHidden(row, !(inSeries && (!filtering || matches(item))));
    }
    for (int section :
         {Section::Video, Section::Audio, Section::Images, Section::Titles, Section::Questions}) {
        QListView *view = m_library->view(section);
        const QStandardItemModel *model = m_library->model(section);
        for (int row = 0; row < model->rowCount(); ++row)
            view->setRowHidden(row, filtering && !matches(model->item(row)));
    }
    m_library->chngmedia(m_library->getCurMediaIdx());
    return QStringLiteral("Done");
}
