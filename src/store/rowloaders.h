#pragma once

#include <QString>

#include <functional>

#include "store/collectionrows.h"
#include "store/storeresult.h"

class NewDB_ORM;
class QStandardItem;
class QStandardItemModel;

// Hooks the callers pass to the row loaders.
struct LoadHooks
{
    // Called by every content loader once per row, before its item is built. Returning false
    // stops the loader with StoreError::Cancelled, so a long list stops at once when the
    // collection it belongs to is no longer wanted.
    std::function<bool()> beforeRow;
};

// Takes each item a loader builds, in table order, and owns it from then on.
using ItemSink = std::function<void(QStandardItem *item)>;

// A sink that puts each item into model at the place addItm gives it.
ItemSink intoModel(QStandardItemModel *model);

// The content loaders read all rows of one table of db and build one library item per row (as
// addItm does, without inserting it). They touch no model and no GUI object, so they can run on
// any thread with a connection of that thread. Every item gets role 99 = productUrl ("/"
// separators), role 100 = productUin and role 50 = 0.
//
// Decisions on bad rows:
// - a NULL title (or Question, TextDescription) gives an empty title: the teacher sees the
//   thumbnail and duration, and no code of the publisher's appears on the classroom screen;
// - a NULL FilmUIN, or one that could name a file outside the "video" folder, lists the fragment
//   disabled, like a missing film file;
// - a cover that is no image gives an item without thumbnail;
// - a missing optional column reads as NULL, as above;
// - a missing table or required column, or a damaged file: the loader builds nothing and returns
//   the reason (MissingTable, MissingColumn, NotADatabase, ...).
// On success the result holds the number of items built.
StoreResult<int> loadVideos(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadFilms(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadImages(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadSounds(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks = {});
StoreResult<int> loadTexts(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks = {});
// Questions whose Answers_Type is -1 are skipped (NULL is kept). Role 82 is Answers split at
// every "\n" (parts keep "\r" and may be empty) when it contains one, otherwise the empty
// list; role 83 is GoodAnswer unchanged; role 84 is Answers_Type.
StoreResult<int> loadQuizs(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks = {});

using RowLoader = StoreResult<int> (*)(NewDB_ORM &, const ItemSink &, const QString &, const QString &,
                                       const LoadHooks &);
// The loader of a content kind (video and audio fragments, images, titles, questions, films),
// or nullptr for any other kind.
RowLoader rowLoader(int kind);

// Adds the collection item (kind 8) of the first product row to model and returns that row;
// NoProductRow (nothing added) when the table is empty, and discovery should then skip the
// database with one diagnostic line.
StoreResult<ProductRow> loadProducts(NewDB_ORM &db, QStandardItemModel *model, const QString &productUrl);
