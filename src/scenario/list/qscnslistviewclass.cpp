/*
 * Shows the scenario as a wrapping grid of cards painted by ScnsItemDelegate, with a context menu
 * and drag and drop. Almost every action is passed on to the ScnsPane in m_pane and does nothing
 * while m_pane is unset. The view itself decides only where a drop lands and what it carries.
 * Files go to the pane's dialogs, dragged rows of this list go to moveSlots and other data goes to
 * dropRecords. Every drop that is taken is accepted as a copy, so the source of a drag never
 * removes anything itself.
 */
#include "scenario/list/qscnslistviewclass.h"

#include <algorithm>

#include <QDrag>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "scenario/list/scnsitemdelegate.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/list/scnsrules.h"
#include "scenario/media/scenariolog.h"
#include "store/itemroles.h"

QScnsListViewClass::QScnsListViewClass(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    setAcceptDrops(true);
    setDragEnabled(true);
    // A drop lands between cards rather than onto one.
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    setDefaultDropAction(Qt::MoveAction);
    // Slots are square cards laid out in rows that wrap with the pane's width.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Snap);
    setSpacing(5);
    // Every card has the delegate's one size, which lets the view lay them out without asking each
    // one.
    setUniformItemSizes(true);
    setWordWrap(true);
    setAlternatingRowColors(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoScroll(true);
    setAutoScrollMargin(100);
    setTabKeyNavigation(true);
    setMouseTracking(true);
    // The menu comes from openMenu, connected below.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The cards paint themselves, selection and missing files included, in the colours of the
    // slot's kind; the theme colours only the list around them.
    setStyleSheet(
        QStringLiteral("QListView {font-size: 15pt; font-family: \"Roboto Condensed\"; padding: 20px}"));
    m_cards = new ScnsItemDelegate(fonts, this);
    setItemDelegate(m_cards);
    connect(this, &QWidget::customContextMenuRequested, this, &QScnsListViewClass::openMenu);
}

void QScnsListViewClass::openMenu(const QPoint &pos)
{
    // A fresh menu is built on each request and deleted when it closes, so its entries always
    // match the current selection.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<int, const char *> adds[] = {{Kind::VideoFragment, "Добавить видео"},
                                                 {Kind::AudioFragment, "Добавить звук"},
                                                 {Kind::Image, "Добавить изображение"},
                                                 {Kind::Title, "Добавить титр"},
                                                 {Kind::Question, "Добавить вопрос"}};
    for (const auto &[kind, text] : adds) {
        QAction *add = menu->addAction(QString::fromUtf8(text));
        add->setData(kind);
        // The kind is read back from the action's data when it fires.
        connect(add, &QAction::triggered, this, [this, add] { addContent(add->data().toInt()); });
    }
    menu->addSeparator();
    // Without a selection model nothing counts as selected. E.g. with three rows selected the menu
    // offers the adds, Delete, Hide and Show hidden, but neither Edit nor Rename.
    const int selected = selectionModel() ? selectionModel()->selectedRows().size() : 0;
    if (selected == 1) {
        connect(menu->addAction(QString::fromUtf8("Изменить")), &QAction::triggered, this,
                &QScnsListViewClass::editActScript);
        connect(menu->addAction(QString::fromUtf8("Переименовать")), &QAction::triggered, this,
                &QScnsListViewClass::renameActScript);
    }
    if (selected >= 1) {
        connect(menu->addAction(QString::fromUtf8("Удалить")), &QAction::triggered, this,
                &QScnsListViewClass::delActScript);
        connect(menu->addAction(QString::fromUtf8("Скрыть")), &QAction::triggered, this,
                &QScnsListViewClass::hideActScript);
    } else {
        connect(menu->addAction(QString::fromUtf8("Очистить сценарий")), &QAction::triggered, this,
                &QScnsListViewClass::clearScnActScript);
    }
    connect(menu->addAction(QString::fromUtf8("Показать скрытые")), &QAction::triggered, this,
            &QScnsListViewClass::showHideActScript);
    // customContextMenuRequested gives the position in viewport coordinates, hence the mapping
    // from the viewport.
    menu->popup(viewport()->mapToGlobal(pos));
}

void QScnsListViewClass::delActScript()
{
    if (m_pane)
        m_pane->deleteSelected();
}

void QScnsListViewClass::hideActScript()
{
    if (m_pane)
        m_pane->hideSelected();
}

void QScnsListViewClass::showHideActScript()
{
    if (m_pane)
        m_pane->showHidden();
}

void QScnsListViewClass::clearScnActScript()
{
    if (m_pane)
        m_pane->clearScenario();
}

void QScnsListViewClass::newScnActScript()
{
    if (m_pane)
        m_pane->newScenario();
}

void QScnsListViewClass::addContent(int kind)
{
    if (m_pane)
        m_pane->addContent(kind, SlotDialogs::Flavour::List);
}

void QScnsListViewClass::addItem(const QString &path)
{
    if (m_pane)
        m_pane->dialogs()->addFiles({path});
}

void QScnsListViewClass::editActScript()
{
    if (m_pane)
        m_pane->editSelected();
}

void QScnsListViewClass::renameActScript()
{
    if (m_pane)
        m_pane->renameSelected();
}

