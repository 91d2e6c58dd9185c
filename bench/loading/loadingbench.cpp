// Prints how long the collection reader takes to fill shown list views from collections of 20,000
// and 40,000 items (video fragments, images, titles and questions in equal parts).
#include <algorithm>
#include <cstdio>
#include <iterator>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "store/collectionreader.h"
#include "store/collectionwriter.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"
#include "store/newdb_orm.h"

namespace {

// Fills a 96 x 54 image with a hue that steps 37 degrees per index, wrapping at 360 (index 10
// gives 370 % 360 = 10), and writes the index in its centre so that neighbouring covers differ. It
// returns the image encoded in the given format.
QByteArray smallCover(int i, const char *format)
{
    QImage image(96, 54, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Makes a collection of perKind rows of each of four kinds behind one product, so 5000 gives
// 20,000 items. It returns false when creating the database, opening the writer, any insert or the
// commit fails.
bool makeCollection(const QString &path, int perKind)
{
    CollectionWriter w;
    if (!NewDB_ORM::createCollectionDb(path).ok() || !w.open(path).ok())
        return false;
    QVector<QByteArray> jpegs, pngs;
    // Sixteen covers in each format are encoded once here. The rows cycle through them with i %
    // 16, so encoding is not repeated for every row.
    for (int i = 0; i < 16; ++i) {
        jpegs << smallCover(i, "JPEG");
        pngs << smallCover(i, "PNG");
    }
    bool ok =
        w.insertProduct({QStringLiteral("BENCH"), QStringLiteral("Большое пособие"),
                         QStringLiteral("Окружающий мир"), QString(), QString(), jpegs.at(0), QString()})
            .ok();
    // The ok in the loop condition and the && chain stop all inserting at the first failed insert,
    // including the remaining kinds of that same round.
    for (int i = 0; ok && i < perKind; ++i) {
        const QString n = QString::number(i);
        ok = w.insertVideo({QStringLiteral("v") + n, QStringLiteral("F%1").arg(i % 8),
                            QStringLiteral("Видеофрагмент ") + n, QStringLiteral("0:00:01"),
                            QStringLiteral("0:00:09.500"), QStringLiteral("0:00:08.500"), jpegs.at(i % 16),
                            QString()})
                 .ok() &&
             w.insertImage({QStringLiteral("i") + n, QStringLiteral("Картина ") + n, pngs.at(i % 16)}).ok() &&
             w.insertText({QStringLiteral("t") + n, QStringLiteral("<b>Титр</b> номер ") + n, QString(),
                           QStringLiteral("#FFFFFF")})
                 .ok() &&
             w.insertQuiz({QStringLiteral("q") + n, QStringLiteral("Вопрос ") + n + QLatin1Char('?'),
                           QStringLiteral("да\nнет\nне знаю"), QStringLiteral("да"), 1})
                 .ok();
    }
    // The commit runs only when every insert succeeded.
    if (!ok || !w.commit().ok())
        return false;
    // Half of the films exist, so both branches of the film-file test run.
    QDir(QFileInfo(path).path()).mkpath(QStringLiteral("video"));
    // The loop creates empty files for f = 0, 2, 4 and 6 beside the database. The fragments name
    // films F0 to F7 by i % 8, so half of them point at an existing file.
    for (int f = 0; f < 8; f += 2) {
        QFile film(QFileInfo(path).path() + QStringLiteral("/video/F%1.mp4").arg(f));
        film.open(QIODevice::WriteOnly);
    }
    return true;
}

// Opens the collection the way the window does: the rows are read on the reader's thread and
// put into four shown list views in batches.
double openCollection(const QString &path)
{
    // The four views each get their model and are shown, and processEvents lets them appear,
    // before the timer starts. Their first showing is therefore not counted.
    QStandardItemModel models[4];
    QListView views[4];
    for (int i = 0; i < 4; ++i) {
        views[i].setModel(&models[i]);
        views[i].resize(480, 800);
        views[i].show();
    }
    QApplication::processEvents();
    // The position of a batch's kind in this array picks its model: kind - kinds is the index, so
    // Kind::Title goes to models[2].
    const int kinds[4] = {Kind::VideoFragment, Kind::Image, Kind::Title, Kind::Question};
    int added = 0;
    CollectionReader reader([&](const CollectionReader::Batch &batch) {
        const int *kind = std::find(std::begin(kinds), std::end(kinds), batch.kind);
        // Batches of any other kind are not shown, and their items are deleted here.
        if (kind == std::end(kinds)) {
            qDeleteAll(batch.items);
            return;
        }
        addItems(&models[kind - kinds], batch.items);
        added += batch.items.size();
    });
    // The timed span runs from reader.start until finished quits the loop, plus the layout pass
    // that follows.
    QEventLoop loop;
    QObject::connect(&reader, &CollectionReader::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    reader.start(path);
    loop.exec();
    QApplication::processEvents(); // the final layout of the lists
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The items handed over are checked against the rows the models hold. A mismatch is reported,
    // but its time is still returned.
    if (added != models[0].rowCount() + models[1].rowCount() + models[2].rowCount() + models[3].rowCount())
        std::fprintf(stderr, "item count mismatch\n");
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display the views are shown offscreen, unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("20k/c.db"));
    const QString large = dir.filePath(QStringLiteral("40k/c.db"));
    QDir().mkpath(QFileInfo(small).path());
    QDir().mkpath(QFileInfo(large).path());
    // 5000 and 10000 per kind give the 20,000 and 40,000 items printed below. Each collection has
    // its own folder, so each gets its own video folder.
    if (!makeCollection(small, 5000) || !makeCollection(large, 10000)) {
        std::fprintf(stderr, "cannot make the benchmark collections\n");
        return 1;
    }
    openCollection(small); // warm the file cache and the image plug-ins
    // Each size keeps the best of three runs, with small and large taking turns. The seed of 1e9
    // is above any real time.
    double best20 = 1e9;
    double best40 = 1e9;
    for (int run = 0; run < 3; ++run) {
        best20 = qMin(best20, openCollection(small));
        best40 = qMin(best40, openCollection(large));
    }
    std::printf("open 20000 items: %.3f s\n", best20);
    std::printf("open 40000 items: %.3f s\n", best40);
    // Times of 0.5 s and 1.1 s would print 2.20.
    std::printf("ratio 40000/20000: %.2f\n", best40 / best20);
    return 0;
}
