/*
 * Exercises ScnsPacker, which gathers the files named by a scenario's records into a package
 * folder that holds a Data media folder and a rewritten copy of the scenario. The tests call the
 * packer in the order it expects. prepare() may refuse. strayFiles() and clear() deal with files
 * in Data that no record uses. plan() lists the copies, copyAll() performs them and writePacked()
 * writes the scenario with package-relative paths, while unpacked() reports the records left
 * behind. The static copyFile is also tested on its own for progress reports, cancellation and
 * leaving no partial file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "scenario/file/scnspacker.h"
#include "scnsvalues.h"
#include "testmain.h"
#include "trashfixture.h"

using namespace ScnsValues;

namespace {

// Builds a list of 1, the path, the kind and the name as text, the same shape as the type-1 file
// records in the record tests; element 1, the path, is what packTree and
// packingAgainRepeatsNothing read back from the packed file.
Value fileRecord(const QString &path, int kind, const char *name)
{
    return L({Value(1), Value(path), Value(kind), T(name)});
}

} // namespace

class TestScnsPacker : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void copyReportsWholeChunks();
    void copyLeavesNothingBehind_data();
    void copyLeavesNothingBehind();
    void packTree();
    void clearTrashesIntoTheDataFolder_data();
    void clearTrashesIntoTheDataFolder();
    void linkedMediaFolderIsRefused();
    void emptyScenarioIsRefused();
    void packingAgainRepeatsNothing();
};

// The package folder drops everything from the first dot of the file name, while the packed file
// keeps the whole name: "/x/a.b.scns" packs into "/x/a" as "/x/a/a.b.scns". The Cyrillic row
// checks that non-ASCII names survive the same split.
void TestScnsPacker::layout_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("packed");
    QTest::newRow("plain") << QString::fromUtf8("/x/урок.scns") << QString::fromUtf8("/x/урок")
                           << QString::fromUtf8("/x/урок/урок.scns");
    QTest::newRow("two dots") << "/x/a.b.scns"
                              << "/x/a"
                              << "/x/a/a.b.scns";
    // A file named only ".scns" has an empty package name, so the package folder is the scenario's
    // own folder and the packed file "/x//.scns" names the scenario itself.
    QTest::newRow("no package name") << "/x/.scns"
                                     << "/x/"
                                     << "/x//.scns";
}

// Checks that the media folder is the package folder plus /Data in every row. For a layout without
// a package name, it also checks that prepare() refuses with NoPackageName.
void TestScnsPacker::layout()
{
    QFETCH(QString, scenario);
    QFETCH(QString, package);
    QFETCH(QString, packed);
    const ScnsPacker::Layout layout = ScnsPacker::layoutOf(scenario);
    QCOMPARE(layout.packageFolder, package);
    QCOMPARE(layout.mediaFolder, package + QStringLiteral("/Data"));
    QCOMPARE(layout.packedFile, packed);
    if (layout.packageName.isEmpty()) {
        // Packing it would write the packed scenario over the scenario itself.
        ScnsPacker packer(scenario, {});
        QCOMPARE(packer.prepare(), ScnsPacker::Refusal::NoPackageName);
    }
}

// Copies a 1 MiB file and checks the progress callback. It is called twice, with 39 and then 78,
// and gets no call for the rest of the file and no final 100. A change in chunk size or rounding
// changes these numbers.
void TestScnsPacker::copyReportsWholeChunks()
{
    QTemporaryDir dir;
    QByteArray bytes(1024 * 1024, Qt::Uninitialized);
    // Each byte is the low byte of i*7, so the content is not uniform and the readAll comparison
    // below would notice bytes taken from the wrong offset.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("in.mp4")), bytes));
    QList<int> seen;
    const ScnsPacker::CopyResult result =
        ScnsPacker::copyFile(dir.filePath(QStringLiteral("in.mp4")), dir.filePath(QStringLiteral("out.mp4")),
                             [&seen](int percent) { seen << percent; });
    QVERIFY(result.ok());
    QCOMPARE(seen, (QList<int>{39, 78}));
    QFile out(dir.filePath(QStringLiteral("out.mp4")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), bytes);
}

// Each row makes copyFile fail or stop: a source that does not exist, a destination that already
// exists, a destination whose parent is the existing file taken.mp4, and a copy cancelled before
// it starts.
void TestScnsPacker::copyLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("missing source") << "gone.mp4"
                                    << "out/a.mp4" << false;
    QTest::newRow("destination taken") << "in.mp4"
                                       << "out/taken.mp4" << false;
    QTest::newRow("parent is a file") << "in.mp4"
                                      << "out/taken.mp4/a.mp4" << false;
    QTest::newRow("cancelled") << "in.mp4"
                               << "out/a.mp4" << true;
}

// Whatever the outcome, the out folder must end up holding only the file written at the start,
// with its content unchanged: no partial file and no overwrite. QDir::Hidden in the listing makes
// dot-named leftovers count too.
void TestScnsPacker::copyLeavesNothingBehind()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, cancelled);
    QTemporaryDir dir;
    QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("in.mp4")), QByteArray(1000, 'x')));
    QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("out/taken.mp4")), "mine"));
    // The flag is already set when the copy starts, so only the cancelled row expects Cancelled
    // and every other row expects Failed.
    const std::atomic_bool cancel{cancelled};
    const ScnsPacker::CopyResult result =
        ScnsPacker::copyFile(dir.filePath(source), dir.filePath(destination), {}, &cancel);
    QCOMPARE(result.status, cancelled ? ScnsPacker::CopyResult::Cancelled : ScnsPacker::CopyResult::Failed);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("taken.mp4")});
    QFile taken(dir.filePath(QStringLiteral("out/taken.mp4")));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("mine"));
}

// Packing owns only what lies directly in the media folder and is not in use, hidden or not:
// sentinels outside it, below it and behind links stay; files of one name, even one differing only
// in case, all arrive; a file already packed stays where it is; a file is carried by its slot's
// kind, whatever its extension; a copy that fails after planning leaves its record with the path
// it had.
void TestScnsPacker::packTree()
{
    QTemporaryDir dir;
    const QString t = dir.path();
    QVERIFY(writeFixtureFile(t + QStringLiteral("/m1/a.mp4"), "first a"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/m2/a.mp4"), "second a"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/m3/A.mp4"), "capital A"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/m4/d.mp4"), "gone before its copy"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/outside.mp4"), "outside"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/photo.jpeg"), "jpeg"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/lesson/Data/c.png"), "packed before"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/lesson/Data/stray.mp4"), "stray"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/lesson/Data/.stray.mp4.part"), "left by a crash"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/lesson/Data/sub/keep.mp4"), "below"));
    QVERIFY(QFile::link(t + QStringLiteral("/outside.mp4"), t + QStringLiteral("/lesson/Data/link.mp4")));
    const QString scenario = t + QStringLiteral("/lesson.scns");
    // The second a1 record repeats the first path and shares its copy. c.png already lies in the
    // media folder under a path relative to the scenario's folder, and gone.mp4 was never written.
    // The last record is a collection, not a file, and its element 1 is U1.
    ScnsValue::List records{
        fileRecord(t + QStringLiteral("/m1/a.mp4"), 1, "a1"),
        fileRecord(t + QStringLiteral("/m2/a.mp4"), 1, "a2"),
        fileRecord(t + QStringLiteral("/m1/a.mp4"), 1, "a1 again"),
        fileRecord(t + QStringLiteral("/m3/A.mp4"), 1, "A"),
        fileRecord(QStringLiteral("./lesson/Data/c.png"), 3, "c"),
        fileRecord(t + QStringLiteral("/m4/d.mp4"), 1, "d"),
        fileRecord(t + QStringLiteral("/photo.jpeg"), 3, "photo"),
        fileRecord(t + QStringLiteral("/gone.mp4"), 1, "gone"),
        L({Value(0), T("U1"), Value(1), T("V1"), T("collection")}),
    };
    ScnsPacker packer(scenario, records);
    QCOMPARE(packer.prepare(), ScnsPacker::Refusal::None);
    // Only the two files lying directly in Data that no record names are strays, sorted with the
    // hidden .part leftover first; link.mp4, sub/keep.mp4 and the used c.png are not listed.
    QCOMPARE(packer.strayFiles(), (QStringList{t + QStringLiteral("/lesson/Data/.stray.mp4.part"),
                                               t + QStringLiteral("/lesson/Data/stray.mp4")}));
    // clear() returns the strays it could not remove; an empty list means both went, which the
    // media listing below confirms.
    QVERIFY(packer.clear().isEmpty());
    packer.plan();
    // Five copies are planned: a1, a2, A, d and photo. The repeated a1 reuses the first copy,
    // c.png needs none and gone.mp4 has no source to plan from.
    QCOMPARE(packer.copies().size(), 5);
    // Removing d's source between plan() and copyAll() makes its planned copy fail.
    QVERIFY(QFile::remove(t + QStringLiteral("/m4/d.mp4")));
    packer.copyAll();
    QVERIFY(packer.writePacked().ok());

    QDir media(t + QStringLiteral("/lesson/Data"));
    // The second a.mp4 becomes a_2.mp4 and A.mp4, the third of that name, becomes A_3.mp4, so
    // names clash regardless of case. No d.mp4 appears, because the failed copy leaves nothing.
    // photo.jpeg arrives under kind 3 with its own extension.
    QCOMPARE(
        media.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("A_3.mp4"), QStringLiteral("a.mp4"), QStringLiteral("a_2.mp4"),
                     QStringLiteral("c.png"), QStringLiteral("link.mp4"), QStringLiteral("photo.jpeg"),
                     QStringLiteral("sub")}));
    QVERIFY(QFileInfo::exists(t + QStringLiteral("/outside.mp4")));
    QVERIFY(QFileInfo::exists(t + QStringLiteral("/lesson/Data/sub/keep.mp4")));
    // Copying leaves each source where it was.
    QVERIFY(QFileInfo::exists(t + QStringLiteral("/m1/a.mp4")));

    const ScnsStream::ReadResult packed = ScnsStream::readFile(t + QStringLiteral("/lesson/lesson.scns"));
    QVERIFY(packed.ok());
    QStringList paths;
    // Reads element 1 of each packed record. Copied files become ./Data paths, the failed d and
    // the missing gone keep their absolute paths, and the collection's U1 passes through
    // unchanged.
    for (const Value &record : packed.value.list())
        paths << record.list()[1].text();
    QCOMPARE(paths, (QStringList{QStringLiteral("./Data/a.mp4"), QStringLiteral("./Data/a_2.mp4"),
                                 QStringLiteral("./Data/a.mp4"), QStringLiteral("./Data/A_3.mp4"),
                                 QStringLiteral("./Data/c.png"), t + QStringLiteral("/m4/d.mp4"),
                                 QStringLiteral("./Data/photo.jpeg"), t + QStringLiteral("/gone.mp4"),
                                 QStringLiteral("U1")}));
    QFile second(t + QStringLiteral("/lesson/Data/a_2.mp4"));
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), QByteArray("second a"));
    QFile kept(t + QStringLiteral("/lesson/Data/c.png"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("packed before"));
    // unpacked() follows record order: d with CopyFailed and a non-empty detail, then gone as
    // Missing.
    const QVector<ScnsPacker::Unpacked> left = packer.unpacked();
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[0].name, QStringLiteral("d"));
    QCOMPARE(left[0].reason, ScnsPacker::Left::CopyFailed);
    QVERIFY(!left[0].detail.isEmpty());
    QCOMPARE(left[1].reason, ScnsPacker::Left::Missing);

    // Packing again finds nothing of its own to clear: every file there is in use.
    ScnsPacker again(t + QStringLiteral("/lesson/lesson.scns"), packed.value.list());
    QCOMPARE(again.prepare(), ScnsPacker::Refusal::None);
    QCOMPARE(again.strayFiles(), QStringList());
}

// Each row points XDG_DATA_HOME at a folder under the test's folder. The first already exists, the
// second clear() must create with its parents, and the third lies below the regular file "file",
// where no folder can be made.
void TestScnsPacker::clearTrashesIntoTheDataFolder_data()
{
    QTest::addColumn<QString>("dataHome"); // under the test's folder
    QTest::addColumn<bool>("trashed");
    QTest::newRow("data folder there") << "share" << true;
    QTest::newRow("data folder missing") << "home/.local/share" << true;
    QTest::newRow("data folder cannot be made") << "file/share" << false;
}

// A stray goes to the trash of the user's data folder, never into the working directory; where
// there can be no trash it stays where it is.
void TestScnsPacker::clearTrashesIntoTheDataFolder()
{
    QFETCH(QString, dataHome);
    QFETCH(bool, trashed);
    QTemporaryDir dir;
    const QString t = dir.path();
    QVERIFY(QDir(t).mkdir(QStringLiteral("share")));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/file"), "a file where a folder would be"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/lesson/Data/stray.mp4"), "stray"));
    // The old value is kept so that the variable can be restored before any QCOMPARE runs, because
    // a failing QCOMPARE returns from the function and would leave the variable changed for later
    // tests.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(t + QLatin1Char('/') + dataHome));
    // One record, for a file that need not exist, keeps prepare() from refusing an empty scenario;
    // stray.mp4 is then the only file in Data and no record uses it.
    ScnsPacker packer(t + QStringLiteral("/lesson.scns"), {fileRecord(t + QStringLiteral("/a.mp4"), 1, "a")});
    packer.prepare();
    const QStringList kept = packer.clear();
    const QString stray = t + QStringLiteral("/lesson/Data/stray.mp4");
    // The trash is looked up while XDG_DATA_HOME still points into the test's folder.
    const bool inTrash = QFileInfo::exists(TrashFixture::trashedPath(stray));
    // A trash outside the test's folder keeps nothing of it.
    const bool removed = inTrash && TrashFixture::removeTrashed(stray);
    qputenv("XDG_DATA_HOME", saved);

    // Where no trash can be made, clear() hands back the stray it kept and the file stays in
    // place.
    QCOMPARE(kept, trashed ? QStringList() : QStringList{stray});
    QCOMPARE(QFileInfo::exists(stray), !trashed);
    QCOMPARE(inTrash, trashed);
    QCOMPARE(removed, trashed);
}

// Data is a symbolic link to another folder, so prepare() must refuse and the file behind the link
// must survive. With no records at all the answer is LinkedFolder, not Empty, so the link check
// comes first.
void TestScnsPacker::linkedMediaFolderIsRefused()
{
    QTemporaryDir dir;
    const QString t = dir.path();
    QVERIFY(writeFixtureFile(t + QStringLiteral("/elsewhere/precious.mp4"), "precious"));
    QVERIFY(QDir().mkpath(t + QStringLiteral("/lesson")));
    QVERIFY(QFile::link(t + QStringLiteral("/elsewhere"), t + QStringLiteral("/lesson/Data")));
    ScnsPacker packer(t + QStringLiteral("/lesson.scns"), {});
    QCOMPARE(packer.prepare(), ScnsPacker::Refusal::LinkedFolder);
    QVERIFY(QFileInfo::exists(t + QStringLiteral("/elsewhere/precious.mp4")));
}

// A scenario without records is refused, and the refusal creates no package folder next to it.
void TestScnsPacker::emptyScenarioIsRefused()
{
    QTemporaryDir dir;
    ScnsPacker packer(dir.filePath(QStringLiteral("lesson.scns")), {});
    QCOMPARE(packer.prepare(), ScnsPacker::Refusal::Empty);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("lesson"))));
}

// Packed again with its films where they were, a lesson finds its copies in the media folder
// and copies nothing twice; a file there of the same name but another size is someone else's
// and stays, the film's copy taking a name of its own.
void TestScnsPacker::packingAgainRepeatsNothing()
{
    QTemporaryDir dir;
    const QString t = dir.path();
    QVERIFY(writeFixtureFile(t + QStringLiteral("/m1/a.mp4"), "first a"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/m2/a.mp4"), "second, longer a"));
    QVERIFY(writeFixtureFile(t + QStringLiteral("/m1/b.mp4"), "b"));
    // A b.mp4 of another size than m1/b.mp4 is already in Data before the first pack.
    QVERIFY(writeFixtureFile(t + QStringLiteral("/lesson/Data/b.mp4"), "not the lesson's b"));
    const QString scenario = t + QStringLiteral("/lesson.scns");
    const ScnsValue::List records{fileRecord(t + QStringLiteral("/m1/a.mp4"), 1, "a1"),
                                  fileRecord(t + QStringLiteral("/m2/a.mp4"), 1, "a2"),
                                  fileRecord(t + QStringLiteral("/m1/b.mp4"), 1, "b")};
    // Each call packs afresh from the same records, ignores what prepare() and writePacked()
    // return, and gives back how many copies were planned.
    auto pack = [&] {
        ScnsPacker packer(scenario, records);
        packer.prepare();
        packer.plan();
        const int copies = packer.copies().size();
        packer.copyAll();
        packer.writePacked();
        return copies;
    };
    // The first pack plans a.mp4, a_2.mp4 and b_2.mp4. The second finds each copy already in Data
    // and plans none.
    QCOMPARE(pack(), 3);
    QCOMPARE(pack(), 0);
    QCOMPARE(QDir(t + QStringLiteral("/lesson/Data")).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("a.mp4"), QStringLiteral("a_2.mp4"), QStringLiteral("b.mp4"),
                          QStringLiteral("b_2.mp4")}));
    const ScnsStream::ReadResult packed = ScnsStream::readFile(t + QStringLiteral("/lesson/lesson.scns"));
    QStringList paths;
    for (const Value &record : packed.value.list())
        paths << record.list()[1].text();
    // b's record points at b_2.mp4 and never at the foreign b.mp4.
    QCOMPARE(paths, (QStringList{QStringLiteral("./Data/a.mp4"), QStringLiteral("./Data/a_2.mp4"),
                                 QStringLiteral("./Data/b_2.mp4")}));
    QFile theirs(t + QStringLiteral("/lesson/Data/b.mp4"));
    QVERIFY(theirs.open(QIODevice::ReadOnly));
    QCOMPARE(theirs.readAll(), QByteArray("not the lesson's b"));
}

LOVENTA_TEST_GUILESS_MAIN(TestScnsPacker)
#include "tst_scnspacker.moc"
