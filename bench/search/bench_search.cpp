// The library search over 20,000 items with Russian titles, run by the window itself on a real
// collection: the very first search (no title analysed yet), then searches over titles already
// seen. The list laid out again without the hidden rows is part of what the teacher waits for.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "morph/morphanalyzer.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"

namespace {

// Splits a UTF-8 literal at each '|', so "в|на|о" yields the three words "в", "на" and "о"; the
// Cyrillic word lists below are written this way.
QStringList list(const char *words)
{
    return QString::fromUtf8(words).split(QLatin1Char('|'));
}

// Titles as publishers write them: inflected phrases, numbers, quotes, dashes, brackets, colons.
QStringList makeTitles(int count, const QStringList &vocabulary)
{
    const QStringList nouns = list(
        "лес|леса|лесу|лесе|река|реки|реке|рекой|растения|растений|растениям|животные|животных|птицы|птиц|"
        "птицам|город|города|городе|страна|страны|история|истории|природа|природы|природе|вода|воды|воде|"
        "земля|земли|землёй|солнце|солнца|луна|звёзды|звёзд|планета|планеты|человек|человека|люди|людей|"
        "дети|детей|школа|школы|школе|урок|урока|уроки|сказка|сказки|сказке|герой|героя|герои|война|войны|"
        "мир|мира|жизнь|жизни|клетка|клетки|клеток|растение|дерево|деревья|деревьев|цветок|цветы|цветов|"
        "музыка|музыки|картина|картины|художник|художника|поэт|поэта|стихи|стихов|море|моря|морях|остров|"
        "острова|горы|гор|горах|погода|погоды|времена|года|зима|зимой|весна|весной|лето|летом|осень|осенью|"
        "число|числа|дроби|дробей|задача|задачи|опыт|опыты|опытов|свет|света|звук|звука|энергия|энергии|"
        "машина|машины|дорога|дороги|праздник|праздники|семья|семьи|дом|дома|доме|книга|книги|книгах");
    const QStringList adjectives = list(
        "живая|живой|живые|древний|древние|древнего|русский|русская|русские|русских|лесные|лесных|морские|"
        "морских|зелёный|зелёные|большой|большая|большие|малые|первый|первая|первые|весенний|весенние|"
        "зимний|зимние|летний|осенний|родной|родная|наш|наша|наши|новый|новые|старый|старые|удивительный|"
        "удивительные|интересные|простые|сложные|домашние|домашних|дикие|диких|северные|южные");
    const QStringList verbs =
        list("живут|растут|летают|плавают|появились|рождаются|меняется|работает|звучит|светит|дышат|строили|"
             "жили|учатся|рисуют|читают|решают|наблюдают|изучают|открыли");
    const QStringList preps = list("в|на|о|об|под|над|за|у|из|для|про|с|к|по|без");
    const QStringList kinds = list("Фрагмент|Урок|Тема|Часть|Глава|Опыт|Вопрос|Задание|Слайд|Картина");
    // A fixed seed makes the generator give the same sequence on every run, so each run builds the
    // same 20,000 titles and timings compare across runs.
    QRandomGenerator random(20000);
    // bounded(size) returns an index in [0, size), so every pick is an element of the list it is
    // given.
    auto pick = [&](const QStringList &from) { return from.at(random.bounded(from.size())); };
    QStringList titles;
    titles.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString t;
        // bounded(10) yields 0 to 9; cases 7 and 8 share one shape and 9 falls to default, so each
        // shape gets about a tenth of the titles and the dictionary-word shape about a fifth.
        switch (random.bounded(10)) {
        case 0:
            t = pick(adjectives) + QLatin1Char(' ') + pick(nouns);
            break;
        case 1:
            t = pick(nouns) + QStringLiteral(" и ") + pick(nouns);
            break;
        case 2:
            // The upper bound is exclusive, so the number runs from 1 to 59.
            t = pick(kinds) + QLatin1Char(' ') + QString::number(random.bounded(1, 60)) +
                QStringLiteral(". ") + pick(adjectives) + QLatin1Char(' ') + pick(nouns) + QLatin1Char(' ') +
                pick(preps) + QLatin1Char(' ') + pick(nouns);
            break;
        case 3:
            t = QStringLiteral("«") + pick(adjectives) + QLatin1Char(' ') + pick(nouns) +
                QStringLiteral("» — ") + pick(nouns) + QLatin1Char(' ') + pick(nouns);
            break;
        case 4:
            t = QStringLiteral("Как ") + pick(verbs) + QLatin1Char(' ') + pick(nouns) + QLatin1Char('?');
            break;
        case 5:
            t = pick(nouns) + QStringLiteral(": ") + pick(adjectives) + QLatin1Char(' ') + pick(nouns) +
                QStringLiteral(" (фильм)");
            break;
        case 6:
            t = pick(adjectives) + QLatin1Char(' ') + pick(nouns) + QLatin1Char(' ') + pick(verbs) +
                QLatin1Char(' ') + pick(preps) + QLatin1Char(' ') + pick(nouns) + QStringLiteral(", ") +
                pick(nouns) + QStringLiteral(" и ") + pick(nouns);
            break;
        case 7:
        case 8:
            // Rarer words: the long tail of a real collection's vocabulary.
            t = pick(adjectives) + QLatin1Char(' ') + pick(vocabulary) + QLatin1Char(' ') + pick(preps) +
                QLatin1Char(' ') + pick(vocabulary) + QStringLiteral(" и ") + pick(vocabulary);
            break;
        default:
            // The year runs from 1700 to 2023, since bounded excludes its upper bound.
            t = pick(kinds) + QLatin1Char(' ') + QString::number(random.bounded(1, 12)) +
                QStringLiteral(" – ") + pick(nouns) + QLatin1Char('-') + pick(nouns) + QStringLiteral(" в ") +
                QString::number(random.bounded(1700, 2024)) + QStringLiteral(" году");
            break;
        }
        // Only the first character is raised, so case 3's opening "«" stays as it is and the word
        // after it keeps its lower case.
        t[0] = t[0].toUpper();
        titles.append(t);
    }
    return titles;
}

