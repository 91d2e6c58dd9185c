#include "library/librarypane.h"

#include <type_traits>

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>

#include "common/formwidgets.h"
#include "common/spokenitem.h"
#include "library/prjmediaitemdelegate.h"
#include "library/qfilmlistview.h"
#include "library/qmedialistview.h"
#include "library/textmediaitemdelegate.h"
#include "store/kinds.h"

namespace {

constexpr int sectionButtonWidth = 46;
// The form's section buttons come in the order of the sections.
static_assert(std::extent_v<decltype(LibraryForm::sections)> == Section::Count, "a button for each section");

// The theme gives the section buttons their look; each adds its kind's colour, which is the
// kind's and not the theme's.
QString buttonStyle(int section)
{
    const QString colour = QLatin1String(btns[sectionTable()[section].btnsRow].colour);
    return QStringLiteral("QToolButton:hover {color: ") + colour +
           QStringLiteral(";} QToolButton:checked {color: ") + colour + QStringLiteral(";}");
}

// A section's items; a screen reader hears each row as its kind, title and length, which the row
// shows as a glyph, a colour and figures.
class SectionModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role == Qt::AccessibleTextRole && index.isValid())
            return SpokenItem::text(index);
        return QStandardItemModel::data(index, role);
    }
};

} // namespace

LibraryPane::LibraryPane(const AppFonts &fonts, const LibraryForm &form, QObject *parent)
    : QObject(parent)
    , m_stack(form.stack)
    , m_sectionLabel(form.sectionName)
    , m_countLabel(form.itemCount)
    , m_searchBox(form.searchBox)
{
    const auto &table = sectionTable();
    for (int i = 0; i < Section::Count; ++i) {
        m_models[i] = new SectionModel(this);
        m_models[i]->setObjectName(table[i].model);
        m_buttons[i] = form.sections[i];
        m_buttons[i]->setStyleSheet(buttonStyle(i));
        // The button shows the section's glyph, which a screen reader would read as a stray sign.
        m_buttons[i]->setAccessibleName(QString::fromUtf8(table[i].title));
        // Nine buttons in a row fit the pane on a 1,024-pixel screen; a wider pane gives them their
        // full width.
        m_buttons[i]->setMinimumWidth(sectionButtonWidth);
        connect(m_buttons[i], &QAbstractButton::clicked, this, [this, i] { swichMedia(i); });
    }

    for (int i = 0; i < Section::Count; ++i) {
        QListView *view = i == Section::Films ? static_cast<QListView *>(new QFilmListView(fonts))
                                              : new QMediaListView(fonts);
        view->setObjectName(table[i].view);
        view->setAccessibleName(QString::fromUtf8(table[i].title));
        view->setModel(m_models[i]);
        m_views[i] = view;
    }
    QListView *films = m_views[Section::Films];
    films->setMouseTracking(true);
    films->setAcceptDrops(false);
    films->setDragEnabled(false);
    m_views[Section::Titles]->setItemDelegate(new TextMediaItemDelegate(fonts, m_views[Section::Titles]));
    m_views[Section::Titles]->setMouseTracking(true);
    m_views[Section::Questions]->setItemDelegate(
        new TextMediaItemDelegate(fonts, m_views[Section::Questions]));
    m_views[Section::Questions]->setDefaultDropAction(Qt::CopyAction);
    QListView *collections = m_views[Section::Collections];
    collections->setItemDelegate(new PrjMediaItemDelegate(fonts, collections));
    collections->setAcceptDrops(false);
    collections->setDragEnabled(false);
    collections->setSelectionMode(QAbstractItemView::SingleSelection);
    QListView *series = m_views[Section::Series];
    series->setItemDelegate(new TextMediaItemDelegate(fonts, series));
    series->setAcceptDrops(false);
    series->setDragEnabled(false);
    series->setSelectionMode(QAbstractItemView::MultiSelection);

    // Connected before the first page goes in, so adding page 0 shows its header at once.
    if (m_stack) {
        connect(m_stack, &QStackedWidget::currentChanged, this, &LibraryPane::chngmedia);
        for (QListView *view : m_views)
            m_stack->addWidget(view);
    }
}

QString LibraryPane::countText(int section) const
{
    const QStandardItemModel *model = m_models.at(section);
    const int total = model->rowCount();
    if (section == Section::Films)
        return QString::number(total);
    int visible = 0;
    const QListView *view = m_views.at(section);
    for (int row = 0; row < total; ++row)
        visible += view->isRowHidden(row) ? 0 : 1;
    return QString::number(visible) + QLatin1Char('/') + QString::number(total);
}

void LibraryPane::chngmedia(int idx)
{
    if (idx < 0 || idx >= Section::Count)
        return;
    const SectionInfo &info = sectionTable()[idx];
    if (m_searchBox)
        m_searchBox->setVisible(info.search);
    if (m_countLabel)
        m_countLabel->setText(countText(idx));
    if (m_sectionLabel)
        m_sectionLabel->setText(QString::fromUtf8(info.title));
    if (m_buttons[idx])
        m_buttons[idx]->setChecked(true);
    if (m_stack && m_stack->currentIndex() != idx)
        m_stack->setCurrentIndex(idx);
}

void LibraryPane::swichMedia(int section)
{
    if (section >= 0 && section < Section::Count)
        m_stack->setCurrentIndex(section);
}

int LibraryPane::getCurMediaIdx() const
{
    return m_stack ? m_stack->currentIndex() : -1;
}
