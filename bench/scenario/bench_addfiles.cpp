// Adding 100 media files of one kind (MP4, MKV, WAV, MP3, AVI, OGG) to a scenario through the
// real window, from the file dialog and by a drop: the time until every slot shows its duration,
// beside reading the same durations with a bare media player one file after another; the longest
// time the window does not answer; and, for one file added alone, the time until its duration
// shows, beside a bare player reading that file. MP4, MKV and AVI lengths come from the
// container's header, WAV, MP3 and OGG ones from the file's headers through TagLib; the media
// framework's discoverer is asked only where these fail.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "../player/benchsupport.h"
#include "bareprobe.h"
#include "common/messageseam.h"
#include "mediafixture.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/collectionwriter.h"
#include "store/itemroles.h"
#include "store/kinds.h"
#include "store/newdb_orm.h"

namespace {

constexpr int fileCount = 100;
constexpr double latencyFloor = 100.0;

constexpr int singleRounds = 15;
constexpr double singleGoalMs = 50.0;

struct MediaKind
{
    const char *suffix;
    int dialog; // the kind whose file dialog offers it
};

// One file made by ffmpeg, copied: the lengths are read from the files all the same.
bool makeFiles(const QString &dir, const MediaKind &kind, QStringList *paths)
{
    const QString suffix = QString::fromLatin1(kind.suffix);
    const QString first = dir + QStringLiteral("/file000.") + suffix;
    if (!makeMedia(first, 7.5).isEmpty())
        return false;
    *paths << first;
    for (int i = 1; i < fileCount; ++i) {
        const QString path = dir + QStringLiteral("/file%1.").arg(i, 3, 10, QLatin1Char('0')) + suffix;
        if (!QFile::copy(first, path))
            return false;
        *paths << path;
    }
    return true;
}

// The longest gap between two ticks of a 2 ms timer: how long the window could not answer. On a
// busy machine part of it is the scheduler's, so the same probe runs over an idle window too.
class LatencyProbe : public QObject
{
public:
    LatencyProbe()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.nsecsElapsed() / 1e6 - m_last);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

bool allShown(ScnsModelClass *model, int count = fileCount)
{
    if (model->rowCount() < count)
        return false;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->data(Role::dtime).toString() != QStringLiteral("0:00:07"))
            return false;
    }
    return true;
}

struct Figures
{
    double shown = -1;
    double longestStall = -1;
};

double idleStall(int milliseconds)
{
    LatencyProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return probe.stop();
}

