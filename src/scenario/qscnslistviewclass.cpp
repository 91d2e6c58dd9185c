/*
 * Sets up the scenario list view with extended selection, left-to-right rows that wrap and re-lay
 * out on resize, and per-pixel scrolling. Each slot is painted by a ScnsItemDelegate built from
 * the app fonts.
 */
#include "scenario/qscnslistviewclass.h"

#include "scenario/scnsitemdelegate.h"

QScnsListViewClass::QScnsListViewClass(const AppFonts &fonts, QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    // Slots are square cards laid out in rows that wrap with the pane's width.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Snap);
    setSpacing(5);
    // Uniform sizes let the view measure one item and use that size for every row.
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
    // The view is the delegate's parent, so the delegate is deleted with the view.
    setItemDelegate(new ScnsItemDelegate(fonts, this));
}
