#include "library/qmedialistview.h"

#include <QScrollBar>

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
