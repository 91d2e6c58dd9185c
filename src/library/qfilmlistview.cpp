/*
 * Sets up the films list with the shared library list setup, a row painter of the collection kind
 * owned by the view, and single selection.
 */
#include "library/qfilmlistview.h"

#include "library/librarylistsetup.h"
#include "library/prjmediaitemdelegate.h"

QFilmListView::QFilmListView(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("FilmlistView"));
    setUpLibraryList(this);
    setItemDelegate(new PrjMediaItemDelegate(fonts, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}
