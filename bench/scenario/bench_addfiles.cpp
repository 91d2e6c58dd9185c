// Adding 100 video files to a scenario through the real window, from the file dialog and by a
// drop: the time until every slot shows its duration, beside reading the same durations with a
// bare media player one file after another; and the longest time the window does not answer.
#include <algorithm>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "bareprobe.h"
#include "common/messageseam.h"
#include "scenario/qscnslistviewclass.h"
#include "scenario/scnseditor.h"
#include "scenario/scnsmodelclass.h"
#include "scenario/scnspane.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/collectionwriter.h"
#include "store/itemroles.h"
#include "store/newdb_orm.h"

namespace {

constexpr int fileCount = 100;
constexpr double latencyFloor = 100.0;

bool makeFilms(const QString &dir, QStringList *paths)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QString first = dir + QStringLiteral("/film000.mp4");
    QProcess p;
    p.start(ffmpeg,
            {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=duration=7:size=320x240:rate=25"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=7"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-shortest"), first});
    if (ffmpeg.isEmpty() || !p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    *paths << first;
    for (int i = 1; i < fileCount; ++i) {
        const QString path = dir + QStringLiteral("/film%1.mp4").arg(i, 3, 10, QLatin1Char('0'));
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

bool allShown(ScnsModelClass *model)
{
    if (model->rowCount() < fileCount)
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

template <typename Add> Figures measure(LoventaApp &app, Add add)
{
    Figures figures;
    ScnsPane *pane = app.ui()->scenario();
    pane->newScenario();
    QCoreApplication::processEvents();
    LatencyProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    // The add itself runs from the event loop, as a key press or a drop would.
    QTimer::singleShot(0, app.mainWindow(), add);
    while (!allShown(pane->model()) && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    figures.shown = clock.nsecsElapsed() / 1e6;
    figures.longestStall = probe.stop();
    if (!allShown(pane->model()))
        figures.shown = -1;
    return figures;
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
    QStringList films;
    if (!makeFilms(dir.path(), &films)) {
        std::fprintf(stderr, "bench_addfiles: ffmpeg could not make the films\n");
        return 1;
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
    MessageSeam::setFileAnswerer([&films](const FileRequest &) { return films; });

    // Warm the back-end's plugins once, so that neither side pays for loading them.
    bench::bareSequential(films.mid(0, 2));
    const double bare = bench::bareSequential(films);
    const Figures dialog = measure(app, [&app] { app.ui()->ScnsView->addContent(1); });
    const Figures dropped = measure(app, [&app, &films] {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &film : films)
            urls << QUrl::fromLocalFile(film);
        data.setUrls(urls);
        QWidget *viewport = app.ui()->ScnsView->viewport();
        const QPoint pos(10, 10);
        QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    });

    const double idle = idleStall(int(dialog.shown));

    std::printf("durations of %d video files, one bare player after another: %.0f ms\n", fileCount, bare);
    std::printf("added from the dialog, until every duration is shown: %.0f ms (%.2f x the bare reading)\n",
                dialog.shown, dialog.shown / bare);
    std::printf("added by a drop, until every duration is shown: %.0f ms (%.2f x the bare reading)\n",
                dropped.shown, dropped.shown / bare);
    std::printf(
        "longest time the window did not answer: dialog %.0f ms, drop %.0f ms (floor: below %.0f ms); "
        "an idle window over as long: %.0f ms\n",
        dialog.longestStall, dropped.longestStall, latencyFloor, idle);
    const bool ok = dialog.shown > 0 && dropped.shown > 0 && dialog.longestStall < latencyFloor &&
                    dropped.longestStall < latencyFloor;
    return ok ? 0 : 2;
}
