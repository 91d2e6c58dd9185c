/*
 * Builds the spoken text of a list row from its model roles: the kind word, the plain title in
 * guillemets, the length in Russian words, then the availability, hidden and on-stage remarks,
 * joined by commas.
 */
#include "common/spokenitem.h"

#include <QModelIndex>
#include <QStringList>
#include <QVariant>

#include "common/paintrules.h"
#include "store/itemroles.h"
#include "store/kinds.h"
#include "store/timetext.h"

namespace {

// The Russian plural of a count: 1 минута, 2 минуты, 5 минут, 11 минут, 21 минута.
QString counted(qint64 count, const char *one, const char *few, const char *many)
{
    // Numbers ending in 11 to 14 take the many form; otherwise the last digit decides: 21 gives
    // "минута", 3 gives "минуты" and 12 gives "минут".
    const qint64 tens = count % 100;
    const qint64 units = count % 10;
    const char *word = many;
    if (tens < 11 || tens > 14) {
        if (units == 1)
            word = one;
        else if (units >= 2 && units <= 4)
            word = few;
    }
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(word);
}

} // namespace

QString SpokenItem::kindWord(int kind, bool fromCollection)
{
    switch (kind) {
    case Kind::VideoFragment:
        return fromCollection ? QString::fromUtf8("Видеофрагмент") : QString::fromUtf8("Видео");
    case Kind::AudioFragment:
        return fromCollection ? QString::fromUtf8("Звуковой фрагмент") : QString::fromUtf8("Звук");
    case Kind::Image:
        return QString::fromUtf8("Изображение");
    case Kind::Title:
        return QString::fromUtf8("Титр");
    case Kind::Question:
        return QString::fromUtf8("Вопрос");
    case Kind::Film:
        return QString::fromUtf8("Фильм");
    case Kind::Html:
        return QString::fromUtf8("Интерактивный материал");
    case Kind::Collection:
        return QString::fromUtf8("Выпуск");
    case Kind::Series:
        return QString::fromUtf8("Серия");
    default:
        return QString();
    }
}

QString SpokenItem::duration(const QVariant &dtime)
{
    const QString shown = shownDuration(dtime);
    // The parsed milliseconds are cut to whole seconds, so a length under one second counts as
    // none.
    const qint64 seconds = shown.isEmpty() ? 0 : timeStr2MlSec(shown) / 1000;
    if (seconds <= 0)
        return QString();
    QStringList parts;
    // Zero parts are left out: 3725 seconds give "1 час 2 минуты 5 секунд", while 3600 give only
    // "1 час".
    if (const qint64 hours = seconds / 3600)
        parts << counted(hours, "час", "часа", "часов");
    if (const qint64 minutes = seconds / 60 % 60)
        parts << counted(minutes, "минута", "минуты", "минут");
    if (const qint64 rest = seconds % 60)
        parts << counted(rest, "секунда", "секунды", "секунд");
    return parts.join(QLatin1Char(' '));
}

QString SpokenItem::text(const QModelIndex &index, const Extra &extra)
{
    if (!index.isValid())
        return QString();
    const QVariant origin = index.data(Role::FOU);
    // A missing FOU role counts as not from a collection; only an explicit 0 counts as from one.
    const bool fromCollection = origin.isValid() && origin.toInt() == 0;
    const QString title = htmlPlainText(index.data(Qt::DisplayRole).toString()).simplified();
    const QString kind = kindWord(index.data(Role::MType).toInt(), fromCollection);
    QStringList parts;
    // Without a kind word the bare title is used; without a title the kind word stands alone.
    if (kind.isEmpty())
        parts << title;
    else if (title.isEmpty())
        parts << kind;
    else
        parts << kind + QString::fromUtf8(" «") + title + QString::fromUtf8("»");
    // The length comes before the availability remark, and keptOnly replaces the missing-file
    // remark rather than adding to it.
    const QString length = duration(index.data(Role::dtime));
    if (!length.isEmpty())
        parts << length;
    // Role 78 is 1 or true on a slot whose file was missing when it was made or read.
    if (extra.keptOnly)
        parts << QString::fromUtf8("нельзя показать на этом компьютере");
    else if (index.data(Role::available).toInt() == 1)
        parts << QString::fromUtf8("файл не найден");
    // The hidden and on-stage remarks are independent and may both follow the availability remark.
    if (extra.hidden)
        parts << QString::fromUtf8("скрыт");
    if (extra.onStage)
        parts << QString::fromUtf8("на сцене");
    return parts.join(QStringLiteral(", "));
}
