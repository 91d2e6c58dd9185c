/*
 * Starts the media framework once per process and asks its discoverer for one file's length,
 * blocking the calling thread. Without a started framework no discoverer is made, and durationMs
 * then answers 0, as it does when the path gives no URI or discovery fails.
 */
#include "scenario/media/mediadiscoverer.h"

#include <mutex>

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include "scenario/media/scenariolog.h"

namespace {

bool startFramework()
{
    // call_once runs the start exactly once even when several lanes construct at once; a failed
    // start is remembered, never retried.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        GError *error = nullptr;
        started = gst_init_check(nullptr, nullptr, &error);
        if (!started)
            qCWarning(lcScenario, "the media framework did not start: %s",
                      error ? error->message : "unknown error");
        g_clear_error(&error);
        if (started)
            gst_pb_utils_init();
    });
    return started;
}

} // namespace

MediaDiscoverer::MediaDiscoverer()
{
    if (!startFramework())
        return;
    GError *error = nullptr;
    m_discoverer = gst_discoverer_new(GstClockTime(GST_SECOND), &error);
    if (!m_discoverer)
        qCWarning(lcScenario, "the media discoverer is not available: %s",
                  error ? error->message : "unknown error");
    g_clear_error(&error);
}

MediaDiscoverer::~MediaDiscoverer()
{
    if (m_discoverer)
        g_object_unref(m_discoverer);
}

qint64 MediaDiscoverer::durationMs(const QString &path, int timeoutMs)
{
    if (!m_discoverer)
        return 0;
    gchar *uri =
        gst_filename_to_uri(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), nullptr);
    if (!uri)
        return 0;
    g_object_set(m_discoverer, "timeout",
                 qMax(GstClockTime(GST_SECOND), GstClockTime(qMax(0, timeoutMs)) * GST_MSECOND), nullptr);
    GError *error = nullptr;
    GstDiscovererInfo *info = gst_discoverer_discover_uri(m_discoverer, uri, &error);
    g_free(uri);
    // A file the framework cannot read is no fault of the program's; its length is simply unknown.
    g_clear_error(&error);
    if (!info)
        return 0;
    qint64 milliseconds = 0;
    const GstClockTime duration = gst_discoverer_info_get_duration(info);
    // Nanoseconds are truncated to milliseconds, so 1,999,999 ns gives 1; a result other than OK
    // gives 0.
    if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK && GST_CLOCK_TIME_IS_VALID(duration))
        milliseconds = qint64(duration / GST_MSECOND);
    g_object_unref(info);
    return milliseconds;
}
