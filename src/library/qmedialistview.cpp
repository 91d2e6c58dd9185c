/*
 * Lists a library section's rows with the media row painter, and lets several rows be selected and
 * dragged out. paintEvent draws the usual list, then draws a notice over it when
 * showsNothingFound() is true. setNothingFoundShown() switches that notice and repaints. startDrag
 * keeps the selected rows the model lets drag, asks the model for their MIME data and drags them
 * with a thumbnail of one row.
 */
#include "library/qmedialistview.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "library/dragthumbnail.h"
#include "library/librarylistsetup.h"
#include "library/mediaitemdelegate.h"

QMediaListView::QMediaListView(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("MedialistView"));
    setUpLibraryList(this);
    setItemDelegate(new MediaItemDelegate(fonts, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalScrollBar()->setSingleStep(24);
}

void QMediaListView::setNothingFoundShown(bool shown)
{
    // An unchanged value skips the repaint.
    if (shown == m_nothingFoundShown)
        return;
    m_nothingFoundShown = shown;
    viewport()->update();
}

bool QMediaListView::showsNothingFound() const
{
    // A list with no rows has nothing to find; it is empty, not filtered.
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // The notice needs three things: the flag on, at least one row, and every row hidden. The
    // first visible row ends the check.
    if (!m_nothingFoundShown || rows == 0)
        return false;
    for (int row = 0; row < rows; ++row) {
        if (!isRowHidden(row))
            return false;
    }
    return true;
}

void QMediaListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!showsNothingFound())
        return;
    QPainter painter(viewport());
    QFont font = this->font();
    // A font set in pixels reports a point size of -1 and is drawn at its own size.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Text));
    // The notice starts 24 pixels below the top and 8 pixels in from the other edges, and wraps
    // within that area.
    const QRect area = viewport()->rect().adjusted(8, 24, -8, -8);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromUtf8("Ничего не найдено"));
}

void QMediaListView::startDrag(Qt::DropActions supportedActions)
{
    QModelIndexList indexes;
    const QModelIndexList selected = selectedIndexes();
    for (const QModelIndex &index : selected) {
        // Rows the model does not mark drag-enabled are left out. When none are left, or the model
        // gives no MIME data, no drag starts.
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes << index;
    }
    if (indexes.isEmpty())
        return;
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    // The thumbnail shows the current row when it is among those dragged, and otherwise the first
    // of them.
    const QModelIndex shown = indexes.contains(currentIndex()) ? currentIndex() : indexes.first();
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragThumbnail(shown, font(), palette(), devicePixelRatioF()));
    // Below and right of the pointer, so the place where the items will land stays visible.
    drag->setHotSpot(QPoint(-16, -16));
    // The model offers copy and move; link, the list's default, falls back to copy.
    const Qt::DropAction preferred = supportedActions & defaultDropAction() ? defaultDropAction()
                                     : supportedActions & Qt::CopyAction    ? Qt::CopyAction
                                                                            : Qt::IgnoreAction;
    // The preferred action is the view's default drop action when that is supported, else copy
    // when supported, else none.
    drag->exec(supportedActions, preferred);
}