template <typename Add> Figures measure(LoventaApp &app, Add add, int count = fileCount)
{
    Figures figures;
    ScnsPane *pane = app.ui()->scenario();
    pane->resetScenario();
    QCoreApplication::processEvents();
    LatencyProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    // The add itself runs from the event loop, as a key press or a drop would.
    QTimer::singleShot(0, app.mainWindow(), add);
    while (!allShown(pane->model(), count) && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    figures.shown = clock.nsecsElapsed() / 1e6;
    figures.longestStall = probe.stop();
    if (!allShown(pane->model(), count))
        figures.shown = -1;
    return figures;
}

void drop(LoventaApp &app, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QWidget *viewport = app.ui()->scenario()->view()->viewport();
    const QPoint pos(10, 10);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent dropped(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever else runs on the machine, the bench's own copy takes any free port.
    qputenv("LOVENTA_REMOTE_PORT", "0");
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        qputenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });

    QTemporaryDir dir;
    const std::vector<MediaKind> kinds{{"mp4", Kind::VideoFragment}, {"mkv", Kind::VideoFragment},
                                       {"wav", Kind::AudioFragment}, {"mp3", Kind::AudioFragment},
                                       {"avi", Kind::VideoFragment}, {"ogg", Kind::AudioFragment}};
    std::vector<QStringList> files(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k) {
        const QString folder = dir.filePath(QString::fromLatin1(kinds[k].suffix));
        if (!QDir().mkpath(folder) || !makeFiles(folder, kinds[k], &files[k])) {
            std::fprintf(stderr, "bench_addfiles: ffmpeg could not make the %s files\n", kinds[k].suffix);
            return 1;
        }
    }
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char *name : {"MediaEditorMain4.ui", "css", "fonts", "loventa.ini"})
        QFile::link(bin + QLatin1Char('/') + QLatin1String(name), dir.filePath(QLatin1String(name)));
    QDir(dir.path()).mkdir(QStringLiteral("dbs"));
    {
        NewDB_ORM db;
        db.createCollectionDb(dir.filePath(QStringLiteral("dbs/bench.db")));
        CollectionWriter writer;
        writer.open(dir.filePath(QStringLiteral("dbs/bench.db")));
        writer.insertProduct({QStringLiteral("BENCH"), QStringLiteral("Bench"), {}, {}, {}, {}, {}});
        writer.commit();
    }
    QSettings().clear();
    LoventaApp app(nullptr, dir.path());
    if (app.start({})) {
        std::fprintf(stderr, "bench_addfiles: the program did not start\n");
        return 1;
    }
    QStringList chosen;
    MessageSeam::setFileAnswerer([&chosen](const FileRequest &) { return chosen; });

    // Warm the back-end's plugins once, so that neither side pays for loading them.
    for (const QStringList &some : files) {
        bench::bareSequential(some.mid(0, 2));
        measure(
            app, [&app, &some] { app.ui()->addItem(some.first()); }, 1);
    }

    std::printf("durations of %d media files of one kind added to a scenario; MP4, MKV and AVI from the "
                "container's header, WAV, MP3 and OGG through TagLib (shared machine: each figure beside its "
                "floor from the same run)\n",
                fileCount);
    bool ok = true;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const QStringList &some = files[k];
        const char *suffix = kinds[k].suffix;
        const double bare = bench::bareSequential(some);
        chosen = some;
        const int dialogKind = kinds[k].dialog;
        const Figures dialog =
            measure(app, [&app, dialogKind] { app.ui()->scenario()->view()->addContent(dialogKind); });
        const Figures dropped = measure(app, [&app, &some] { drop(app, some); });
        std::vector<double> alone(singleRounds), bareAlone(singleRounds);
        for (int round = 0; round < singleRounds; ++round) {
            const QString file = some.at(round + 2);
            alone[size_t(round)] = measure(
                                       app, [&app, file] { app.ui()->addItem(file); }, 1)
                                       .shown;
            bareAlone[size_t(round)] = bench::bareSequential({file});
        }
        const double idle = idleStall(int(std::max(dialog.shown, 100.0)));
        const double aloneP50 = bench::percentile(alone, 0.5);
        const double aloneP95 = bench::percentile(alone, 0.95);
        std::printf("%s, %d files:\n", suffix, fileCount);
        std::printf("  one bare player after another: %.0f ms\n", bare);
        std::printf("  from the dialog, every duration shown: %.0f ms (%.3f x the bare reading)\n",
                    dialog.shown, dialog.shown / bare);
        std::printf("  by a drop, every duration shown: %.0f ms (%.3f x the bare reading)\n", dropped.shown,
                    dropped.shown / bare);
        std::printf(
            "  longest time the window did not answer: dialog %.0f ms, drop %.0f ms (floor: below %.0f ms); "
            "an idle window over as long: %.0f ms\n",
            dialog.longestStall, dropped.longestStall, latencyFloor, idle);
        std::printf(
            "  one file added alone, duration shown: p50 %.1f ms, p95 %.1f ms (goal: within %.0f ms); "
            "a bare player on it: p50 %.1f ms\n",
            aloneP50, aloneP95, singleGoalMs, bench::percentile(bareAlone, 0.5));
        ok = ok && dialog.shown > 0 && dropped.shown > 0 && dialog.longestStall < latencyFloor &&
             dropped.longestStall < latencyFloor && aloneP50 >= 0 && aloneP95 <= singleGoalMs;
    }
    return ok ? 0 : 2;
}
