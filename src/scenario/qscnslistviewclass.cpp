#include "scenario/qscnslistviewclass.h"

#include "library/scnsitemdelegate.h"

QScnsListViewClass::QScnsListViewClass(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setItemDelegate(new ScnsItemDelegate(fonts, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
}
