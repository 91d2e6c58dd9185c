#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "collectionfixture.h"
#include "scenario/file/scnsstream.h"
#include "scenario/filecopyprogress.h"
#include "scenario/scnsmodelclass.h"
#include "scenario/scnspacking.h"
#include "scenario/scnspane.h"
#include "scenariowindow.h"
#include "shell/mainui.h"
#include "store/itemroles.h"

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

using Value = ScnsValue;
using List = ScnsValue::List;

class TestScenarioPacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void packAndOpen();
    void noKeepsUnsavedChanges();
    void filesInTheMediaFolder_data();
    void filesInTheMediaFolder();
    void noPackageName();
    void progressOfOneMebibyte();
    void progressWindow();

private:
    // Writes a scenario of the window's film, a picture, a title and the records more at path and
    // opens it.
    void openLesson(const QString &path, const List &more = {});
    // Answers boxes offering button with it, any other with OK.
    void answerWith(QMessageBox::StandardButton button);
    ScnsPacking *packing() const { return m_window.ui()->findChild<ScnsPacking *>(); }

    ScenarioWindow m_window;
    QTemporaryDir m_dir;
};

void TestScenarioPacking::initTestCase()
{
    QVERIFY(m_window.start());
    QVERIFY(writeFixtureFile(m_window.file(QStringLiteral("p.png")), "png bytes"));
}

void TestScenarioPacking::init()
{
    // The lengths of a scenario opened by the test before are still arriving.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ui()->scenario()->busy(), 240000);
    m_window.reset();
}

void TestScenarioPacking::answerWith(QMessageBox::StandardButton button)
{
    MessageSeam::setAnswerer([this, button](const MessageRequest &request) {
        m_window.messages << request;
        return request.buttons.testFlag(button) ? button : QMessageBox::Ok;
    });
}

void TestScenarioPacking::openLesson(const QString &path, const List &more)
{
    List records{
        Value(List{Value(1), Value(m_window.file(QStringLiteral("one.mp4"))), Value(1),
                   Value(QStringLiteral("one"))}),
        Value(List{Value(1), Value(m_window.file(QStringLiteral("p.png"))), Value(3),
                   Value(QStringLiteral("p"))}),
        Value(List{Value(2), Value(QStringLiteral("t")), Value(QStringLiteral("title"))}),
    };
    records.insert(records.end(), more.begin(), more.end());
    QVERIFY(writeFixtureFile(path, ScnsStream::encode(Value(records))));
    QVERIFY(m_window.ui()->openScn(path));
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.ui()->scenario()->busy(), 240000);
}

void TestScenarioPacking::packAndOpen()
{
    const QString folder = m_dir.filePath(QString::fromUtf8("урок"));
    openLesson(folder + QStringLiteral(".scns"));
    answerWith(QMessageBox::Open);
    QSignalSpy progress(packing(), &ScnsPacking::copyProgress);
    m_window.ui()->collectScn();
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.last().first().toInt(), 100);
    QCOMPARE(m_window.messages.size(), 1);
    QString shown = folder;
    shown.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(m_window.messages.first().text, QString::fromUtf8("Сценарий успешно упакован в папку: <br><b>") +
                                                 shown +
                                                 QString::fromUtf8("</b><br> Открыть упакованную версию?"));
    QCOMPARE(m_window.ui()->scnFileName, folder + QString::fromUtf8("/урок.scns"));
    QCOMPARE(m_window.model()->item(0)->data(Role::UIN).toString(), folder + QStringLiteral("/Data/one.mp4"));
    QCOMPARE(m_window.model()->item(0)->data(Role::available).toInt(), 0);
    QCOMPARE(m_window.model()->item(1)->data(Role::UIN).toString(), folder + QStringLiteral("/Data/p.png"));
    QVERIFY(QFileInfo(m_window.file(QStringLiteral("one.mp4"))).isFile());
}

