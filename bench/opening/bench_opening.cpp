// Opening a large collection through the real window: the loaders, the sorted insertion, the
// event processing while rows load and the section buttons, with the views attached.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "common/messageseam.h"
#include "library/collectionbrowser.h"
#include "library/librarypane.h"
#include "morph/morphanalyzer.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/collectionwriter.h"
#include "store/newdb_orm.h"

namespace {

// Draws a 300 x 300 cover whose hue steps 37 degrees per seed and whose circle shifts right by
// seed % 100 pixels. It is saved as JPEG at quality 80.
QByteArray cover(int seed)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(50 + seed % 100, 60, 120, 120);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// Titles of a few inflected words each, so that a search meets thousands of distinct words.
QString title(QRandomGenerator &random)
{
    // The word list is split once and kept for every later title.
    static const QStringList words =
        QString::fromUtf8(
            "лес леса лесу река реки рекой растения растений животные животных птицы птиц город города "
            "страна страны история истории природа природы вода воды земля земли солнце луна звёзды планета "
            "человек люди детей школа урок уроки сказка сказки герой герои война мир жизнь клетка клеток "
            "дерево деревья цветок цветы музыка картина художник поэт стихи море моря остров горы погода "
            "зима весной лето осенью число дроби задача опыты свет звука энергия машина дорога праздник "
            "семья "
            "дом книга живая древний русский лесные морские зелёный большой первый весенний зимний родной "
            "новый старый удивительный дикие северные южные живут растут летают плавают появились меняется "
            "звучит светит строили жили учатся рисуют читают решают изучают открыли в на о под над за из для")
            .split(QLatin1Char(' '));
    QStringList parts;
    // bounded(5) yields 0 to 4, so a title has 2 to 6 words, which may repeat. The first letter is
    // made upper case and a number below 1000 is appended, as in "Лес реки 417".
    const int count = 2 + random.bounded(5);
    for (int i = 0; i < count; ++i)
        parts << words.at(random.bounded(words.size()));
    parts.first()[0] = parts.first()[0].toUpper();
    return parts.join(QLatin1Char(' ')) + QLatin1Char(' ') + QString::number(random.bounded(1000));
}

// The random generator is seeded with perKind, so a given size always gets the same titles. Only
// creating, opening and committing are checked; single inserts are not.
bool writeCollection(const QString &path, int perKind)
{
    if (!NewDB_ORM::createCollectionDb(path).ok())
        return false;
    CollectionWriter w;
    if (!w.open(path).ok())
        return false;
    w.insertProduct({QStringLiteral("BENCH"), QString::fromUtf8("Большое пособие"), QString(), QString(),
                     QString(), cover(1), QString()});
    QVector<QByteArray> covers;
    for (int i = 0; i < 16; ++i)
        covers << cover(i);
    QRandomGenerator random(perKind);
    for (int i = 0; i < perKind; ++i) {
        const QString n = QString::number(i);
        const QByteArray &c = covers.at(i % covers.size());
        w.insertVideo({QStringLiteral("V") + n, QStringLiteral("F1"), title(random),
                       QStringLiteral("0:00:01"), QStringLiteral("0:00:05"), QStringLiteral("0:00:04"), c,
                       QString()});
        w.insertImage({QStringLiteral("I") + n, title(random), c});
        w.insertText({QStringLiteral("T") + n, title(random), QString(), QString()});
        w.insertQuiz({QStringLiteral("Q") + n, title(random), QString::fromUtf8("Да\nНет"),
                      QString::fromUtf8("Да"), 0});
    }
    if (!w.commit().ok())
        return false;
    // Every fragment names film F1, and the result is whether its empty file could be created.
    QDir(QFileInfo(path).absolutePath()).mkpath(QStringLiteral("video"));
    QFile film(QFileInfo(path).absolutePath() + QStringLiteral("/video/F1.mp4"));
    return film.open(QIODevice::WriteOnly);
}

// A value of -1 means the figure was not measured. openOnce returns early with these values when
// setting up fails.
struct Figures
{
    double open = -1;
    double firstSearch = -1;
    double laterSearch = -1; // median
};

// Each call builds its own program folder: the window's files are linked from the program's folder
// and the collection is written to dbs/big.db. Nothing is shared between calls but the analyser.
Figures openOnce(int perKind, const MorphAnalyzer *analyser)
{
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char *name : {"MediaEditorMain4.ui", "css", "fonts", "loventa.ini"})
        QFile::link(bin + QLatin1Char('/') + QLatin1String(name), dir.filePath(QLatin1String(name)));
    QDir(dir.path()).mkdir(QStringLiteral("dbs"));
    Figures figures;
    if (!writeCollection(dir.filePath(QStringLiteral("dbs/big.db")), perKind))
        return figures;
    // The settings cleared here are the benchmark's own, because main sets the application name
    // and domain first.
    QSettings().clear();
    LoventaApp app(analyser, dir.path());
    // A true result from start is taken as failure, and the figures stay unmeasured.
    if (app.start({}))
        return figures;
    QStandardItemModel *collections = app.ui()->model(Section::Collections);
    CollectionBrowser *browser = app.ui()->collections();
    // loaded ends each wait, whether for the start-up load or for each timed opening.
    QEventLoop loop;
    QObject::connect(browser, &CollectionBrowser::loaded, &loop, &QEventLoop::quit);
    // Start-up opened the only collection already; let it arrive before timing the next ones.
    if (browser->isLoading())
        loop.exec();
    double best = 1e9;
    // The first collection is opened three times and the best time is kept. Each time covers
    // loadProduct, the wait for loaded and one pass of event processing.
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        app.ui()->loadProduct(collections->index(0, 0));
        loop.exec();
        // What the teacher waits for includes the lists laid out with their rows.
        QCoreApplication::processEvents();
        best = qMin(best, clock.nsecsElapsed() / 1e6);
    }
    figures.open = best;

    // A three-word query through the window's own search, as Enter in the field runs it.
    auto *edit = app.mainWindow()->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    edit->setText(QString::fromUtf8("древние лесные растения"));
    QElapsedTimer clock;
    clock.start();
    // The first search is kept apart from the later ones, which are timed under the same
    // conditions.
    app.ui()->lviewFilter();
    // What the teacher waits for includes the list laid out again without the hidden rows.
    QCoreApplication::processEvents();
    figures.firstSearch = clock.nsecsElapsed() / 1e6;
    std::vector<double> later;
    for (int run = 0; run < 15; ++run) {
        // The two queries alternate, so consecutive searches never repeat the same words.
        edit->setText(run % 2 ? QString::fromUtf8("медведь кит слон")
                              : QString::fromUtf8("древние лесные растения"));
        clock.restart();
        app.ui()->lviewFilter();
        QCoreApplication::processEvents();
        later.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(later.begin(), later.end());
    // Index 7 of the fifteen sorted times is the median.
    figures.laterSearch = later[later.size() / 2];
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen is set unconditionally here, whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    // Every message the program would show is answered Ok at once, so no dialog waits for a hand.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    QString error;
    const std::unique_ptr<MorphAnalyzer> analyser =
        MorphAnalyzer::open(QCoreApplication::applicationDirPath() + QStringLiteral("/dicts"), &error);
    if (!analyser) {
        std::fprintf(stderr, "bench_opening: %s\n", qPrintable(error));
        return 1;
    }
    // 5000 and 10000 per kind make 20,000 and 40,000 items. Search figures are printed only for
    // the smaller collection.
    const Figures small = openOnce(5000, analyser.get());
    const Figures large = openOnce(10000, analyser.get());
    std::printf("open collection, 20000 items: %.1f ms (goal: at most 1000 ms)\n", small.open);
    std::printf("open collection, 40000 items: %.1f ms (goal: at most 2.2 x the above)\n", large.open);
    std::printf("ratio 40000/20000: %.2f\n", large.open / small.open);
    std::printf("search in the window, 20000 items, three words: first %.1f ms (goal: at most 300 ms), "
                "then median %.1f ms (goal: at most 20 ms)\n",
                small.firstSearch, small.laterSearch);
    return 0;
}
