/*
 * Turns the rows of a collection database's tables into library items. Each content loader asks
 * NewDB_ORM for all rows of one table and hands them to buildItems, which asks the caller's
 * beforeRow hook before each row and lets a per-table lambda fill ItemFields or skip the row.
 * buildItems then makes the item with makeItm and passes it to the sink, or deletes it when there
 * is no sink. loadProducts instead adds the single collection item straight to a model through
 * addItm. rowLoader maps a content kind to its loader, so a caller can choose one by kind.
 */
#include "store/rowloaders.h"

#include <QStandardItemModel>
#include <QStringList>

#include "store/collectionkey.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"
#include "store/newdb_orm.h"

namespace {

// A NULL column becomes an unset role; an empty text stays an empty text.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// Unlike textValue, a title is never left unset: a NULL column becomes an empty string, so every
// item has a display text.
QString titleText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Fields every content item shares: the row's Uin and the product UIN as text values (unset when
// NULL), the kind, FOU fixed at 0, and the product URL, which the caller has already passed
// through collectionKey.
ItemFields contentFields(int kind, const QString &uin, const QString &productUin, const QString &productUrl)
{
    ItemFields f;
    f.UIN = textValue(uin);
    f.MType = kind;
    f.FOU = 0;
    f.ProductUrl = productUrl;
    f.ProductUin = textValue(productUin);
    return f;
}

// Runs the shared loop: rows are already in memory; build one item per row for the sink.
template <typename Row, typename Build>
StoreResult<int> buildItems(const StoreResult<QVector<Row>> &rows, const ItemSink &sink,
                            const LoadHooks &hooks, Build build)
{
    // The count starts at 0 and the rows' status is copied, so a failed query returns its error
    // with a count of 0 and no item built.
    StoreResult<int> result;
    result.status = rows.status;
    if (!rows.ok())
        return result;
    for (const Row &row : rows.value) {
        // The hook is asked before every row, the first included. On cancel, the items already
        // handed to the sink stay where they went, and value keeps the number built so far.
        if (hooks.beforeRow && !hooks.beforeRow()) {
            result.status = StoreStatus::failure(StoreError::Cancelled, QStringLiteral("loading cancelled"));
            return result;
        }
        // A nullopt from build skips the row without counting it; loadQuizs relies on this.
        std::optional<ItemFields> fields = build(row);
        if (!fields)
            continue;
        // Ownership of the new item passes to the sink; with an empty sink the item is still built
        // and counted, then deleted here.
        QStandardItem *item = makeItm(*fields);
        ++result.value;
        if (sink)
            sink(item);
        else
            delete item;
    }
    return result;
}

} // namespace

ItemSink intoModel(QStandardItemModel *model)
{
    // The lambda captures the raw model pointer, so the model must outlive the sink. Before each
    // insertion the sort role is set to Role::Series unless it already is, and insertSorted then
    // places the item.
    return [model](QStandardItem *item) {
        if (model->sortRole() != Role::Series)
            model->setSortRole(Role::Series);
        insertSorted(model, item);
    };
}

StoreResult<ProductRow> loadProducts(NewDB_ORM &db, QStandardItemModel *model, const QString &productUrl)
{
    StoreResult<ProductRow> result = db.product();
    // A failed query is returned untouched. With a null model the row is still returned, but no
    // item is added.
    if (!result.ok() || !model)
        return result;
    const ProductRow &p = result.value;
    ItemFields f;
    f.Title = titleText(p.Name);
    f.Icon = imgData2QIcon(p.Cover);
    f.UIN = textValue(p.Uin);
    f.MType = Kind::Collection;
    f.Series = textValue(p.Series);
    f.Info = textValue(p.Info);
    f.bcolor = textValue(p.BColor);
    f.scolor = textValue(p.SColor);
    // The same collectionKey form the content loaders store, so the collection item and its
    // content items carry equal ProductUrl values.
    f.ProductUrl = collectionKey(productUrl);
    addItm(model, f);
    return result;
}

