#include "store/rowloaders.h"

#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>

#include "store/itemroles.h"
#include "store/libraryitem.h"
#include "store/newdb_orm.h"

namespace {

QString slashed(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// A NULL column becomes an unset role; an empty text stays an empty text.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

QString titleText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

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

// Runs the shared loop: rows are already in memory; build and add one item per row.
template <typename Row, typename Build>
StoreResult<int> addRows(const StoreResult<QVector<Row>> &rows, QStandardItemModel *model,
                         const LoadHooks &hooks, bool processEvents, Build build)
{
    StoreResult<int> result;
    result.status = rows.status;
    if (!rows.ok() || !model)
        return result;
    // Events processed in the hook may delete the model (the window closing); stop then.
    const QPointer<QStandardItemModel> guard(model);
    for (const Row &row : rows.value) {
        if (processEvents && hooks.beforeRow && !hooks.beforeRow()) {
            result.status = StoreStatus::failure(StoreError::Cancelled, QStringLiteral("loading cancelled"));
            return result;
        }
        if (!guard) {
            result.status = StoreStatus::failure(StoreError::Cancelled, QStringLiteral("model deleted"));
            return result;
        }
        std::optional<ItemFields> fields = build(row);
        if (!fields)
            continue;
        QStandardItem *item = addItm(model, *fields);
        ++result.value;
        if (hooks.itemAdded)
            hooks.itemAdded(item);
    }
    return result;
}

} // namespace

StoreResult<ProductRow> loadProducts(NewDB_ORM &db, QStandardItemModel *model, const QString &productUrl,
                                     const LoadHooks &hooks)
{
    StoreResult<ProductRow> result = db.product();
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
    f.ProductUrl = slashed(productUrl);
    QStandardItem *item = addItm(model, f);
    if (hooks.itemAdded)
        hooks.itemAdded(item);
    return result;
}

StoreResult<int> loadVideos(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = slashed(productUrl);
    return addRows(db.videos(), model, hooks, true, [&](const VideoRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::VideoFragment, r.Uin, productUin, url);
        f.Title = titleText(r.Title);
        f.Icon = imgData2QIcon(r.Cover);
        f.VideoID = textValue(r.FilmUIN);
        f.dtime = textValue(r.Dtime);
        f.TimeIn = textValue(r.TimeIn);
        f.TimeOut = textValue(r.TimeOut);
        f.CCTitle = textValue(r.CCTitle);
        return f;
    });
}

StoreResult<int> loadFilms(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = slashed(productUrl);
    return addRows(db.films(), model, hooks, false, [&](const FilmRow &r) -> std::optional<ItemFields> {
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

StoreResult<int> loadImages(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = slashed(productUrl);
    return addRows(db.images(), model, hooks, true, [&](const ImageRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::Image, r.Uin, productUin, url);
        f.Title = titleText(r.Title);
        f.Icon = imgData2QIcon(r.Cover);
        return f;
    });
}

StoreResult<int> loadSounds(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                            const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = slashed(productUrl);
    return addRows(db.audios(), model, hooks, true, [&](const AudioRow &r) -> std::optional<ItemFields> {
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

StoreResult<int> loadTexts(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = slashed(productUrl);
    return addRows(db.texts(), model, hooks, true, [&](const TextRow &r) -> std::optional<ItemFields> {
        ItemFields f = contentFields(Kind::Title, r.Uin, productUin, url);
        f.Title = titleText(r.TextDescription);
        f.bcolor = textValue(r.BGColor);
        f.Info = textValue(r.TextSource);
        return f;
    });
}

StoreResult<int> loadQuizs(NewDB_ORM &db, QStandardItemModel *model, const QString &productUin,
                           const QString &productUrl, const LoadHooks &hooks)
{
    const QString url = slashed(productUrl);
    return addRows(db.quizzes(), model, hooks, true, [&](const QuizRow &r) -> std::optional<ItemFields> {
        if (r.Answers_Type && *r.Answers_Type == -1)
            return std::nullopt;
        ItemFields f = contentFields(Kind::Question, r.Uin, productUin, url);
        f.Title = titleText(r.Question);
        QStringList answers;
        if (!r.Answers.isEmpty() && r.Answers.contains(QLatin1Char('\n')))
            answers = r.Answers.split(QLatin1Char('\n'));
        f.Answers = answers;
        f.GoodAnswer = textValue(r.GoodAnswer);
        if (r.Answers_Type)
            f.Answers_Type = static_cast<int>(*r.Answers_Type);
        return f;
    });
}
