#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

#include "store/itemfields.h"

class QStandardItem;
class QStandardItemModel;

// The library item record: building items from named fields, their thumbnails and their order.
//
// Order. Every model filled by addItm keeps sort role 42 (Series) and is kept sorted by
// inserting each new item at its stable position (after every item that does not sort after
// it) instead of re-sorting the whole model after each append, which is quadratic. Role 42 is
// compared as text by code point, case-sensitively; items without role 42 sort after all items
// with it and equal to each other. Content items have no role 42, so they are always appended
// and stay in table order; collection items go in by series name, in order of discovery within
// a series.
//
// Signals. Each insertion emits the model's rowsInserted. When an item goes in before the end
// (the order of the existing rows changed around it), addItm then also emits
// layoutAboutToBeChanged/layoutChanged with no persistent index moved, as a re-sort would.
// Appending at the end emits no layout change. Code that must act after every added item
// (the window's videoModelChange/titleModelChange) should hang on rowsInserted, or on the
// itemAdded hook of the row loaders (rowloaders.h), not on layoutChanged alone.

// Builds a record without inserting it: size hint 450x105, text, status tip, what's-this and
// tool tip "<FONT>"+Title+"</FONT>", the icon, roles 40..100 from the fields, flags enabled,
// selectable and drag-enabled, the film roles of kind 6 and the film-file rule of kinds 1 and 6.
QStandardItem *makeItm(const ItemFields &fields);

// Builds the record and inserts it at its sorted place in model; returns the item (owned by
// the model).
QStandardItem *addItm(QStandardItemModel *model, const ItemFields &fields);

// Puts items into model at the places addItm gives them, and takes them; a run of items without
// role 42 (every content item) goes in with one insertion, so a batch of a large collection costs
// one rowsInserted.
void addItems(QStandardItemModel *model, const QList<QStandardItem *> &items);

// Inserts item at its stable sorted place by role 42 and returns the row; model takes it.
int insertSorted(QStandardItemModel *model, QStandardItem *item);

// The order of addItm: true when an item with series a (invalid = none) sorts before b.
bool seriesLess(const QVariant &a, const QVariant &b);

// A thumbnail of image bytes scaled to a height of 200 pixels, or a null icon when the bytes
// are empty or no image format can load them. When the header gives the size and the bytes end
// as a whole picture of that format does, the picture is decoded only when first drawn; any
// other picture is decoded here to decide. Safe on any thread.
QIcon imgData2QIcon(const QByteArray &bytes);

// The film file of a video fragment or film: folder of productUrl + "/video/" + uin + ".mp4",
// "\\" made "/". Empty when either part is missing or the UIN holds "/", "\\" or "..": a UIN
// from a collection file never names a file outside the collection's "video" folder. The
// library, the scenario and the player all find films through here.
QString filmFilePath(const QString &productUrl, const QString &filmUin);
