#include "library/qfilmlistview.h"

#include "library/prjmediaitemdelegate.h"

QFilmListView::QFilmListView(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("FilmlistView"));
    setIconSize(QSize(250, 150));
    setAlternatingRowColors(true);
    setWordWrap(true);
    setItemDelegate(new PrjMediaItemDelegate(fonts, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    setDefaultDropAction(Qt::CopyAction);
    setDefaultDropAction(Qt::LinkAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are as wide as the list; a sideways scroll bar would only ever move them by a few pixels.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(3);
    setMouseTracking(true);
}
