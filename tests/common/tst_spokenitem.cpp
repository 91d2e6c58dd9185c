// What a screen reader says for a library row or a scenario slot, from the item's record.
#include <QStandardItem>
#include <QStandardItemModel>
#include <QtTest>

#include "common/spokenitem.h"
#include "store/itemroles.h"
#include "store/kinds.h"
#include "testmain.h"

// Table-driven checks of SpokenItem: duration() is fed a single QVariant, and text() is fed an
// item read through its model index together with an Extra carrying three flags that are not
// stored in the item.
class TestSpokenItem : public QObject
{
    Q_OBJECT

private slots:
    void duration_data();
    void duration();
    void text_data();
    void text();
};

// The rows cover Russian plural choice: 1 and 21 take one noun form, 3 and 22 another, and 5 and
// 12 a third. A part that is zero is left out, so 0:11:00 gives only minutes and 5:00:41 skips the
// minutes. Fractions of a second are dropped, so 0:00:05.500 says 5 seconds and 0:00:00.400 says
// nothing. The text "None", an invalid QVariant and text that is not a time all give an empty
// string.
void TestSpokenItem::duration_data()
{
    QTest::addColumn<QVariant>("dtime");
    QTest::addColumn<QString>("spoken");
    // A local table lets each row carry a readable row name beside its input and expected text,
    // instead of one newRow chain per case.
    const struct
    {
        const char *name;
        QVariant dtime;
        const char *spoken;
    } rows[] = {
        {"one second", QStringLiteral("0:00:01"), "1 секунда"},
        {"few seconds", QStringLiteral("0:00:03"), "3 секунды"},
        {"many seconds", QStringLiteral("0:00:05"), "5 секунд"},
        {"eleven to fourteen are many", QStringLiteral("0:00:12"), "12 секунд"},
        {"twenty-one is one", QStringLiteral("0:00:21"), "21 секунда"},
        {"twenty-two is few", QStringLiteral("0:00:22"), "22 секунды"},
        {"minutes and seconds", QStringLiteral("0:02:05"), "2 минуты 5 секунд"},
        {"whole minutes", QStringLiteral("0:11:00"), "11 минут"},
        {"an hour and a minute", QStringLiteral("1:01:00"), "1 час 1 минута"},
        {"hours", QStringLiteral("5:00:41"), "5 часов 41 секунда"},
        {"milliseconds dropped", QStringLiteral("0:00:05.500"), "5 секунд"},
        {"zero says nothing", QStringLiteral("0:00:00"), ""},
        {"under a second says nothing", QStringLiteral("0:00:00.400"), ""},
        {"none from the database", QStringLiteral("None"), ""},
        {"unset", QVariant(), ""},
        {"not a time", QStringLiteral("скоро"), ""},
    };
    // The expected text is UTF-8 source text, so it is turned into a QString with fromUtf8; a
    // Latin-1 conversion would garble the Cyrillic.
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.dtime << QString::fromUtf8(row.spoken);
}

// Each data row is checked by one call. An empty expected string means duration() must return
// exactly an empty string for that input.
void TestSpokenItem::duration()
{
    QFETCH(QVariant, dtime);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenItem::duration(dtime), spoken);
}

