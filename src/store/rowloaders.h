#pragma once

#include <QString>

#include <functional>

#include "store/collectionrows.h"
#include "store/storeresult.h"

class NewDB_ORM;
class QStandardItem;
class QStandardItemModel;

// Hooks the window passes to the row loaders.
struct LoadHooks
{
    // Called once per row before its item is built, by loadVideos, loadImages, loadSounds,
    // loadTexts and loadQuizs only (not by loadFilms nor loadProducts). The window processes
    // pending events here so the heading repaints and input is handled; it may throttle that
    // (every row costs a full list relayout when events are processed). Returning false stops
    // the loader with StoreError::Cancelled, e.g. when another collection is being opened.
    std::function<bool()> beforeRow;
    // Called by every loader after each item is in the model ("an item was added, the order
    // may have changed"). The window hangs videoModelChange/titleModelChange here.
    std::function<void(QStandardItem *)> itemAdded;
};

// The loaders read the rows of db and add one item per row with addItm, so the model keeps sort
// role 42. The rows are read completely before the first hook runs. The
// loaders do not clear the model. Every item gets role 99 = productUrl ("/" separators);
// content items also get role 100 = productUin and role 50 = 0.
//
// Decisions on bad rows:
// - a NULL title (or Question, TextDescription) gives an empty title: the teacher sees the
//   thumbnail and duration, and no code of the publisher's appears on the classroom screen;
// - a NULL FilmUIN, or one that could name a file outside the "video" folder, lists the fragment
//   disabled, like a missing film file;
// - a cover that is no image gives an item without thumbnail;
// - a missing table or column, or a damaged file: the loader adds nothing and returns the
//   reason (MissingTable, MissingColumn, NotADatabase, ...).
// On success the result holds the number of items added.

// Adds the collection item (kind 8) of the first product row to model and returns that row;
// NoProductRow (nothing added) when the table is empty, and discovery should then skip the
// database with one diagnostic line.
StoreResult<ProductRow> loadProducts(NewDB_ORM &db, QStandardItemModel *model, const QString &productUrl,
                                     const LoadHooks &hooks = {});
StoreResult<int> loadVideos(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadFilms(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadImages(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadSounds(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadTexts(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks = {});
// Questions whose Answers_Type is -1 are skipped (NULL is kept). Role 82 is Answers split at
// every "\n" (parts keep "\r" and may be empty) when it contains one, otherwise the empty
// list; role 83 is GoodAnswer unchanged; role 84 is Answers_Type.
StoreResult<int> loadQuizs(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks = {});
