#include "scenario/file/scnspacker.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include "scenario/file/scnsrecord.h"

namespace {

const QString dataFolder = QStringLiteral("Data");

// The entry's name as a folder on a stick formatted for any system compares it: "A.mp4" and
// "a.mp4" are one file there.
QString nameKey(const QString &name)
{
    return name.toCaseFolded();
}

// The name packing gives the n-th different file called name: a_2.mp4 for a.mp4.
QString numbered(const QString &name, int n)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.completeBaseName() + QLatin1Char('_') + QString::number(n) + suffix;
}

QString uniqueName(const QString &name, QSet<QString> &taken)
{
    if (!taken.contains(nameKey(name))) {
        taken.insert(nameKey(name));
        return name;
    }
    for (int n = 2;; ++n) {
        const QString candidate = numbered(name, n);
        if (!taken.contains(nameKey(candidate))) {
            taken.insert(nameKey(candidate));
            return candidate;
        }
    }
}

// The entries of the media folder by their name key, each with its own spelling.
QHash<QString, QString> presentNames(const QString &mediaFolder)
{
    QHash<QString, QString> present;
    const QStringList names =
        QDir(mediaFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        present.insert(nameKey(name), name);
    return present;
}

// The names an earlier packing may have given the copy of a file called name: the name itself,
// then name_2, name_3, ... for as long as such entries are present; those present, as spelt.
QStringList packedNames(const QString &name, const QHash<QString, QString> &present)
{
    QStringList names;
    if (present.contains(nameKey(name)))
        names << present.value(nameKey(name));
    for (int n = 2;; ++n) {
        const QString candidate = numbered(name, n);
        if (!present.contains(nameKey(candidate)))
            break;
        names << present.value(nameKey(candidate));
    }
    return names;
}

// A regular file, not a link.
bool plainFile(const QFileInfo &info)
{
    return info.isFile() && !info.isSymLink();
}

// Removes the partial copy unless it was renamed into place.
class PartFile
{
public:
    explicit PartFile(const QString &destination)
    {
        const QFileInfo info(destination);
        m_file.setFileName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                           QString::number(QRandomGenerator::global()->generate64(), 16) +
                           QStringLiteral(".part"));
    }
    ~PartFile()
    {
        if (!m_kept) {
            m_file.close();
            m_file.remove();
        }
    }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    QFile &file() { return m_file; }
    void keep() { m_kept = true; }

private:
    QFile m_file;
    bool m_kept = false;
};

// Copies up to length bytes from in to out at their current offsets, whole; the bytes copied, 0 at
// the end of in, -1 when the kernel cannot copy between these two files.
qint64 kernelCopy(int in, int out, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(length - done), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

ScnsPacker::Layout ScnsPacker::layoutOf(const QString &scenarioPath)
{
    const QFileInfo info(scenarioPath);
    Layout layout;
    const QString fileName = info.fileName();
    layout.packageName = fileName.section(QLatin1Char('.'), 0, 0);
    const QString folder = info.absolutePath();
    layout.packageFolder = folder + QLatin1Char('/') + layout.packageName;
    layout.mediaFolder = layout.packageFolder + QLatin1Char('/') + dataFolder;
    layout.packedFile = layout.packageFolder + QLatin1Char('/') + fileName;
    return layout;
}

ScnsPacker::ScnsPacker(const QString &scenarioPath, ScnsValue::List records)
    : m_scenarioPath(scenarioPath)
    , m_records(std::move(records))
    , m_layout(layoutOf(scenarioPath))
{
    for (int i = 0; i < int(m_records.size()); ++i) {
        const std::optional<ScnsRecord> record = ScnsRecord::fromValue(m_records[size_t(i)]);
        if (!record || record->type() != ScnsRecord::FileRecord)
            continue;
        // Whatever its file's name says, a slot of these kinds plays a file.
        const ScnsRecord::File &file = record->file();
        if (file.kind < ScnsRecord::File::Video || file.kind > ScnsRecord::File::Image)
            continue;
        FileEntry entry;
        entry.record = i;
        entry.name = file.slotName;
        entry.path = file.filePath;
        entry.source = ScnsRecord::resolvePath(file.filePath, scenarioPath);
        m_files.append(entry);
    }
}

ScnsPacker::Refusal ScnsPacker::prepare()
{
    if (m_layout.packageName.isEmpty())
        return Refusal::NoPackageName;
    for (const QString &folder : {m_layout.packageFolder, m_layout.mediaFolder}) {
        const QFileInfo info(folder);
        if (info.isSymLink())
            return Refusal::LinkedFolder;
        if (info.exists() && !info.isDir())
            return Refusal::NotAFolder;
    }
    if (m_records.empty())
        return Refusal::Empty;
    return QDir().mkpath(m_layout.mediaFolder) ? Refusal::None : Refusal::CannotCreate;
}

QString ScnsPacker::usedCanonical(const FileEntry &entry) const
{
    return QFileInfo(entry.source).canonicalFilePath();
}

QStringList ScnsPacker::strayFiles() const
{
    QSet<QString> used;
    QSet<QString> namedKeys;
    const QHash<QString, QString> present = presentNames(m_layout.mediaFolder);
    for (const FileEntry &entry : m_files) {
        const QString canonical = usedCanonical(entry);
        if (!canonical.isEmpty())
            used.insert(canonical);
        const QStringList named = packedNames(QFileInfo(entry.source).fileName(), present);
        for (const QString &name : named)
            namedKeys.insert(nameKey(name));
    }
    QStringList strays;
    const QDir media(m_layout.mediaFolder);
    const QFileInfoList entries =
        media.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : entries) {
        if (!plainFile(info) || namedKeys.contains(nameKey(info.fileName())))
            continue;
        if (!used.contains(info.canonicalFilePath()))
            strays << info.absoluteFilePath();
    }
    return strays;
}

