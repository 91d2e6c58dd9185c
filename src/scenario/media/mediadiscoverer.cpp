#include "scenario/media/mediadiscoverer.h"

#include <deque>
#include <thread>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include "scenario/media/scenariolog.h"

namespace {

// The discoverer refuses a bound below a second; shorter ones are kept by our own watchdog.
constexpr GstClockTime shortestOwnTimeout = GST_SECOND;

using Task = std::function<void()>;

gboolean runTask(gpointer task)
{
    (*static_cast<Task *>(task))();
    return G_SOURCE_REMOVE;
}

void dropTask(gpointer task)
{
    delete static_cast<Task *>(task);
}

// The length a WAV or MP3 file states in its own headers, read by TagLib: a few small reads
// instead of a pipeline set up and torn down by the discoverer. Nothing when it states none.
qint64 statedLength(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    if (suffix != QLatin1String("wav") && suffix != QLatin1String("mp3"))
        return 0;
    const TagLib::FileRef read(QFile::encodeName(file.absoluteFilePath()).constData(), true,
                               TagLib::AudioProperties::Fast);
    return read.isNull() || !read.audioProperties() ? 0 : read.audioProperties()->lengthInMilliseconds();
}

} // namespace

struct MediaDiscoverer::Private
{
    struct Job
    {
        QString path;
        Answer answer;
    };

    // One discoverer with at most one file in hand. A file whose time is up is answered at
    // once, but the discoverer keeps it until it lets go (at its own bound at the latest).
    struct Lane
    {
        Private *d = nullptr;
        GstDiscoverer *discoverer = nullptr;
        gulong handler = 0;
        bool busy = false;
        bool waiting = false;
        Job job;
        QByteArray uri;
        GSource *watchdog = nullptr;
    };

    GMainContext *context = g_main_context_new();
    GMainLoop *loop = g_main_loop_new(context, FALSE);
    std::thread thread;

    // Owned by the thread.
    std::deque<Job> queue;
    std::vector<std::unique_ptr<Lane>> lanes;
    int parallel = 4;
    int timeoutMs = 5000;
    bool feedPlanned = false;

    // Runs task on the discoverer's thread.
    void post(Task task)
    {
        g_main_context_invoke_full(context, G_PRIORITY_DEFAULT, runTask, new Task(std::move(task)), dropTask);
    }

    // Runs task on the discoverer's thread once the current callback has returned, so that a
    // discoverer is never handed a file from inside its own signal.
    void later(Task task)
    {
        GSource *source = g_idle_source_new();
        g_source_set_callback(source, runTask, new Task(std::move(task)), dropTask);
        g_source_attach(source, context);
        g_source_unref(source);
    }

    void run()
    {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        for (const std::unique_ptr<Lane> &lane : lanes) {
            if (lane)
                release(*lane);
        }
        lanes.clear();
        queue.clear();
        g_main_context_pop_thread_default(context);
    }

    GstClockTime ownTimeout() const
    {
        return qMax(shortestOwnTimeout, GstClockTime(timeoutMs) * GST_MSECOND);
    }

    std::unique_ptr<Lane> makeLane()
    {
        GError *error = nullptr;
        GstDiscoverer *discoverer = gst_discoverer_new(ownTimeout(), &error);
        if (!discoverer) {
            qCWarning(lcScenario, "the media discoverer is not available: %s",
                      error ? error->message : "unknown error");
            g_clear_error(&error);
            return nullptr;
        }
        auto lane = std::make_unique<Lane>();
        lane->d = this;
        lane->discoverer = discoverer;
        lane->handler = g_signal_connect(discoverer, "discovered", G_CALLBACK(discovered), lane.get());
        // Its sources go on this thread's context, pushed as the default above.
        gst_discoverer_start(discoverer);
        return lane;
    }

    void release(Lane &lane)
    {
        stopWatchdog(lane);
        g_signal_handler_disconnect(lane.discoverer, lane.handler);
        // Not stopped first: stopping a discoverer in the middle of a file locks it up (its
        // pads go while it holds its own lock); letting it go takes its pads' signals first.
        g_object_unref(lane.discoverer);
        lane.discoverer = nullptr;
    }

    void stopWatchdog(Lane &lane)
    {
        if (!lane.watchdog)
            return;
        g_source_destroy(lane.watchdog);
        g_source_unref(lane.watchdog);
        lane.watchdog = nullptr;
    }

