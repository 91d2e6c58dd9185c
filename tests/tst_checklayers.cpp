/*
 * Runs the CMake layer-check script on scratch source trees and checks its verdict. Each row
 * starts from a fixed tree whose folders include only downwards, together with a links file that
 * lists each folder's targets and what they link. The row then adds one file or one links line.
 * The script is started with cmake -P and gets the tree and the links file as -D variables. For
 * the clean tree it must exit 0; otherwise it must exit nonzero, say "Layering broken" and name
 * the file, folder or target at fault.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "processrun.h"
#include "testmain.h"

namespace {

// A small tree shaped as src/ is, whose folders depend on each other only downwards, with the
// targets the build would list for it.
const char *const cleanFiles[][2] = {
    {"store/item.h", "#pragma once\n"},
    {"common/context.h", "#pragma once\n#include \"store/item.h\"\n"},
    {"scenario/file/stream.h", "#pragma once\n"},
    {"scenario/list/pane.h", "#pragma once\n#include <QObject>\n"},
    {"scenario/list/pane.cpp",
     "#include \"pane.h\"\n#include \"common/context.h\"\n#include \"scenario/file/stream.h\"\n"},
    {"shell/main.cpp", "#include \"scenario/list/pane.h\"\n#include \"ui_form.h\"\n"},
};
// Each line holds a folder under src, a target built there, and then what that target links: other
// targets or Qt modules. A folder may appear on several lines, as shell does.
const char *const cleanLinks =
    "store loventa_store loventa_options Qt5::Core Qt5::Gui\n"
    "common loventa_common loventa_options loventa_store Qt5::Widgets\n"
    "scenario/file loventa_scnsfile Qt5::Core\n"
    "scenario/list loventa_scenariolist loventa_common loventa_scnsfile Qt5::Multimedia\n"
    "shell loventa_shell loventa_scenariolist Qt5::UiTools\n"
    "shell loventa loventa_shell\n";

} // namespace

// The layer check itself, run on scratch trees: it passes a tree that depends only downwards and
// names what breaks each rule.
class TestCheckLayers : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

void TestCheckLayers::check_data()
{
    QTest::addColumn<QString>("file"); // added to the clean tree, with content
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("links");   // added to the clean tree's targets
    QTest::addColumn<QByteArray>("failure"); // what the check names; empty when it passes

    QTest::newRow("clean tree") << QString() << QByteArray() << QByteArray() << QByteArray();
    // The expected messages give the ranks: store 0, common 1, scenario/list and player 3, shell
    // 5. A folder may include only folders of lower rank.
    QTest::newRow("upward include") << "store/row.cpp" << QByteArray("#include \"common/context.h\"\n")
                                    << QByteArray()
                                    << QByteArray("store/row.cpp: #include \"common/context.h\" (store, rank "
                                                  "0, may not include common, rank 1)");
    // Whitespace before and inside the #include directive must not hide it; the row asks only that
    // the file be named.
    QTest::newRow("upward include, spaced")
        << "store/row.cpp" << QByteArray("  #  include \"shell/main.h\"\n") << QByteArray()
        << QByteArray("store/row.cpp");
    // A path relative to the including file's folder is still traced to the folder it lands in,
    // here common.
    QTest::newRow("relative upward include")
        << "store/row.cpp" << QByteArray("#include \"../common/context.h\"\n") << QByteArray()
        << QByteArray("may not include common");
    // The same rank is not enough: only strictly lower ranks may be included.
    QTest::newRow("include of a folder of the same rank")
        << "scenario/list/other.cpp" << QByteArray("#include \"player/view.h\"\n") << QByteArray()
        << QByteArray("(scenario/list, rank 3, may not include player, rank 3)");
    // Nested folders can hold ranks of their own. scenario/file ranks 0, below its sibling
    // scenario/list at 3, so it may not include it.
    QTest::newRow("nested folder including a sibling above it")
        << "scenario/file/record.cpp" << QByteArray("#include \"scenario/list/pane.h\"\n") << QByteArray()
        << QByteArray("(scenario/file, rank 0, may not include scenario/list, rank 3)");
    // A sub-folder with no rank of its own is judged as its top folder: store/deep/er counts as
    // store, and common/parts below may include common.
    QTest::newRow("folder below a folder, included from below")
        << "store/deep/er/row.cpp" << QByteArray("#include \"common/context.h\"\n") << QByteArray()
        << QByteArray("store/deep/er/row.cpp");
    QTest::newRow("folder below a folder, including its own")
        << "common/parts/part.h" << QByteArray("#include \"common/context.h\"\n") << QByteArray()
        << QByteArray();
    // A top folder missing from the ranking is an error by itself, even when the file includes
    // nothing.
    QTest::newRow("folder without a rank")
        << "gadgets/gadget.h" << QByteArray("#pragma once\n") << QByteArray()
        << QByteArray("gadgets/gadget.h: the folder gadgets has no rank");
    // A sub-folder that builds a target of its own must also have a rank of its own.
    QTest::newRow("target in a folder without a rank of its own")
        << QString() << QByteArray() << QByteArray("store/cache loventa_cache Qt5::Core\n")
        << QByteArray("the folder store/cache has a target of its own but no rank");
    // Qt modules carry ranks too: Qt5::Widgets is allowed only from rank 1. Qt5::UiTools is
    // refused to scenario/list at rank 3, while shell links it in the clean tree.
    QTest::newRow("widgets at the bottom")
        << QString() << QByteArray() << QByteArray("store loventa_thumbs Qt5::Core Qt5::Widgets\n")
        << QByteArray("loventa_thumbs (store, rank 0) may not link Qt5::Widgets (rank 1 and up)");
    QTest::newRow("form loader below the window")
        << QString() << QByteArray() << QByteArray("scenario/list loventa_more Qt5::UiTools\n")
        << QByteArray("may not link Qt5::UiTools");
    // Linking a Qt module that has no rank is reported with the target, its folder and the module.
    QTest::newRow("Qt module without a rank")
        << QString() << QByteArray() << QByteArray("store loventa_sql Qt5::Sql\n")
        << QByteArray("loventa_sql (store) links Qt5::Sql, a Qt module no rank has been given");
    // Target links obey the same downward rule as includes, with both folders and ranks named.
    QTest::newRow("upward target")
        << QString() << QByteArray() << QByteArray("common loventa_helpers loventa_shell\n")
        << QByteArray("loventa_helpers (common, rank 1) may not link loventa_shell (shell, rank 5)");
}

void TestCheckLayers::check()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, links);
    QFETCH(QByteArray, failure);
    // Each row gets a fresh temporary directory, removed when dir goes out of scope, so no row
    // sees another row's files.
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    // The clean tree is written first so that the row's file adds to it.
    for (const auto &clean : cleanFiles)
        QVERIFY(writeFixtureFile(src + QLatin1Char('/') + QLatin1String(clean[0]), clean[1]));
    if (!file.isEmpty())
        QVERIFY(writeFixtureFile(src + QLatin1Char('/') + file, content));
    // The headers the faulty rows reach for.
    QVERIFY(writeFixtureFile(src + QStringLiteral("/shell/main.h"), "#pragma once\n"));
    QVERIFY(writeFixtureFile(src + QStringLiteral("/player/view.h"), "#pragma once\n"));
    const QString linksFile = dir.filePath(QStringLiteral("links.txt"));
    // The row's links are appended, so the clean targets are always checked along with them.
    QVERIFY(writeFixtureFile(linksFile, QByteArray(cleanLinks) + links));

    // CMAKE_PROGRAM and CHECK_LAYERS come from the test's build. The -D options must precede -P,
    // or the variables are not set when the script runs.
    const ProcessRun run = runProcess(QStringLiteral(CMAKE_PROGRAM),
                                      {QStringLiteral("-DSRC=") + src, QStringLiteral("-DLINKS=") + linksFile,
                                       QStringLiteral("-P"), QStringLiteral(CHECK_LAYERS)});
    if (failure.isEmpty()) {
        QVERIFY2(run.exitCode == 0, run.err.constData());
        return;
    }
    // Besides 0, a code of -1 is refused too, so the row needs the script itself to end with a
    // nonzero code.
    QVERIFY2(run.exitCode != 0 && run.exitCode != -1, run.err.constData());
    QVERIFY2(run.err.contains("Layering broken"), run.err.constData());
    // Only a substring is matched, so each row can pin down just the part of the message it is
    // about.
    QVERIFY2(run.err.contains(failure), run.err.constData());
}

LOVENTA_TEST_GUILESS_MAIN(TestCheckLayers)
#include "tst_checklayers.moc"
