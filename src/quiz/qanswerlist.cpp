#include "quiz/qanswerlist.h"

QAnswerList::QAnswerList(QWidget *parent)
    : QListView(parent)
{
    setWordWrap(true);
    setFlow(QListView::TopToBottom);
    setSelectionMode(QAbstractItemView::NoSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(false);
    setSelectionRectVisible(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(false);
    setDragEnabled(false);
    setMouseTracking(true);
    // Rows are measured against the list's width, so they must be measured again when it changes.
    setResizeMode(QListView::Adjust);
}
