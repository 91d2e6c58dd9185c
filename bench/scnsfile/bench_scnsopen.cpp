// Opening a scenario of 1,000 file records of one kind (MP4, MKV, WAV, MP3, AVI, OGG) in the real
// window: the time until the list is shown and until every duration is known, beside the codec
// alone and beside reading the same durations with a bare media player one file after another.
// MP4, MKV and AVI lengths come from the container's header, WAV, MP3 and OGG ones from the
// file's headers through TagLib; the media framework's discoverer is asked only where these fail.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaPlayer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "bareprobe.h"
#include "collectionfixture.h"
#include "common/messageseam.h"
#include "mediafixture.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"

namespace {

constexpr int fileCount = 1000;
// Reading every length one after another takes minutes; a tenth of the files is read and scaled.
constexpr int sequentialSample = 100;
constexpr double shownFloorMs = 300;
constexpr double speedupFloor = 5;

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

bool allKnown(ScnsModelClass *model)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->data(Role::dtime).toString() == QLatin1String("0:00:00") ||
            !model->item(row)->data(Role::dtime).isValid())
            return false;
    }
    return model->rowCount() == fileCount;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LOVENTA_REMOTE_PORT", "0");
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });

    QTemporaryDir dir;
    const std::vector<const char *> kinds{"mp4", "mkv", "wav", "mp3", "avi", "ogg"};
    std::vector<QStringList> paths(kinds.size());
    std::vector<QString> scenarios;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const QString suffix = QString::fromLatin1(kinds[k]);
        QDir(dir.path()).mkpath(QStringLiteral("media/") + suffix);
        ScnsValue::List records;
        for (int i = 0; i < fileCount; ++i) {
            const QString name = QStringLiteral("clip%1").arg(i, 4, 10, QLatin1Char('0'));
            const QString path =
                dir.filePath(QStringLiteral("media/%1/").arg(suffix) + name + QLatin1Char('.') + suffix);
            if (i == 0 ? !makeMedia(path, 2.5).isEmpty() : !QFile::copy(paths[k].first(), path)) {
                std::fprintf(stderr, "bench_scnsopen: could not make %s\n", qPrintable(path));
                return 1;
            }
            paths[k] << path;
            records.push_back(
                ScnsValue(ScnsValue::List{ScnsValue(1), ScnsValue(path), ScnsValue(1), ScnsValue(name)}));
        }
        scenarios.push_back(dir.filePath(suffix + QStringLiteral(".scns")));
        if (!ScnsStream::writeFile(scenarios.back(), ScnsValue(records)).ok())
            return 1;
    }

    if (!linkDataFiles(dir.path()) || !QDir(dir.path()).mkdir(QStringLiteral("dbs")))
        return 1;
    FixtureCollection collection;
    collection.product.Uin = QStringLiteral("BENCH");
    collection.product.Name = QStringLiteral("Bench");
    if (!writeCollection(dir.filePath(QStringLiteral("dbs/bench.db")), collection).isEmpty())
        return 1;
    QSettings().clear();
    LoventaApp app(nullptr, dir.path());
    if (app.start({})) {
        std::fprintf(stderr, "bench_scnsopen: the program did not start\n");
        return 1;
    }

    bool ok = true;
    std::printf(
        "scenarios of %d file records of one kind; MP4, MKV and AVI lengths from the container's "
        "header, WAV, MP3 and OGG through TagLib (shared machine: each figure beside its floor from the "
        "same run)\n",
        fileCount);
    for (size_t k = 0; k < kinds.size(); ++k) {
        QElapsedTimer clock;
        clock.start();
        const ScnsStream::ReadResult read = ScnsStream::readFile(scenarios[k]);
        const double codec = msSince(clock);
        if (!read.ok())
            return 1;

        // Warm the back-end's plugins once, so that neither side pays for loading them.
        bench::bareSequential(paths[k].mid(0, 2));
        const double sequential =
            bench::bareSequential(paths[k].mid(0, sequentialSample)) * fileCount / sequentialSample;

        ScnsPane *pane = app.ui()->scenario();
        clock.restart();
        if (!app.ui()->openScn(scenarios[k]))
            return 1;
        const double shown = msSince(clock);
        while (!allKnown(pane->model()) && clock.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double known = msSince(clock);
        const bool complete = allKnown(pane->model());

        std::printf("%s:\n", kinds[k]);
        std::printf("  codec alone: %.1f ms\n", codec);
        std::printf("  list shown: %.1f ms (floor: at most %.0f ms)\n", shown, shownFloorMs);
        std::printf("  every duration known: %.0f ms%s\n", known, complete ? "" : " (NOT ALL KNOWN)");
        std::printf("  bare player, one file after another: %.0f ms (%d files read, scaled to %d)\n",
                    sequential, sequentialSample, fileCount);
        std::printf("  durations %.1f x faster than one after another (floor: at least %.0f x)\n",
                    sequential / known, speedupFloor);
        ok = ok && complete && shown <= shownFloorMs && sequential / known >= speedupFloor;
    }
    return ok ? 0 : 2;
}
