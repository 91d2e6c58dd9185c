/*
 * Runs the style sheet generator, a CMake script, as a separate process with the template, palette
 * and output paths passed as -D definitions. The two installed palettes, combined with the real
 * template, must come out with exit code 0 and an output file. Each scratch row writes a small
 * template and a varied palette into a temporary folder, runs the generator there and restores the
 * working folder. Passing rows then check the substituted output, and failing rows check the exit
 * code, a line of stderr and that no output was left behind.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "processrun.h"
#include "testmain.h"

// The style sheet generator, run as the build runs it, refuses a palette whose colours are too
// close to the backgrounds the template draws them on.
class TestThemeContrast : public QObject
{
    Q_OBJECT

private slots:
    void realPalettesPass_data();
    void realPalettesPass();
    void scratchPalettes_data();
    void scratchPalettes();

private:
    // Runs the generator with the given paths and returns what runProcess reports: exit code and
    // output.
    ProcessRun generate(const QString &templatePath, const QString &palettePath, const QString &output);
};

namespace {

// This is the template and palette source folder, fixed when the test is built.
const QString cssDir = QStringLiteral(LOVENTA_CSS_DIR);

// Four pairs, one of each way of declaring them.
const char scratchTemplate[] = "QWidget { background-color: @window@; color: @text@; }\n"
                               "/* contrast text: text on window */\n"
                               "QLabel { color: @muted@; /* contrast text: muted on window */ }\n"
                               "QToolButton:focus {\n"
                               "    /* contrast frame: focus on window */\n"
                               "    border-color: @focus@;\n"
                               "}\n"
                               "QToolButton:checked { color: @accent@; background-color: @tint@; }\n"
                               "/* contrast large: accent on tint over window */\n";

// A palette that passes: #767676 is the lightest grey with 4.5:1 on white, #949494 the lightest
// with 3:1.
const char passing[] = "# scratch\n"
                       "window  #ffffff\n"
                       "text    #000000\n"
                       "muted   #767676\n"
                       "focus   #949494\n"
                       "accent  #1d6fa5\n"
                       "tint    rgba(29, 111, 165, 0.16)\n";

// True only when the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

ProcessRun TestThemeContrast::generate(const QString &templatePath, const QString &palettePath,
                                       const QString &output)
{
    // CMake applies -D definitions only when they come before -P, so the script name goes last.
    return runProcess(QStringLiteral(LOVENTA_CMAKE_COMMAND),
                      {QStringLiteral("-DTEMPLATE=") + templatePath,
                       QStringLiteral("-DPALETTE=") + palettePath, QStringLiteral("-DOUTPUT=") + output,
                       QStringLiteral("-P"), cssDir + QStringLiteral("/stylesheet.cmake")});
}

void TestThemeContrast::realPalettesPass_data()
{
    QTest::addColumn<QString>("palette");
    QTest::newRow("dark") << QStringLiteral("dark");
    QTest::newRow("light") << QStringLiteral("light");
}

// Pairs each installed palette with the real template. On failure, the generator's stderr becomes
// the message.
void TestThemeContrast::realPalettesPass()
{
    QFETCH(QString, palette);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("sheet.css"));
    const ProcessRun run = generate(cssDir + QStringLiteral("/theme.css.in"),
                                    cssDir + QLatin1Char('/') + palette + QStringLiteral(".palette"), output);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(QFile::exists(output));
}

void TestThemeContrast::scratchPalettes_data()
{
    // An empty "said" marks a row that must pass.
    QTest::addColumn<QByteArray>("palette"); // lines after or in place of the passing palette's
    QTest::addColumn<QByteArray>("said");    // a line of the failure; empty: it passes
    const QByteArray base(passing);
    // Replaces the whole line of one role. Searching for "\nmuted " anchors the role name to the
    // start of a line, and the +1 moves past that newline. For example, with("muted", "#777777")
    // turns the line "muted   #767676" into "muted #777777".
    auto with = [&base](const char *role, const char *value) {
        QByteArray p = base;
        const int at = p.indexOf(QByteArray("\n") + role + ' ') + 1;
        const int end = p.indexOf('\n', at);
        return p.replace(at, end - at, QByteArray(role) + ' ' + value);
    };
    QTest::newRow("passes") << base << QByteArray();
    QTest::newRow("text below 4.5:1")
        << with("muted", "#777777")
        << QByteArray("scratch.palette: muted #777777 on window #ffffff has contrast "
                      "4.47:1, below 4.5:1 for text");
    QTest::newRow("frame below 3:1") << with("focus", "#a0a0a0")
                                     << QByteArray(
                                            "scratch.palette: focus #a0a0a0 on window #ffffff has contrast "
                                            "2.61:1, below 3:1 for a frame");
    QTest::newRow("glyph below 3:1 on a translucent background")
        << with("accent", "#3daee9")
        << QByteArray(
               "scratch.palette: accent #3daee9 on tint rgba(29, 111, 165, 0.16) over window #ffffff has "
               "contrast 1.99:1, below 3:1 for large text and glyphs");
    // An exception line names a pair and gives a reason after the colon. A missing reason, or one
    // that is only whitespace once trimmed, fails; so does an exception on a pair that already
    // passes, or on a pair the template never declares.
    QTest::newRow("text below 4.5:1, excepted with a reason")
        << with("muted", "#777777") + "exception muted on window: only ever beside the same words in black\n"
        << QByteArray();
    QTest::newRow("exception without a reason")
        << with("muted", "#777777") + "exception muted on window\n"
        << QByteArray("scratch.palette: the exception muted on window gives no reason");
    QTest::newRow("exception with an empty reason")
        << with("muted", "#777777") + "exception   muted on window :  \n"
        << QByteArray("scratch.palette: the exception muted on window gives no reason");
    QTest::newRow("exception not needed")
        << base + "exception muted on window: grey\n"
        << QByteArray("scratch.palette: the exception muted on window is not needed: muted #767676 on window "
                      "#ffffff has 4.54:1");
    // The expected text is only the start of the message; contains() below accepts any ending.
    QTest::newRow("exception of a pair never drawn")
        << base + "exception text on tint: never\n"
        << QByteArray("scratch.palette: the exception text on tint names no pair that");
}

void TestThemeContrast::scratchPalettes()
{
    QFETCH(QByteArray, palette);
    QFETCH(QByteArray, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The generator names the files as it is given them; it runs in the scratch folder.
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("scratch.css.in")), scratchTemplate));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("scratch.palette")), palette));
    const ProcessRun run = generate(QStringLiteral("scratch.css.in"), QStringLiteral("scratch.palette"),
                                    QStringLiteral("scratch.css"));
    // The working folder is restored before any check can return early, so it never stays inside
    // the temporary folder that is deleted at scope end.
    QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    if (said.isEmpty()) {
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QFile sheet(dir.filePath(QStringLiteral("scratch.css")));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        // The accent value substituted into the checked rule proves the placeholders were filled
        // in.
        QVERIFY(sheet.readAll().contains("color: #1d6fa5;"));
        return;
    }
    QVERIFY(run.exitCode != 0);
    // said only has to appear somewhere in stderr.
    QVERIFY2(run.err.contains(said), run.err.constData());
    // Nothing is written that the build could take for a theme.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("scratch.css"))));
}

LOVENTA_TEST_MAIN(TestThemeContrast)
#include "tst_themecontrast.moc"
