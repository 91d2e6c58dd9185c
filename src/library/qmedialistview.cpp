#include "library/qmedialistview.h"

#include <QScrollBar>

#include "library/mediaitemdelegate.h"

QMediaListView::QMediaListView(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("MedialistView"));
    setIconSize(QSize(250, 150));
    setAlternatingRowColors(true);
    setWordWrap(true);
    setItemDelegate(new MediaItemDelegate(fonts, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    // The model offers copy and move only, so link falls back to copy when a drag starts.
    setDefaultDropAction(Qt::CopyAction);
    setDefaultDropAction(Qt::LinkAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are as wide as the list; a sideways scroll bar would only ever move them by a few pixels.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    setFrameShape(QFrame::NoFrame);
    setSpacing(3);
    setMouseTracking(true);
}