// The five lists the word search filters get a fifth of the titles each.
FixtureCollection collection(const QStringList &titles)
{
    // Each title goes to one list by its index modulo 5: title 7 gives 7 % 5 = 2 and becomes image
    // "I7". With 20,000 titles each list gets 4,000 rows.
    FixtureCollection c;
    c.product.Uin = QStringLiteral("SEARCH");
    c.product.Name = QString::fromUtf8("Большое пособие");
    // Every video and audio row shares the same in, out and length; the length of 4 seconds is out
    // minus in.
    const QString in = QStringLiteral("0:00:01");
    const QString out = QStringLiteral("0:00:05");
    const QString length = QStringLiteral("0:00:04");
    for (int i = 0; i < titles.size(); ++i) {
        const QString uin = QString::number(i);
        const QString &t = titles.at(i);
        switch (i % 5) {
        case 0:
            c.videos << VideoRow{QStringLiteral("V") + uin, QStringLiteral("F1"), t, in, out, length, {}, {}};
            break;
        case 1:
            c.audios << AudioRow{QStringLiteral("A") + uin, t, in, out, length, {}, {}, {}};
            break;
        case 2:
            c.images << ImageRow{QStringLiteral("I") + uin, t, {}};
            break;
        case 3:
            c.texts << TextRow{QStringLiteral("T") + uin, t, {}, {}};
            break;
        default:
            c.quizzes << QuizRow{QStringLiteral("Q") + uin, t, QString::fromUtf8("Да\nНет"),
                                 QString::fromUtf8("Да"), 0};
            break;
        }
    }
    return c;
}

// Wall-clock and thread-CPU milliseconds of one measured step.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// Converts nanoseconds to fractional milliseconds: 2,500,000 ns gives 2.5 ms.
double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// CPU time of this thread: other programs sharing the cores do not inflate it.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds combine into milliseconds: 1 s and 250,000,000 ns give 1250 ms.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A search's timing together with how many rows stayed visible across the five lists.
struct Run
{
    Timing time;
    int shown = 0;
};

// One search as Enter in the field runs it, with the relayout it causes; counts the rows shown.
Run search(LoventaApp &app, const QString &text)
{
    // The query is typed into the field named lineEdit before the clock starts, so setting the
    // text is not part of the measured time.
    app.mainWindow()->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(text);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    // The filter runs directly, and processEvents then lets the queued relayout finish while the
    // timer is still running, so the relayout is counted in the time.
    app.ui()->lviewFilter();
    QCoreApplication::processEvents();
    Run run;
    run.time = {msSince(timer), cpuMs() - cpu};
    // Visible rows are counted only after the timing is taken, so the counting loop never adds to
    // the measured time.
    for (int section :
         {Section::Video, Section::Audio, Section::Images, Section::Titles, Section::Questions}) {
        const QListView *view = app.ui()->library()->view(section);
        for (int row = 0; row < app.ui()->model(section)->rowCount(); ++row)
            run.shown += view->isRowHidden(row) ? 0 : 1;
    }
    return run;
}