QStringList ScnsPacker::clear()
{
    QStringList kept;
    const QStringList strays = strayFiles();
    // Qt's trash lives in the user's data folder; when that folder is missing, QFile::moveToTrash
    // puts the file into files/ under the working directory and reports success. The folder is made
    // first, as a desktop would have it; where it cannot be, every file stays where it is.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!strays.isEmpty() && (dataHome.isEmpty() || !QDir().mkpath(dataHome)))
        return strays;
    for (const QString &path : strays) {
        if (!QFile::moveToTrash(path))
            kept << path;
    }
    return kept;
}

int ScnsPacker::collectionRecords() const
{
    int count = 0;
    for (const ScnsValue &record : m_records) {
        const ScnsValue::List &fields = record.list();
        count += !fields.empty() && fields.front() == ScnsValue(int(ScnsRecord::CollectionRecord));
    }
    return count;
}

void ScnsPacker::plan()
{
    m_copies.clear();
    const QString mediaCanonical = QFileInfo(m_layout.mediaFolder).canonicalFilePath();
    const QHash<QString, QString> present = presentNames(m_layout.mediaFolder);
    QSet<QString> taken;
    for (auto name = present.keyBegin(); name != present.keyEnd(); ++name)
        taken.insert(*name);

    // A copy in the media folder serves the one source it was found to be a copy of.
    QHash<QString, QString> packedOfSource;
    QHash<QString, QString> sourceOfPacked;
    QHash<QString, int> copyOfSource;
    for (FileEntry &entry : m_files) {
        entry.packedPath.clear();
        entry.copy = -1;
        entry.left = false;
        entry.detail.clear();
        const QFileInfo info(entry.source);
        const QStringList named = packedNames(info.fileName(), present);
        if (!info.exists()) {
            // Its film was moved away after an earlier packing: the copy made then stands in.
            const QString earlier = present.value(nameKey(info.fileName()));
            if (!earlier.isEmpty() &&
                plainFile(QFileInfo(m_layout.mediaFolder + QLatin1Char('/') + earlier))) {
                entry.packedPath = QStringLiteral("./Data/") + earlier;
                continue;
            }
            entry.left = true;
            entry.reason = Left::Missing;
            continue;
        }
        if (!info.isFile()) {
            entry.left = true;
            entry.reason = Left::NotRegular;
            continue;
        }
        const QString canonical = info.canonicalFilePath();
        if (!mediaCanonical.isEmpty() && canonical.startsWith(mediaCanonical + QLatin1Char('/'))) {
            // Already packed: it stays where it is, and is never copied onto itself.
            entry.packedPath = QStringLiteral("./Data/") + canonical.mid(mediaCanonical.size() + 1);
            continue;
        }
        if (packedOfSource.contains(canonical)) {
            entry.packedPath = QStringLiteral("./Data/") + packedOfSource.value(canonical);
            continue;
        }
        int copy = copyOfSource.value(canonical, -1);
        if (copy < 0) {
            // A copy an earlier packing made: one of the names it gives, with the file's size.
            QString reused;
            for (const QString &name : named) {
                const QFileInfo candidate(m_layout.mediaFolder + QLatin1Char('/') + name);
                if (plainFile(candidate) && candidate.size() == info.size() &&
                    !sourceOfPacked.contains(nameKey(name))) {
                    reused = name;
                    break;
                }
            }
            if (!reused.isEmpty()) {
                packedOfSource.insert(canonical, reused);
                sourceOfPacked.insert(nameKey(reused), canonical);
                entry.packedPath = QStringLiteral("./Data/") + reused;
                continue;
            }
            copy = m_copies.size();
            const QString name = uniqueName(info.fileName(), taken);
            m_copies.append({entry.source, m_layout.mediaFolder + QLatin1Char('/') + name});
            copyOfSource.insert(canonical, copy);
        }
        entry.copy = copy;
        entry.packedPath = QStringLiteral("./Data/") + QFileInfo(m_copies.at(copy).destination).fileName();
    }
}

