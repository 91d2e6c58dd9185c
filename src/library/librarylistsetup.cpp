#include "library/librarylistsetup.h"

#include <QListView>

void setUpLibraryList(QListView *view)
{
    view->setIconSize(QSize(250, 150));
    view->setAlternatingRowColors(true);
    view->setWordWrap(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setAcceptDrops(false);
    view->setDropIndicatorShown(false);
    // The model offers copy and move only, so link falls back to copy when a drag starts.
    view->setDefaultDropAction(Qt::CopyAction);
    view->setDefaultDropAction(Qt::LinkAction);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are as wide as the list; a sideways scroll bar would only ever move them by a few pixels.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setSpacing(3);
    view->setMouseTracking(true);
}