// Wall and CPU values are sorted separately, so the two medians may come from different runs. The
// element at size/2 is taken: with 20 runs that is the 11th smallest, the upper of the two middle
// values.
Timing median(std::vector<Timing> runs)
{
    std::vector<double> wall, cpu;
    for (const Timing &t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// Starts from zero and keeps the larger of each field, so the worst wall time and the worst CPU
// time may belong to different runs.
Timing slowest(const std::vector<Timing> &runs)
{
    Timing worst;
    for (const Timing &t : runs)
        worst = {std::max(worst.wall, t.wall), std::max(worst.cpu, t.cpu)};
    return worst;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is set before QApplication exists, so the window runs without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    // Every message the program would ask about is answered with Ok, so no dialog can stop the run
    // and wait.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    QString error;
    QElapsedTimer timer;
    timer.start();
    // The dictionaries are opened from the dicts folder beside the executable, and only this load
    // is timed for the start-up line of the report.
    const std::unique_ptr<MorphAnalyzer> analyzer =
        MorphAnalyzer::open(QCoreApplication::applicationDirPath() + QStringLiteral("/dicts"), &error);
    if (!analyzer) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return 1;
    }
    const double loadMs = msSince(timer);

    QStringList vocabulary;
    int n = 0;
    // The counter grows for every dictionary word, so positions 0, 97, 194 and so on are the
    // candidates; a hyphenated candidate is dropped rather than replaced by the next word.
    analyzer->forEachDictionaryWord([&](const QString &w, const QStringList &) {
        if (n++ % 97 == 0 && !w.contains(QLatin1Char('-')))
            vocabulary.append(w);
    });
    constexpr int itemCount = 20000;
    const QStringList titles = makeTitles(itemCount, vocabulary);
    QSet<QString> distinct;
    // Words are split on spaces only, so punctuation stays attached: "лесу?" from a "Как …?" title
    // and plain "лесу" count as two distinct words.
    for (const QString &t : titles) {
        for (const QString &w : t.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            distinct.insert(w);
    }

    QTemporaryDir dir;
    // The collection database is written to dbs/search.db inside the temporary folder, which
    // serves as the program folder.
    QDir(dir.path()).mkdir(QStringLiteral("dbs"));
    const QString written =
        writeCollection(dir.filePath(QStringLiteral("dbs/search.db")), collection(titles));
    // writeCollection returns an empty string on success and error text otherwise; either failure
    // here ends the run.
    if (!linkDataFiles(dir.path()) || !written.isEmpty()) {
        std::fprintf(stderr, "bench_search: cannot make the program folder: %s\n", qPrintable(written));
        return 1;
    }
    // Clearing the settings keeps state saved by earlier runs from changing how the window starts.
    QSettings().clear();
    LoventaApp app(analyzer.get(), dir.path());
    // A true result from start means the window failed to come up.
    if (app.start({})) {
        std::fprintf(stderr, "bench_search: the window did not start\n");
        return 1;
    }

    const QString query = QStringLiteral("жизнь лесных животных");
    const QStringList others = {QStringLiteral("древние города России"), QStringLiteral("птицы зимой летают"),
                                QStringLiteral("звёзды над морем"), QStringLiteral("сказки о героях войны")};
    // The first search meets titles that have not been analysed yet, so it carries the one-time
    // analysis cost that later searches no longer pay.
    const Run first = search(app, query);
    std::vector<Timing> again;
    for (int i = 0; i < 20; ++i)
        again.push_back(search(app, query).time);
    std::vector<Timing> other;
    // Four rounds of the four other queries give the 16 timings that the report takes the median
    // of.
    for (int round = 0; round < 4; ++round) {
        for (const QString &q : others)
            other.push_back(search(app, q).time);
    }

    // The row count printed comes from the first search, run over the unanalysed titles.
    std::printf("items: %d in five lists, %lld distinct words; \"%s\" shows %d\n", itemCount,
                qint64(distinct.size()), qPrintable(query), first.shown);
    std::printf("%-44s %8.1f ms\n", "dictionary load (once, at start-up)", loadMs);
    std::printf("%-44s %8s %8s   %s\n", "search in the window", "wall ms", "CPU ms", "goal (wall)");
    auto line = [](const char *what, const Timing &t, const char *goal) {
        std::printf("%-44s %8.1f %8.1f   %s\n", what, t.wall, t.cpu, goal);
    };
    line("first search (no title analysed yet)", first.time, "at most 300 ms");
    line("same query again, median of 20", median(again), "at most 20 ms");
    line("  slowest of the 20", slowest(again), "");
    line("other three-word queries, median of 16", median(other), "at most 20 ms");
    line("  slowest of the 16", slowest(other), "");
    return 0;
}
