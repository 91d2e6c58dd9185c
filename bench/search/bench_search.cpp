// The library search over 20,000 items with Russian titles, filtered the way the list filter does
// it: the very first search (nothing analysed yet), then searches over titles already seen.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardItemModel>

#include "library/searchmatch.h"
#include "morph/morphanalyzer.h"

namespace {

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
    QRandomGenerator random(20000);
    auto pick = [&](const QStringList &from) { return from.at(random.bounded(from.size())); };
    QStringList titles;
    titles.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString t;
        switch (random.bounded(10)) {
        case 0:
            t = pick(adjectives) + QLatin1Char(' ') + pick(nouns);
            break;
        case 1:
            t = pick(nouns) + QStringLiteral(" и ") + pick(nouns);
            break;
        case 2:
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
            t = pick(kinds) + QLatin1Char(' ') + QString::number(random.bounded(1, 12)) +
                QStringLiteral(" – ") + pick(nouns) + QLatin1Char('-') + pick(nouns) + QStringLiteral(" в ") +
                QString::number(random.bounded(1700, 2024)) + QStringLiteral(" году");
            break;
        }
        t[0] = t[0].toUpper();
        titles.append(t);
    }
    return titles;
}

// One search over the model, as the list filter runs it; returns the number of rows shown.
int search(const SearchMatcher &matcher, const QStandardItemModel &model, const QString &field)
{
    const QString q = SearchMatcher::removeRemovalSet(field);
    const QSet<QString> forms = q.isEmpty() ? QSet<QString>() : matcher.normalFormSet(q.toLower());
    int shown = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString text = model.item(row)->data(Qt::DisplayRole).toString();
        if (q.isEmpty() || matcher.sharesNormalForm(text.toLower(), forms))
            ++shown;
    }
    return shown;
}

// The same search analysing every word of every title twice, with no cache at all.
int searchUncached(const MorphAnalyzer &analyzer, const QStandardItemModel &model, const QString &field)
{
    auto forms = [&](const QString &text) {
        QStringList out;
        for (const QString &w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (!SearchMatcher::isExcludedPartOfSpeech(analyzer.parse(w).tag))
                out.append(analyzer.parse(SearchMatcher::removeRemovalSet(w)).normalForm);
        }
        return out;
    };
    const QString q = SearchMatcher::removeRemovalSet(field);
    const QStringList f = forms(q.toLower());
    const QSet<QString> query(f.begin(), f.end());
    int shown = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStringList t = forms(model.item(row)->data(Qt::DisplayRole).toString().toLower());
        if (QSet<QString>(t.begin(), t.end()).intersects(query))
            ++shown;
    }
    return shown;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// CPU time of this thread: other programs sharing the cores do not inflate it.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString error;
    QElapsedTimer timer;
    timer.start();
    const auto analyzer = MorphAnalyzer::open(QString(), &error);
    if (!analyzer) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double loadMs = msSince(timer);

    QStringList vocabulary;
    int n = 0;
    analyzer->forEachDictionaryWord([&](const QString &w, const QStringList &) {
        if (n++ % 97 == 0 && !w.contains(QLatin1Char('-')))
            vocabulary.append(w);
    });
    constexpr int itemCount = 20000;
    const QStringList titles = makeTitles(itemCount, vocabulary);
    QStandardItemModel model;
    for (const QString &title : titles)
        model.appendRow(new QStandardItem(title));

    const QString query = QStringLiteral("жизнь лесных животных");
    const QStringList others = {QStringLiteral("древние города России"), QStringLiteral("птицы зимой летают"),
                                QStringLiteral("звёзды над морем"), QStringLiteral("сказки о героях войны")};

    SearchMatcher matcher(analyzer.get());
    timer.restart();
    double cpu = cpuMs();
    const int firstShown = search(matcher, model, query);
    const double firstMs = msSince(timer);
    const double firstCpu = cpuMs() - cpu;
    const int distinctWords = matcher.cachedWords();

    std::vector<double> again, againCpu;
    for (int i = 0; i < 20; ++i) {
        timer.restart();
        cpu = cpuMs();
        search(matcher, model, query);
        again.push_back(msSince(timer));
        againCpu.push_back(cpuMs() - cpu);
    }
    std::vector<double> otherMs, otherCpu;
    for (int round = 0; round < 4; ++round) {
        for (const QString &q : others) {
            timer.restart();
            cpu = cpuMs();
            search(matcher, model, q);
            otherMs.push_back(msSince(timer));
            otherCpu.push_back(cpuMs() - cpu);
        }
    }
    std::vector<double> cleared;
    for (int i = 0; i < 3; ++i) {
        matcher.clearCache();
        timer.restart();
        search(matcher, model, query);
        cleared.push_back(msSince(timer));
    }
    timer.restart();
    const int uncachedShown = searchUncached(*analyzer, model, query);
    const double uncachedMs = msSince(timer);
    for (auto *v : {&again, &againCpu, &otherMs, &otherCpu})
        std::sort(v->begin(), v->end());
    std::sort(cleared.begin(), cleared.end());

    std::printf("items: %d with %d distinct words; query \"%s\" shows %d\n", itemCount, distinctWords,
                qPrintable(query), firstShown);
    std::printf("%-46s %8.1f ms\n", "dictionary load (once, at start-up)", loadMs);
    std::printf("%-46s %8s %8s\n", "", "wall ms", "CPU ms");
    std::printf("%-46s %8.1f %8.1f\n", "first search (nothing analysed yet)", firstMs, firstCpu);
    std::printf("%-46s %8.2f %8.2f\n", "same query again, median of 20", again[again.size() / 2],
                againCpu[againCpu.size() / 2]);
    std::printf("%-46s %8.2f %8.2f\n", "  slowest of the 20", again.back(), againCpu.back());
    std::printf("%-46s %8.2f %8.2f\n", "other three-word queries, median of 16", otherMs[otherMs.size() / 2],
                otherCpu[otherCpu.size() / 2]);
    std::printf("%-46s %8.2f %8.2f\n", "  slowest of the 16", otherMs.back(), otherCpu.back());
    std::printf("%-46s %8.1f\n", "cache cleared before the search, median of 3", cleared[cleared.size() / 2]);
    std::printf("%-46s %8.1f          (shows %d)\n", "every word analysed twice, no cache", uncachedMs,
                uncachedShown);
    return 0;
}