void QScnsListViewClass::setPlayingSlot(const QModelIndex &slot)
{
    // An unchanged slot costs no repaint; otherwise the whole viewport repaints, so the old card
    // and the new one are both redrawn.
    if (QModelIndex(m_cards->playingSlot()) == slot)
        return;
    m_cards->setPlayingSlot(slot);
    viewport()->update();
}

QModelIndex QScnsListViewClass::playingSlot() const
{
    return m_cards->playingSlot();
}

QString QScnsListViewClass::emptyHint()
{
    return QString::fromUtf8("Перетащите сюда материалы из библиотеки или добавьте файлы (F6–F8)");
}

void QScnsListViewClass::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // The hint appears only when a model is set and has no rows under the root.
    if (!model() || model()->rowCount(rootIndex()) > 0)
        return;
    // An empty scenario says how slots get into it.
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                     emptyHint());
}

QSize QScnsListViewClass::minimumSizeHint() const
{
    const QSize base = QListView::minimumSizeHint();
    // What the frame and the style sheet's padding take around the cards.
    const int around =
        height() - contentsRect().height() + viewportMargins().top() + viewportMargins().bottom();
    const QSize card = ScnsItemDelegate::cardSize();
    // Keeps at least one row of cards in view: a card's height, the spacing above and below it,
    // and the frame and padding.
    return QSize(base.width(), qMax(base.height(), card.height() + 2 * spacing() + around));
}

int QScnsListViewClass::dropRow(const QPoint &pos) const
{
    const QModelIndex under = indexAt(pos);
    const QRect rect = visualRect(under);
    // An empty spot passes -1 with an invalid rectangle; ScnsRules::dropRow turns this into an
    // insertion row.
    return ScnsRules::dropRow(under.isValid() ? under.row() : -1, rect.top(), rect.height(), pos.y(),
                              model() ? model()->rowCount() : 0);
}

bool QScnsListViewClass::refuses(QDropEvent *event) const
{
    // A second change may not start while an add, edit or drop is under way.
    if (m_pane && !m_pane->busy())
        return false;
    event->ignore();
    return true;
}

void QScnsListViewClass::dragEnterEvent(QDragEnterEvent *event)
{
    if (refuses(event))
        return;
    // Files are taken at once; anything else is left to the base class's check against the model.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QListView::dragEnterEvent(event);
}

void QScnsListViewClass::dragMoveEvent(QDragMoveEvent *event)
{
    if (refuses(event))
        return;
    // The base class draws the indicator and scrolls near the edges; every drag is welcome.
    QListView::dragMoveEvent(event);
    const auto *scns = qobject_cast<const ScnsModelClass *>(model());
    // Rows of this list count as a move; anything else, such as library records, counts as a copy.
    const bool moves = scns && !scns->draggedRows(event->mimeData()).isEmpty();
    event->setDropAction(moves ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void QScnsListViewClass::dropEvent(QDropEvent *event)
{
    if (refuses(event))
        return;
    const QMimeData *data = event->mimeData();
    if (data->hasUrls()) {
        // Files join at the end, wherever they were dropped.
        QStringList paths;
        const QList<QUrl> urls = data->urls();
        for (const QUrl &url : urls) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
            else
                qCWarning(lcScenario, "%s is not a local file; it is not added to the scenario",
                          qUtf8Printable(url.toString()));
        }
        if (!paths.isEmpty())
            m_pane->dialogs()->addFiles(paths);
        // Answered as a copy, so that the source of the drag keeps its files.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        endDrop();
        return;
    }
    // The row is needed only by the two branches below, since files always go to the end.
    const int row = dropRow(event->pos());
    const auto *scns = qobject_cast<const ScnsModelClass *>(model());
    const QList<int> dragged = scns ? scns->draggedRows(data) : QList<int>();
    if (!dragged.isEmpty())
        m_pane->moveSlots(dragged, row);
    else if (!m_pane->dropRecords(data, row)) {
        event->ignore();
        endDrop();
        return;
    }
    // The move is done here; the list the drag came from must not remove anything.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    endDrop();
}

void QScnsListViewClass::endDrop()
{
    // The base class's drop handler is never called, so this ends the drag state, stops the
    // scrolling and erases the indicator in its place.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void QScnsListViewClass::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes = selectedIndexes();
    // Only cards that allow dragging are carried; with none left there is no drag.
    indexes.erase(
        std::remove_if(indexes.begin(), indexes.end(),
                       [](const QModelIndex &index) { return !(index.flags() & Qt::ItemIsDragEnabled); }),
        indexes.end());
    if (indexes.isEmpty())
        return;
    // Sorting by row puts the cards in list order, so the first index is the topmost card, whose
    // picture follows the cursor.
    std::sort(indexes.begin(), indexes.end());
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect card = visualRect(indexes.first());
    drag->setPixmap(viewport()->grab(card));
    // The hot spot is where the cursor sits inside that card, so the picture does not jump when
    // the drag starts.
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - card.topLeft());
    // Whatever the target answers, slots leave this list only through the pane's own changes.
    drag->exec(supportedActions, Qt::MoveAction);
}

void QScnsListViewClass::commitData(QWidget *editor)
{
    // A name edited in place is a rename like any other, so it can be undone.
    const auto *line = qobject_cast<QLineEdit *>(editor);
    // The model is never written directly: without a pane, or with an editor that is not a line
    // edit, the edited text is dropped.
    if (m_pane && line)
        m_pane->dialogs()->renameSlotTo(currentIndex(), line->text());
}