void ScnsPacker::setCopied(int copy, bool copied, const QString &detail)
{
    if (copied)
        return;
    for (FileEntry &entry : m_files) {
        if (entry.copy == copy) {
            entry.left = true;
            entry.reason = Left::CopyFailed;
            entry.detail = detail;
            entry.packedPath.clear();
        }
    }
}

void ScnsPacker::setCancelled(int fromCopy)
{
    for (FileEntry &entry : m_files) {
        if (entry.copy >= fromCopy) {
            entry.left = true;
            entry.reason = Left::Cancelled;
            entry.packedPath.clear();
        }
    }
}

void ScnsPacker::copyAll(const std::function<void(const Copy &, const QString &)> &failed)
{
    for (int i = 0; i < m_copies.size(); ++i) {
        const CopyResult copied = copyFile(m_copies[i].source, m_copies[i].destination);
        if (copied.ok())
            continue;
        setCopied(i, false, copied.detail);
        if (failed)
            failed(m_copies[i], copied.detail);
    }
}

QVector<ScnsPacker::Unpacked> ScnsPacker::unpacked() const
{
    QVector<Unpacked> left;
    for (const FileEntry &entry : m_files) {
        if (entry.left)
            left.append({entry.record, entry.name, entry.path, entry.reason, entry.detail});
    }
    return left;
}

ScnsValue::List ScnsPacker::packedRecords() const
{
    ScnsValue::List records = m_records;
    for (const FileEntry &entry : m_files) {
        if (entry.left || entry.packedPath.isEmpty())
            continue;
        // Only the path changes; anything else the record holds is kept as it was.
        records[size_t(entry.record)].list()[1] = ScnsValue(entry.packedPath);
    }
    return records;
}

ScnsStream::WriteResult ScnsPacker::writePacked() const
{
    return ScnsStream::writeFile(m_layout.packedFile, ScnsValue(packedRecords()));
}

ScnsPacker::CopyResult ScnsPacker::copyFile(const QString &source, const QString &destination,
                                            const std::function<void(int)> &progress,
                                            const std::atomic_bool *cancel)
{
    CopyResult result;
    auto failed = [&result](const QString &detail) {
        result.status = CopyResult::Failed;
        result.detail = detail;
        return result;
    };
    if (!QFileInfo(source).isFile())
        return failed(QStringLiteral("not a regular file"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failed(in.errorString());
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
        return failed(QStringLiteral("%1 already exists").arg(destination));
    PartFile part(destination);
    QFile &out = part.file();
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return failed(out.errorString());
    const qint64 total = in.size();
    QByteArray buffer(int(chunkBytes), Qt::Uninitialized);
    bool inKernel = true;
    qint64 copied = 0;
    for (;;) {
        if (cancel && cancel->load()) {
            result.status = CopyResult::Cancelled;
            return result;
        }
        qint64 read = -1;
        if (inKernel) {
            // The kernel copies the chunk without bringing it through this process.
            read = kernelCopy(in.handle(), out.handle(), chunkBytes);
            if (read < 0 && copied == 0)
                inKernel = false;
            else if (read < 0)
                return failed(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (!inKernel) {
            read = in.read(buffer.data(), chunkBytes);
            if (read < 0)
                return failed(in.errorString());
            if (read > 0 && out.write(buffer.constData(), read) != read)
                return failed(out.errorString());
        }
        if (read == 0)
            break;
        copied += read;
        if (read == chunkBytes && progress && total > 0)
            progress(int(copied * 100 / total));
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    out.close();
    if (out.error() != QFileDevice::NoError)
        return failed(out.errorString());
    // rename never replaces a file that appeared at the destination meanwhile.
    if (!out.rename(destination))
        return failed(out.errorString());
    part.keep();
    result.status = CopyResult::Copied;
    return result;
}
