#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include "common/messageseam.h"

// The two style sheets installed beside the program, applied as the program applies them.
class TestStyleSheets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void boxTextLaidOutWhole_data();
    void boxTextLaidOutWhole();

private:
    static bool applyTheme(const QString &theme);
};

bool TestStyleSheets::applyTheme(const QString &theme)
{
    QFile sheet(QCoreApplication::applicationDirPath() + QStringLiteral("/css/") + theme +
                QStringLiteral(".css"));
    if (!sheet.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

void TestStyleSheets::cleanup()
{
    qApp->setStyleSheet(QString());
}

void TestStyleSheets::boxTextLaidOutWhole_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("text");
    const QString noCollection =
        QString::fromUtf8("Нет установленных пособий или их расположение не доступно.\n\n"
                          "Если пособия установленны, то переустановите их.");
    const QString path = QString::fromUtf8("Не удалось загрузить окно программы из файла\n"
                                           "/usr/lib/loventa/очень/длинный/путь/к/файлу/окна/"
                                           "MediaEditorMain4.ui\n\nПереустановите программу.");
    for (const char *theme : {"QTDark", "QTLight"}) {
        QTest::addRow("%s: no collection", theme) << QString::fromLatin1(theme) << noCollection;
        QTest::addRow("%s: long path", theme) << QString::fromLatin1(theme) << path;
        QTest::addRow("%s: one word", theme) << QString::fromLatin1(theme) << QString::fromUtf8("Готово.");
    }
}

void TestStyleSheets::boxTextLaidOutWhole()
{
    QFETCH(QString, theme);
    QFETCH(QString, text);
    QVERIFY(applyTheme(theme));
    QSize needed;
    QSize given;
    bool seen = false;
    // The real box runs modally; it is measured once it is on screen and then closed.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            seen = true;
            given = label->contentsRect().size();
            needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
        }
        box->button(QMessageBox::Ok)->click();
    });
    MessageSeam::show(nullptr,
                      {QMessageBox::Critical, QString::fromUtf8("Внимание!"), text, QMessageBox::Ok});
    QVERIFY(seen);
    QVERIFY2(needed.width() <= given.width() && needed.height() <= given.height(),
             qPrintable(QStringLiteral("needs %1 x %2, has %3 x %4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(given.width())
                            .arg(given.height())));
}

QTEST_MAIN(TestStyleSheets)
#include "tst_stylesheets.moc"
