/*
 * Backs two scns commands with the program's own classes. pack reads the records and lets
 * ScnsPacker prepare the package beside the file. It stops with exit code 3 while the media folder
 * holds files and --clear is absent; otherwise it plans, copies and writes the packed scenario. It
 * prints the package folder on standard output and each file left behind on standard error. check
 * loads the program's settings and collection store to learn what is installed, then prints the
 * number, name and problem of each record that will not play.
 */
#include <cstdio>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include "commands.h"
#include "scenario/file/scnspacker.h"
#include "scenario/file/scnsrecord.h"
#include "store/collectionstore.h"
#include "store/founditem.h"
#include "store/itemroles.h"
#include "store/programfolders.h"
#include "store/settingskeys.h"

// `scns pack FILE [--clear]` packs a scenario beside itself as the window does; `scns check FILE`
// names the slots that will not play on this machine.
namespace {

// Lines go out in the local encoding with a newline added.
void say(FILE *stream, const QString &line)
{
    std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
}

QString leftReason(ScnsPacker::Left reason)
{
    switch (reason) {
    case ScnsPacker::Left::Missing:
        return QStringLiteral("file missing");
    case ScnsPacker::Left::NotRegular:
        return QStringLiteral("not a regular file");
    case ScnsPacker::Left::CopyFailed:
        return QStringLiteral("copy failed");
    case ScnsPacker::Left::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QString();
}

// Gives text for each refusal but None, which pack never passes here.
QString refusalReason(ScnsPacker::Refusal refusal)
{
    switch (refusal) {
    case ScnsPacker::Refusal::NoPackageName:
        return QStringLiteral("the file name gives no package name");
    case ScnsPacker::Refusal::Empty:
        return QStringLiteral("the scenario holds no slots");
    case ScnsPacker::Refusal::LinkedFolder:
        return QStringLiteral("the package or media folder is a link");
    case ScnsPacker::Refusal::NotAFolder:
        return QStringLiteral("something other than a folder stands where the package goes");
    case ScnsPacker::Refusal::CannotCreate:
        return QStringLiteral("the package folder cannot be made");
    case ScnsPacker::Refusal::None:
        break;
    }
    return QString();
}

// Prints the read error itself, so callers only return 1 on nullopt.
std::optional<ScnsValue::List> readRecords(const QString &path)
{
    const ScnsStream::ReadResult read = ScnsStream::readFile(path);
    if (!read.ok()) {
        say(stderr, QStringLiteral("loventa-tool: %1: %2").arg(path, read.message()));
        return std::nullopt;
    }
    return read.value.list();
}

int pack(const QString &path, bool clear)
{
    const std::optional<ScnsValue::List> records = readRecords(path);
    if (!records)
        return 1;
    ScnsPacker packer(path, *records);
    // prepare comes first: a refusal ends the command before the media folder is looked at or
    // cleared, and layout() is read only after it.
    const ScnsPacker::Refusal refusal = packer.prepare();
    if (refusal != ScnsPacker::Refusal::None) {
        say(stderr, QStringLiteral("loventa-tool: %1: %2").arg(path, refusalReason(refusal)));
        return 1;
    }
    const QStringList strays = packer.strayFiles();
    // Exit code 3 comes with the stray files listed one per indented line; nothing is cleared or
    // copied.
    if (!strays.isEmpty() && !clear) {
        say(stderr, QStringLiteral("loventa-tool: %1 holds files; --clear moves them to the trash:")
                        .arg(packer.layout().mediaFolder));
        for (const QString &stray : strays)
            say(stderr, QStringLiteral("  ") + stray);
        return 3;
    }
    if (clear) {
        // A file that cannot be moved to the trash is reported and stays where it is; packing goes
        // on.
        const QStringList failures = packer.clear();
        for (const QString &failure : failures)
            say(stderr,
                QStringLiteral("loventa-tool: cannot move to the trash, left where it is: ") + failure);
    }
    // plan, copyAll and writePacked are called in this order. Only a failed write ends with exit
    // code 1, while files that were not copied are reported afterwards.
    packer.plan();
    packer.copyAll();
    const ScnsStream::WriteResult written = packer.writePacked();
    if (!written.ok()) {
        say(stderr,
            QStringLiteral("loventa-tool: %1: %2").arg(packer.layout().packedFile, written.message()));
        return 1;
    }
    say(stdout, packer.layout().packageFolder);
    const QVector<ScnsPacker::Unpacked> left = packer.unpacked();
    for (const ScnsPacker::Unpacked &file : left) {
        QString line =
            QStringLiteral("not packed: %1\t%2\t%3").arg(file.name, file.path, leftReason(file.reason));
        if (!file.detail.isEmpty())
            line += QStringLiteral(": ") + file.detail;
        say(stderr, line);
    }
    // Exit code 2 means the package was written but some files were left out; each is listed above
    // with its name, path and reason.
    return left.isEmpty() ? 0 : 2;
}

// Why a record will not play here; empty when it will.
QString problemOf(const ScnsRecord &record, const QString &scenarioPath, CollectionStore &store,
                  const InstalledCollections &installed)
{
    // Only file and collection records can fail here. A file record's kind must lie between
    // VideoFragment and Image in Kind's order, and its path, resolved against the scenario's path,
    // must name an existing regular file.
    if (record.type() == ScnsRecord::FileRecord) {
        const ScnsRecord::File &file = record.file();
        if (file.kind < Kind::VideoFragment || file.kind > Kind::Image)
            return QStringLiteral("kind not shown");
        return QFileInfo(ScnsRecord::resolvePath(file.filePath, scenarioPath)).isFile()
                   ? QString()
                   : QStringLiteral("file missing");
    }
    if (record.type() != ScnsRecord::CollectionRecord)
        return QString();
    const ScnsRecord::Collection &item = record.collection();
    // Without an item number there is nothing to look up. A missing collection number goes to
    // findItem as an empty string, and a missing kind as 0.
    if (!item.itemUin)
        return QStringLiteral("damaged record");
    const FoundItem found = findItem(store, installed, item.collectionUin.value_or(QString()),
                                     item.kind.value_or(0), *item.itemUin);
    switch (found.problem) {
    case FoundItem::Problem::NotInstalled:
        return QStringLiteral("collection not installed");
    case FoundItem::Problem::NotInCollection:
        return QStringLiteral("item not in its collection");
    case FoundItem::Problem::KindNotKept:
        return QStringLiteral("kind not shown");
    case FoundItem::Problem::None:
        break;
    }
    // An item that is found can still lack its film file.
    return found.filmMissing ? QStringLiteral("film file missing") : QString();
}

// A collection record without a slot name gives an empty name.
QString nameOf(const ScnsRecord &record)
{
    switch (record.type()) {
    case ScnsRecord::CollectionRecord:
        return record.collection().slotName.value_or(QString());
    case ScnsRecord::FileRecord:
        return record.file().slotName;
    case ScnsRecord::TitleRecord:
        return record.title().titleText;
    case ScnsRecord::QuestionRecord:
        return record.question().questionText;
    }
    return QString();
}

int check(const QString &path)
{
    const std::optional<ScnsValue::List> records = readRecords(path);
    if (!records)
        return 1;
    // The collections the program would find: the same settings store, beside the same folder.
    setAppIdentity();
    // Built after setAppIdentity(): the default QSettings constructor takes the organisation and
    // application names in place at that moment.
    QSettings settings;
    CollectionStore store;
    // An empty diagnostic keeps the store's messages out of the report.
    store.setDiagnostic([](const QString &) {});
    const ProgramFolders folders = programFolders(QCoreApplication::applicationDirPath());
    const InstalledCollections installed =
        findInstalled(store, getDbPaths(settings, folders.data, folders.sharedCollections));
    int problems = 0;
    for (int i = 0; i < int(records->size()); ++i) {
        const ScnsValue &value = (*records)[size_t(i)];
        ScnsRecord::Skip skip = ScnsRecord::Skip::None;
        const std::optional<ScnsRecord> record = ScnsRecord::fromValue(value, &skip);
        QString problem;
        QString name;
        if (!record) {
            // Records of a type ScnsRecord does not know are skipped silently; any other failed
            // parse is reported as damaged and has no name.
            if (skip == ScnsRecord::Skip::UnknownType)
                continue;
            problem = QStringLiteral("damaged record");
        } else {
            problem = problemOf(*record, path, store, installed);
            name = nameOf(*record);
        }
        if (problem.isEmpty())
            continue;
        ++problems;
        // Example: a third record named Intro whose file is gone prints "3\tIntro\tfile missing".
        say(stdout, QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(name, problem));
    }
    return problems == 0 ? 0 : 2;
}

} // namespace

// --clear may stand before or after FILE; any other shape prints usage and returns 1.
int runScnsPackCommand(const QStringList &args)
{
    if (args.size() == 1)
        return pack(args[0], false);
    if (args.size() == 2 && args[1] == QLatin1String("--clear"))
        return pack(args[0], true);
    if (args.size() == 2 && args[0] == QLatin1String("--clear"))
        return pack(args[1], true);
    std::fputs("usage: loventa-tool scns pack FILE [--clear]\n", stderr);
    return 1;
}

int runScnsCheckCommand(const QStringList &args)
{
    if (args.size() == 1)
        return check(args[0]);
    std::fputs("usage: loventa-tool scns check FILE\n", stderr);
    return 1;
}