StoreResult<int> loadVideos(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks)
{
    // The key is computed once per call and captured by reference, so collectionKey does not run
    // again for each row.
    const QString url = collectionKey(productUrl);
    return buildItems(db.videos(), sink, hooks, [&](const VideoRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::VideoFragment, r.Uin, productUin, url);
        f.Title = titleText(r.Title);
        f.Icon = imgData2QIcon(r.Cover);
        // The fragment's FilmUIN is stored as VideoID; the timing columns and CCTitle are stored
        // as text, and NULL leaves them unset.
        f.VideoID = textValue(r.FilmUIN);
        f.dtime = textValue(r.Dtime);
        f.TimeIn = textValue(r.TimeIn);
        f.TimeOut = textValue(r.TimeOut);
        f.CCTitle = textValue(r.CCTitle);
        return f;
    });
}

StoreResult<int> loadFilms(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = collectionKey(productUrl);
    return buildItems(db.films(), sink, hooks, [&](const FilmRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::Film, r.Uin, productUin, url);
        f.Title = titleText(r.Title);
        f.Icon = imgData2QIcon(r.Cover);
        f.dtime = textValue(r.dtime);
        f.Info = textValue(r.Description);
        f.copyright = textValue(r.Copyright);
        f.Techinfo = textValue(r.Techinfo);
        f.CCTitle = textValue(r.CCTitle);
        return f;
    });
}

StoreResult<int> loadImages(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = collectionKey(productUrl);
    return buildItems(db.images(), sink, hooks, [&](const ImageRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::Image, r.Uin, productUin, url);
        // Images carry only a title and a cover besides the shared fields.
        f.Title = titleText(r.Title);
        f.Icon = imgData2QIcon(r.Cover);
        return f;
    });
}

StoreResult<int> loadSounds(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = collectionKey(productUrl);
    return buildItems(db.audios(), sink, hooks, [&](const AudioRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::AudioFragment, r.Uin, productUin, url);
        f.Title = titleText(r.Title);
        f.Icon = imgData2QIcon(r.Cover);
        f.dtime = textValue(r.Dtime);
        f.TimeIn = textValue(r.TimeIn);
        f.TimeOut = textValue(r.TimeOut);
        f.CCTitle = textValue(r.CCTitle);
        return f;
    });
}

StoreResult<int> loadTexts(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = collectionKey(productUrl);
    return buildItems(db.texts(), sink, hooks, [&](const TextRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::Title, r.Uin, productUin, url);
        // A text row has no cover: its TextDescription is the title, BGColor the background
        // colour, and TextSource goes into Info.
        f.Title = titleText(r.TextDescription);
        f.bcolor = textValue(r.BGColor);
        f.Info = textValue(r.TextSource);
        return f;
    });
}

StoreResult<int> loadQuizs(NewDB_ORM &db, const ItemSink &sink, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = collectionKey(productUrl);
    return buildItems(db.quizzes(), sink, hooks, [&](const QuizRow &r) -> std::optional<ItemFields> {
        // Only the value -1 drops the row; a NULL Answers_Type keeps it.
        if (r.Answers_Type && *r.Answers_Type == -1)
            return std::nullopt;
        ItemFields f = contentFields(Kind::Question, r.Uin, productUin, url);
        f.Title = titleText(r.Question);
        QStringList answers;
        // Example: "a\nb\n" gives ["a", "b", ""], since split keeps empty parts, while "a" with no
        // newline gives the empty list, not ["a"].
        if (!r.Answers.isEmpty() && r.Answers.contains(QLatin1Char('\n')))
            answers = r.Answers.split(QLatin1Char('\n'));
        f.Answers = answers;
        f.GoodAnswer = textValue(r.GoodAnswer);
        // With a NULL Answers_Type the field keeps its default.
        if (r.Answers_Type)
            f.Answers_Type = static_cast<int>(*r.Answers_Type);
        return f;
    });
}

RowLoader rowLoader(int kind)
{
    // Each case yields a plain function pointer of type RowLoader. Default arguments do not travel
    // with a function pointer, so callers must pass a LoadHooks explicitly.
    switch (kind) {
    case Kind::VideoFragment:
        return loadVideos;
    case Kind::AudioFragment:
        return loadSounds;
    case Kind::Image:
        return loadImages;
    case Kind::Title:
        return loadTexts;
    case Kind::Question:
        return loadQuizs;
    case Kind::Film:
        return loadFilms;
    default:
        return nullptr;
    }
}