    void enqueue(Job job)
    {
        queue.push_back(std::move(job));
        feed();
    }

    void planFeed()
    {
        if (feedPlanned)
            return;
        feedPlanned = true;
        later([this] {
            feedPlanned = false;
            feed();
        });
    }

    void feed()
    {
        for (int i = 0; i < parallel && !queue.empty(); ++i) {
            if (size_t(i) == lanes.size())
                lanes.push_back(makeLane());
            Lane *lane = lanes.at(size_t(i)).get();
            if (!lane) {
                // Without a discoverer nothing can be read; every file answers at once.
                while (!queue.empty()) {
                    queue.front().answer(0);
                    queue.pop_front();
                }
                return;
            }
            while (!lane->busy && !queue.empty()) {
                Job job = std::move(queue.front());
                queue.pop_front();
                start(*lane, std::move(job));
            }
        }
    }

    void start(Lane &lane, Job job)
    {
        const QFileInfo info(job.path);
        if (!info.isFile()) {
            job.answer(0);
            return;
        }
        if (const qint64 stated = statedLength(info); stated > 0) {
            job.answer(stated);
            return;
        }
        gchar *uri = gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), nullptr);
        if (!uri) {
            job.answer(0);
            return;
        }
        lane.busy = true;
        lane.waiting = true;
        lane.job = std::move(job);
        lane.uri = uri;
        g_free(uri);
        g_object_set(lane.discoverer, "timeout", ownTimeout(), nullptr);
        lane.watchdog = g_timeout_source_new(guint(qMax(0, timeoutMs)));
        g_source_set_callback(lane.watchdog, timedOut, &lane, nullptr);
        g_source_attach(lane.watchdog, context);
        if (!gst_discoverer_discover_uri_async(lane.discoverer, lane.uri.constData()))
            let(lane, 0);
    }

    // The lane's discoverer has let go of its file: answers it unless its time was up already,
    // and gives the lane the next one.
    void let(Lane &lane, qint64 milliseconds)
    {
        stopWatchdog(lane);
        lane.busy = false;
        lane.uri.clear();
        answer(lane, milliseconds);
        planFeed();
    }

    // Answers the lane's file unless its time was up already.
    static void answer(Lane &lane, qint64 milliseconds)
    {
        if (!lane.waiting)
            return;
        lane.waiting = false;
        Job job = std::move(lane.job);
        lane.job = Job();
        job.answer(milliseconds);
    }

    static void discovered(GstDiscoverer *, GstDiscovererInfo *info, GError *, gpointer data)
    {
        Lane &lane = *static_cast<Lane *>(data);
        if (!lane.busy || lane.uri != gst_discoverer_info_get_uri(info))
            return;
        qint64 milliseconds = 0;
        const GstClockTime duration = gst_discoverer_info_get_duration(info);
        if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK && GST_CLOCK_TIME_IS_VALID(duration))
            milliseconds = qint64(duration / GST_MSECOND);
        lane.d->let(lane, milliseconds);
    }

    static gboolean timedOut(gpointer data)
    {
        Lane &lane = *static_cast<Lane *>(data);
        // The source ends with this call; it must not be destroyed again.
        g_source_unref(lane.watchdog);
        lane.watchdog = nullptr;
        answer(lane, 0);
        return G_SOURCE_REMOVE;
    }
};

MediaDiscoverer::MediaDiscoverer()
    : d(std::make_unique<Private>())
{
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        qCWarning(lcScenario, "the media framework did not start: %s",
                  error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    gst_pb_utils_init();
    d->thread = std::thread([this] { d->run(); });
}

MediaDiscoverer::~MediaDiscoverer()
{
    d->post([this] { g_main_loop_quit(d->loop); });
    d->thread.join();
    g_main_loop_unref(d->loop);
    g_main_context_unref(d->context);
}

void MediaDiscoverer::discover(const QString &path, Answer answer)
{
    d->post([this, job = Private::Job{path, std::move(answer)}]() mutable { d->enqueue(std::move(job)); });
}

void MediaDiscoverer::setParallel(int discoverers)
{
    d->post([this, discoverers] {
        d->parallel = qMax(1, discoverers);
        d->feed();
    });
}

void MediaDiscoverer::setTimeout(int milliseconds)
{
    d->post([this, milliseconds] { d->timeoutMs = qMax(0, milliseconds); });
}
