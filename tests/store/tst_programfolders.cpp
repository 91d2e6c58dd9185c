/*
 * Checks two lookups that decide where the program finds its files. programFolders(bin) picks the
 * data folder and the shared collections folder from what lies at the installed-data path beside
 * the executable's folder. getDbPaths combines three sources into one list of collection files:
 * paths registered in settings, the shared folder, and the data folder's dbs subfolder. Each row
 * builds its own layout inside a fresh QTemporaryDir, so rows never see each other's files. Data
 * rows use short names or relative paths, which the test functions turn into absolute paths before
 * comparing.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "store/programfolders.h"
#include "store/settingskeys.h"
#include "testmain.h"

// Where the program looks for its data and its collections, run where it was built and installed.
class TstProgramFolders : public QObject
{
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void dbPaths_data();
    void dbPaths();

private:
    // Makes the parent folders first, because QFile::open does not create them, then creates an
    // empty file; returns whether the file could be opened for writing.
    static bool touch(const QString &path);
};

bool TstProgramFolders::touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The file is closed when `file` goes out of scope; only the open result is reported.
    return file.open(QIODevice::WriteOnly);
}

void TstProgramFolders::folders_data()
{
    // beside is what the row places at the installed-data path: nothing, a folder or a file.
    QTest::addColumn<QString>("beside");
    // data and shared are the expected folders in short form, expanded by folders() before
    // comparing.
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("shared");
    // "" nothing there; "dir" a folder; "file" a file by that name.
    QTest::newRow("run where built") << QStringLiteral("") << QStringLiteral("bin") << QStringLiteral("");
    // Only a real folder at the installed-data path is taken as the data folder, with its dbs
    // subfolder as the shared collections folder.
    QTest::newRow("installed") << QStringLiteral("dir") << QStringLiteral("installed")
                               << QStringLiteral("installed/dbs");
    // A plain file at that path does not count, so the result falls back to the executable's
    // folder and no shared folder.
    QTest::newRow("a file where the data folder would be")
        << QStringLiteral("file") << QStringLiteral("bin") << QStringLiteral("");
}

void TstProgramFolders::folders()
{
    QFETCH(QString, beside);
    QFETCH(QString, data);
    QFETCH(QString, shared);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // prefix/bin stands for the executable's folder under an install prefix, so the relative
    // installed-data path resolves inside the scratch folder.
    const QString bin = root.filePath(QStringLiteral("prefix/bin"));
    QVERIFY(QDir().mkpath(bin));
    // cleanPath folds any '.' or '..' segments, and QCOMPARE compares strings exactly, so
    // programFolders must return paths in this same cleaned form.
    const QString installed =
        QDir::cleanPath(bin + QLatin1Char('/') + QStringLiteral(LOVENTA_INSTALLED_DATA_DIR));
    if (beside == QLatin1String("dir"))
        QVERIFY(QDir().mkpath(installed));
    if (beside == QLatin1String("file"))
        QVERIFY(touch(installed));

    // Turns a short name into the expected path. "bin" becomes bin, and "installed/dbs" becomes
    // installed + "/dbs". Anything else, including "", is returned unchanged, so an empty name
    // expects an empty path.
    auto expand = [&](const QString &name) -> QString {
        if (name == QLatin1String("bin"))
            return bin;
        if (name.startsWith(QLatin1String("installed")))
            return installed + name.mid(int(qstrlen("installed")));
        return name;
    };
    const ProgramFolders folders = programFolders(bin);
    QCOMPARE(folders.data, expand(data));
    QCOMPARE(folders.sharedCollections, expand(shared));
}

void TstProgramFolders::dbPaths_data()
{
    // Paths are relative to a scratch folder: "app" is the data folder, "shared" the collections
    // installed for every user, "reg" a folder of registered ones.
    QTest::addColumn<QStringList>("registered");
    // An empty value means there is no shared folder at all.
    QTest::addColumn<QString>("sharedFolder");
    // Files created before the lookup; only those ending in .db are expected to be listed.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");

    // notes.txt sits in the same folder but is not listed, so only .db files are picked up.
    QTest::newRow("nothing registered: the data folder's dbs")
        << QStringList() << QStringLiteral("")
        << QStringList{QStringLiteral("app/dbs/own.db"), QStringLiteral("app/dbs/notes.txt")}
        << QStringList{QStringLiteral("app/dbs/own.db")};
    // Any registered path replaces the data folder's dbs entirely, even when it holds a database.
    QTest::newRow("registered: the data folder's dbs is not searched")
        << QStringList{QStringLiteral("reg/a.db")} << QStringLiteral("")
        << QStringList{QStringLiteral("app/dbs/own.db")} << QStringList{QStringLiteral("reg/a.db")};
    QTest::newRow("shared beside the registered")
        << QStringList{QStringLiteral("reg/a.db")} << QStringLiteral("shared")
        << QStringList{QStringLiteral("shared/new.db"), QStringLiteral("shared/readme.txt")}
        << QStringList{QStringLiteral("reg/a.db"), QStringLiteral("shared/new.db")};
    // A shared file that is already registered keeps its registered place and is not added a
    // second time.
    QTest::newRow("shared and registered already: listed once")
        << QStringList{QStringLiteral("reg/a.db"), QStringLiteral("shared/new.db")}
        << QStringLiteral("shared") << QStringList{QStringLiteral("shared/new.db")}
        << QStringList{QStringLiteral("reg/a.db"), QStringLiteral("shared/new.db")};
    // Duplicates are found by the cleaned path, but the registered spelling is the one kept in the
    // result.
    QTest::newRow("registered under another spelling: listed once")
        << QStringList{QStringLiteral("shared/./sub/../new.db")} << QStringLiteral("shared")
        << QStringList{QStringLiteral("shared/new.db")}
        << QStringList{QStringLiteral("shared/./sub/../new.db")};
    // A shared folder holding a database also displaces the data folder's dbs.
    QTest::newRow("shared only: the data folder's dbs is not searched")
        << QStringList() << QStringLiteral("shared")
        << QStringList{QStringLiteral("shared/new.db"), QStringLiteral("app/dbs/own.db")}
        << QStringList{QStringLiteral("shared/new.db")};
    // A shared folder with no .db file counts as absent, so the lookup falls back to the data
    // folder.
    QTest::newRow("shared folder empty: the data folder's dbs")
        << QStringList() << QStringLiteral("shared")
        << QStringList{QStringLiteral("shared/readme.txt"), QStringLiteral("app/dbs/own.db")}
        << QStringList{QStringLiteral("app/dbs/own.db")};
    // "gone" is never created, which covers a shared folder that does not exist.
    QTest::newRow("shared folder missing: the data folder's dbs")
        << QStringList() << QStringLiteral("gone") << QStringList{QStringLiteral("app/dbs/own.db")}
        << QStringList{QStringLiteral("app/dbs/own.db")};
}

void TstProgramFolders::dbPaths()
{
    QFETCH(QStringList, registered);
    QFETCH(QString, sharedFolder);
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("app"))));
    // "shared" is created for every row, so the "gone" row really names a missing folder rather
    // than an empty one.
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("shared"))));
    for (const QString &file : qAsConst(files))
        QVERIFY(touch(root.filePath(file)));
    // An INI file inside the scratch folder keeps the test away from the user's real settings.
    QSettings settings(root.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Keys sort as they are listed, so the registered paths keep this order.
    for (int i = 0; i < registered.size(); ++i)
        settings.setValue(QStringLiteral("settings/prpath/K%1").arg(i), root.filePath(registered.at(i)));

    // An empty row value becomes a null QString, which is how the test says there is no shared
    // folder.
    const QString shared = sharedFolder.isEmpty() ? QString() : root.filePath(sharedFolder);
    QStringList want;
    for (const QString &path : qAsConst(expected))
        want << root.filePath(path);
    // Expected paths are made absolute the same way as the files, so the comparison is exact
    // string equality in order.
    QCOMPARE(getDbPaths(settings, root.filePath(QStringLiteral("app")), shared), want);
}

LOVENTA_TEST_GUILESS_MAIN(TstProgramFolders)
#include "tst_programfolders.moc"