void TestScenarioPacking::noKeepsUnsavedChanges()
{
    const QString path = m_dir.filePath(QStringLiteral("keep.scns"));
    const QString gone = m_dir.filePath(QStringLiteral("gone & lost.mp4"));
    openLesson(path, {Value(List{Value(1), Value(gone), Value(1), Value(QStringLiteral("<gone>"))})});
    // Opening told of the missing file already.
    QCOMPARE(m_window.messages.size(), 1);
    QVERIFY(m_window.messages.first().text.startsWith(
        QString::fromUtf8("Не найдены файлы слотов:\n4. <gone>\n")));
    m_window.messages.clear();
    m_window.model()->item(2)->setText(QStringLiteral("changed"));
    answerWith(QMessageBox::No);
    m_window.ui()->collectScn();
    QCOMPARE(m_window.messages.size(), 1);
    // The slot whose file is missing is named, as markup cannot misread it.
    QString folder = m_dir.filePath(QStringLiteral("keep"));
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(m_window.messages.first().text,
             QString::fromUtf8("Сценарий упакован в папку: <br><b>") + folder +
                 QString::fromUtf8("</b><br>Эти слоты не упакованы:<br>&lt;gone&gt; (") +
                 QString(gone).replace(QLatin1Char('&'), QStringLiteral("&amp;")) +
                 QString::fromUtf8(")<br> Открыть упакованную версию?"));
    QCOMPARE(m_window.names(), (QStringList{QStringLiteral("one"), QStringLiteral("p"),
                                            QStringLiteral("changed"), QStringLiteral("<gone>")}));
    QCOMPARE(m_window.ui()->scnFileName, path);
    QVERIFY(m_window.title().endsWith(QLatin1Char('*')));
    QCOMPARE(m_window.model()->item(0)->data(Role::UIN).toString(), m_window.file(QStringLiteral("one.mp4")));
    // The packed copy holds what the window held.
    const ScnsStream::ReadResult packed =
        ScnsStream::readFile(m_dir.filePath(QStringLiteral("keep/keep.scns")));
    QCOMPARE(packed.value.list()[2].list()[2].text(), QStringLiteral("changed"));
}

void TestScenarioPacking::filesInTheMediaFolder_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("packed");
    QTest::newRow("cleared") << QMessageBox::Ok << true;
    QTest::newRow("cancelled") << QMessageBox::Cancel << false;
}

void TestScenarioPacking::filesInTheMediaFolder()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, packed);
    QTemporaryDir dir;
    const QString stray = dir.filePath(QStringLiteral("s/Data/old.mp4"));
    const QString below = dir.filePath(QStringLiteral("s/Data/sub/keep.mp4"));
    QVERIFY(writeFixtureFile(stray, "old"));
    QVERIFY(writeFixtureFile(below, "below"));
    openLesson(dir.filePath(QStringLiteral("s.scns")));
    answerWith(answer);
    m_window.ui()->collectScn();
    QCOMPARE(
        m_window.messages.first().text,
        QString::fromUtf8("Папка <b>data</b> проекта содержит файлы.<br>Папка будет очищена для упаковки "
                          "проекта.<br>Если хотите сохранить существующие файлы укажите иное место для "
                          "упаковки проекта."));
    QCOMPARE(m_window.messages.first().buttons, QMessageBox::Ok | QMessageBox::Save | QMessageBox::Cancel);
    QCOMPARE(QFileInfo::exists(stray), !packed);
    QVERIFY(QFileInfo::exists(below));
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("s/s.scns"))), packed);
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("s/Data/one.mp4"))), packed);
}

void TestScenarioPacking::noPackageName()
{
    const QString path = m_dir.filePath(QStringLiteral(".scns"));
    openLesson(path);
    const QByteArray before = ScnsStream::encode(ScnsStream::readFile(path).value);
    m_window.ui()->collectScn();
    QCOMPARE(m_window.messages.size(), 1);
    QCOMPARE(m_window.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(ScnsStream::encode(ScnsStream::readFile(path).value), before);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("Data"))));
}

void TestScenarioPacking::progressOfOneMebibyte()
{
    QTemporaryDir dir;
    QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("big.mp4")), QByteArray(1024 * 1024, 'b')));
    QSignalSpy progress(packing(), &ScnsPacking::copyProgress);
    const ScnsPacker::CopyResult copied = packing()->copyShown(dir.filePath(QStringLiteral("big.mp4")),
                                                               dir.filePath(QStringLiteral("copy.mp4")));
    QVERIFY(copied.ok());
    QList<int> seen;
    for (const QList<QVariant> &signal : qAsConst(progress))
        seen << signal.first().toInt();
    QCOMPARE(seen, (QList<int>{39, 78, 100}));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("copy.mp4"))).size(), 1024 * 1024);
}

void TestScenarioPacking::progressWindow()
{
    FileCopyProgress window(QStringLiteral("/a/b.mp4"), QStringLiteral("/c/Data/b.mp4"));
    QVERIFY(window.isVisible());
    QVERIFY(window.isWindow());
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Упаковка файлов"));
    QCOMPARE(window.windowModality(), Qt::ApplicationModal);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(window.sourceText(), QString::fromUtf8("Источник: /a/b.mp4"));
    QCOMPARE(window.destinationText(), QString::fromUtf8("Назначение: /c/Data/b.mp4"));
    QCOMPARE(window.progress(), 0);
    QSignalSpy cancelled(&window, &FileCopyProgress::cancelled);
    window.close();
    QCOMPARE(cancelled.size(), 1);
}

QTEST_MAIN(TestScenarioPacking)
#include "tst_scenariopacking.moc"