// kind, origin, dtime and available go into item roles, and hidden, onStage and keptOnly go into
// Extra. With origin 1, an available of 1 or true replaces the duration with the not-found phrase,
// while 0 still gives the duration. The word for a video fragment changes with origin: 0 gives one
// word and 1 another. keptOnly gives the cannot-be-shown phrase in place of the duration.
void TestSpokenItem::text_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("origin");
    QTest::addColumn<QVariant>("dtime");
    QTest::addColumn<QVariant>("available");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("onStage");
    QTest::addColumn<bool>("keptOnly");
    QTest::addColumn<QString>("spoken");
    // An invalid QVariant, so the role reads as unset when it is stored.
    const QVariant none;
    QTest::newRow("collection video fragment")
        << QStringLiteral("Белка") << int(Kind::VideoFragment) << QVariant(0) << QVariant(QStringLiteral("0:00:03"))
        << none << false << false << false << QStringLiteral("Видеофрагмент «Белка», 3 секунды");
    QTest::newRow("video file")
        << QStringLiteral("лиса") << int(Kind::VideoFragment) << QVariant(1) << QVariant(QStringLiteral("0:01:00"))
        << QVariant(0) << false << false << false << QStringLiteral("Видео «лиса», 1 минута");
    QTest::newRow("missing sound file")
        << QStringLiteral("песня") << int(Kind::AudioFragment) << QVariant(1) << QVariant(QStringLiteral("0:00:00"))
        << QVariant(1) << false << false << false << QStringLiteral("Звук «песня», файл не найден");
    QTest::newRow("missing, marked true")
        << QStringLiteral("берёза") << int(Kind::Image) << QVariant(1) << none << QVariant(true) << false << false
        << false << QStringLiteral("Изображение «берёза», файл не найден");
    // Tags are stripped and the run of spaces collapses to one: "<b>Глава</b>  1" is spoken as
    // «Глава 1».
    QTest::newRow("title from HTML") << QStringLiteral("<b>Глава</b>  1") << int(Kind::Title) << QVariant(0) << none
                                     << none << false << false << false << QStringLiteral("Титр «Глава 1»");
    // hidden and onStage each add a clause, in that order, after the quoted title.
    QTest::newRow("hidden question on the stage")
        << QStringLiteral("Где?") << int(Kind::Question) << QVariant(1) << none << none << true << true << false
        << QStringLiteral("Вопрос «Где?», скрыт, на сцене");
    QTest::newRow("kept record") << QStringLiteral("Бобр") << int(Kind::VideoFragment) << QVariant(0) << none
                                 << QVariant(1) << false << false << true
                                 << QStringLiteral("Видеофрагмент «Бобр», нельзя показать на этом компьютере");
    QTest::newRow("film") << QStringLiteral("Лес") << int(Kind::Film) << QVariant(0)
                          << QVariant(QStringLiteral("0:00:04")) << none << false << false << false
                          << QStringLiteral("Фильм «Лес», 4 секунды");
    QTest::newRow("collection") << QStringLiteral("Природа") << int(Kind::Collection) << none << none << none
                                << false << false << false << QStringLiteral("Выпуск «Природа»");
    QTest::newRow("HTML material") << QStringLiteral("Зоны") << int(Kind::Html) << QVariant(1) << none << none
                                   << false << false << false << QStringLiteral("Интерактивный материал «Зоны»");
    // With kind 0, text() stores no MType role at all, so only the bare title is spoken, with no
    // kind word and no quotes.
    QTest::newRow("no kind") << QStringLiteral("что-то") << 0 << none << none << none << false << false << false
                             << QStringLiteral("что-то");
    // An empty title leaves only the kind word, with no empty quotes after it.
    QTest::newRow("no title") << QString() << int(Kind::Title) << QVariant(1) << none << none << false << false
                              << false << QStringLiteral("Титр");
}

// text() takes a QModelIndex, so the item has to sit in a real model before it can be spoken.
void TestSpokenItem::text()
{
    QFETCH(QString, title);
    QFETCH(int, kind);
    QFETCH(QVariant, origin);
    QFETCH(QVariant, dtime);
    QFETCH(QVariant, available);
    QFETCH(bool, hidden);
    QFETCH(bool, onStage);
    QFETCH(bool, keptOnly);
    QFETCH(QString, spoken);
    // The model owns the item once it is appended and frees it when the test function returns.
    QStandardItemModel model;
    auto *item = new QStandardItem(title);
    // Kind 0 leaves MType unset rather than storing a zero, which is what the "no kind" row relies
    // on.
    if (kind)
        item->setData(kind, Role::MType);
    item->setData(origin, Role::FOU);
    item->setData(dtime, Role::dtime);
    item->setData(available, Role::available);
    // Before appendRow, item->index() is an invalid index, so text() would see no roles at all.
    model.appendRow(item);
    SpokenItem::Extra extra;
    extra.hidden = hidden;
    extra.onStage = onStage;
    extra.keptOnly = keptOnly;
    QCOMPARE(SpokenItem::text(item->index(), extra), spoken);
}

LOVENTA_TEST_MAIN(TestSpokenItem)
#include "tst_spokenitem.moc"
