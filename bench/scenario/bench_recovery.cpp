// The recovery copy of a 1,000-slot lesson: the time each change costs the GUI thread (reading
// the slots; encoding and writing happen on the copy's own thread), beside a plain save of the
// same lesson on the GUI thread, measured in the same run.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardItem>
#include <QTemporaryDir>

#include "scenario/disk/scenariorecovery.h"
#include "scenario/disk/slotrecordcache.h"
#include "scenario/disk/slotrecords.h"
#include "scenario/file/recoveryfile.h"
#include "scenario/file/scnsstream.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/media/slotbuilder.h"
#include "store/itemroles.h"

namespace {

constexpr int slotCount = 1000;
constexpr int changes = 200;
// The 95th percentile of the per-change GUI cost is held to this goal, and the process exits with
// 2 when it is exceeded.
constexpr double goalMs = 2.0;

double msSince(const QElapsedTimer &clock)
{
    // nsecsElapsed gives nanoseconds, so dividing by 1e6 keeps fractions of a millisecond:
    // 1,500,000 ns becomes 1.5 ms.
    return clock.nsecsElapsed() / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The values arrive by copy, so sorting leaves the caller's vector in its order. The index is
    // p times the count, rounded down and clamped to the last element. With 200 values, p = 0.95
    // picks index 190, and p = 1.0 gives 200, which is clamped to 199, the longest.
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// A lesson as a teacher builds one: films and sounds from disk, pictures, typed titles, questions
// and titles read from text files, with collection items this machine lacks among them.
std::vector<std::unique_ptr<QStandardItem>> lesson(const QString &dir)
{
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    for (int i = 0; i < slotCount; ++i) {
        const QString n = QString::number(i);
        // The six kinds repeat with i % 6, so 1,000 slots give 167 each of cases 0 to 3, and 166
        // each of case 4 and the default.
        switch (i % 6) {
        case 0: {
            auto film =
                SlotBuilder::fileSlot(dir + QStringLiteral("/films/film") + n + QStringLiteral(".mp4"), 1,
                                      QString::fromUtf8("Фрагмент фильма ") + n);
            SlotBuilder::setDuration(film.get(), QStringLiteral("0:01:30"));
            slots_.push_back(std::move(film));
            break;
        }
        case 1:
            slots_.push_back(
                SlotBuilder::fileSlot(dir + QStringLiteral("/pictures/p") + n + QStringLiteral(".png"), 3));
            break;
        case 2:
            slots_.push_back(SlotBuilder::titleSlot(QString::fromUtf8("Титр урока номер ") + n,
                                                    QStringLiteral("abcdefghijklmnopqrstuvw") + n));
            break;
        case 3:
            slots_.push_back(SlotBuilder::questionSlot(
                QString::fromUtf8("Сколько будет ") + n + QStringLiteral(" + 1?"),
                {QString::number(i + 1), QString::number(i), QString::number(i + 2)},
                {QString::number(i + 1)}));
            break;
        case 4: {
            SlotBuilder::TextFile text;
            text.text =
                QString::fromUtf8("Текст титра, прочитанный из файла, в несколько строк.\n").repeated(4);
            slots_.push_back(
                SlotBuilder::textFileSlot(dir + QStringLiteral("/t") + n + QStringLiteral(".txt"), text));
            break;
        }
        default: {
            SlotBuilder::Placeholder kept;
            // The placeholder carries the encoded bytes of this list as its record, beside the
            // same item and collection identifiers in its own fields.
            const ScnsValue record(ScnsValue::List{ScnsValue(0), ScnsValue(QStringLiteral("U9")),
                                                   ScnsValue(1), ScnsValue(QStringLiteral("V") + n),
                                                   ScnsValue(QString::fromUtf8("Чужой фрагмент ") + n)});
            kept.record = ScnsStream::encode(record);
            kept.name = QString::fromUtf8("Чужой фрагмент ") + n;
            kept.kind = 1;
            kept.itemUin = QString(QStringLiteral("V") + n);
            kept.collectionUin = QStringLiteral("U9");
            kept.why = QString::fromUtf8("коллекция не установлена");
            slots_.push_back(SlotBuilder::placeholderSlot(kept));
            break;
        }
        }
    }
    return slots_;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ScnsEditor editor;
    // The document is built on the editor's history, so the edits below go through the same
    // history it holds.
    ScenarioDocument document(editor.history());
    {
        // The braces end operation's lifetime right after the insert, before the file name is set
        // and the state is marked saved.
        auto operation = editor.begin();
        editor.insertSlots(0, lesson(dir.path()), QStringLiteral("lesson"));
    }
    document.setFileName(dir.filePath(QString::fromUtf8("урок.scns")));
    document.markSaved();
    ScnsModelClass *model = editor.model();
    // The recovery's lambda captures records by reference. records is declared first, so it is
    // destroyed after recovery and outlives every call the copy makes through it.
    SlotRecordCache records(model);
    ScenarioRecovery recovery(
        &document, [&records] { return records.recoveryRecords(); },
        dir.filePath(QStringLiteral("recovery")));

    // A plain save of the same lesson, all of it on the GUI thread.
    std::vector<double> saves;
    // Each of the 20 rounds reads every record from the model and writes plain.scns again, over
    // the previous round's file, all within the timed span.
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer clock;
        clock.start();
        const ScnsStream::WriteResult written = ScnsStream::writeFile(
            dir.filePath(QStringLiteral("plain.scns")), ScnsValue(SlotRecords::recordsOf(model).records));
        if (!written.ok()) {
            std::fprintf(stderr, "bench_recovery: the plain save failed: %s\n",
                         qPrintable(written.message()));
            return 1;
        }
        saves.push_back(msSince(clock));
    }

    // The same lesson without a copy: what a change costs by itself.
    ScnsEditor bare;
    {
        auto operation = bare.begin();
        bare.insertSlots(0, lesson(dir.path()), QStringLiteral("lesson"));
    }
    auto rename = [](ScnsEditor &on, int i) {
        // 37 shares no factor with 1,000, so the 200 changes land on 200 distinct rows. For
        // example, i = 30 gives 1,110 % 1,000 = 110.
        const int row = (i * 37) % slotCount;
        // The clone and its new text are made before the clock starts, so only the replacement
        // through the history is timed.
        std::unique_ptr<QStandardItem> renamed(on.model()->item(row)->clone());
        renamed->setText(QString::fromUtf8("Переименован ") + QString::number(i));
        QElapsedTimer clock;
        clock.start();
        {
            auto operation = on.begin();
            on.replaceSlot(row, std::move(renamed), QStringLiteral("rename"));
        }
        return msSince(clock);
    };
    std::vector<double> gui;
    std::vector<double> whole;
    std::vector<double> watched;
    std::vector<double> alone;
    for (int i = 0; i < changes; ++i) {
        alone.push_back(rename(bare, i));
        watched.push_back(rename(editor, i));
        // Every change captured on its own: the most the GUI thread can pay for one.
        QElapsedTimer clock;
        clock.start();
        recovery.writeNow();
        // The GUI cost is the time spent in writeNow plus what the watched change took beyond the
        // bare one, clamped at zero. For example, writeNow 0.4 ms, watched 0.9 ms and alone 0.6 ms
        // give 0.7 ms.
        gui.push_back(msSince(clock) + std::max(0.0, watched.back() - alone.back()));
        // Waiting for the disk before the next change keeps each capture separate, and makes whole
        // span from the capture to the file written.
        recovery.waitForDisk();
        whole.push_back(msSince(clock));
    }
    const RecoveryFile::ReadResult read = RecoveryFile::read(recovery.copyPath());
    // The last copy on disk must read back and hold all 1,000 records. Otherwise the timings
    // describe no usable copy, and the run exits with 1.
    if (!read.ok() || int(read.content.records.size()) != slotCount) {
        std::fprintf(stderr, "bench_recovery: the copy does not hold the lesson\n");
        return 1;
    }
    const double median = percentile(gui, 0.5);
    const double p95 = percentile(gui, 0.95);
    std::printf("recovery copy of a %d-slot lesson (%lld bytes), %d changes:\n", slotCount,
                QFileInfo(recovery.copyPath()).size(), changes);
    std::printf(
        "  GUI thread per change, for the copy (reading the slots, and what watching them adds to "
        "the change): median %.2f ms, 95th percentile %.2f ms, longest %.2f ms (goal: at most %.1f ms)\n",
        median, p95, percentile(gui, 1.0), goalMs);
    std::printf("  the change itself (one slot renamed through the history): median %.2f ms with the copy "
                "watching, %.2f ms without\n",
                percentile(watched, 0.5), percentile(alone, 0.5));
    std::printf(
        "  the copy on disk, change to file: median %.2f ms (off the GUI thread but for the part above)\n",
        percentile(whole, 0.5));
    std::printf("  plain save of the same lesson on the GUI thread: median %.2f ms (floor, this run)\n",
                percentile(saves, 0.5));
    std::printf("  at most one capture every %d ms, however fast the changes come\n",
                ScenarioRecovery::delayMs);
    recovery.finish();
    // Exit codes are 0 when the goal is met and 2 when it is missed, while 1 is kept for a failed
    // save or an unreadable copy.
    return p95 <= goalMs ? 0 : 2;
}
