#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/messageseam.h"

// The two style sheets installed beside the program, applied as the program applies them.
class TestStyleSheets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void boxTextLaidOutWhole_data();
    void boxTextLaidOutWhole();
    void focusIsVisible_data();
    void focusIsVisible();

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

void TestStyleSheets::focusIsVisible_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("widget");
    for (const char *theme : {"QTDark", "QTLight"}) {
        for (const char *widget : {"tool button", "checked section button", "push button", "line edit",
                                   "list view", "slider", "check box"})
            QTest::addRow("%s: %s", theme, widget)
                << QString::fromLatin1(theme) << QString::fromLatin1(widget);
    }
}

void TestStyleSheets::focusIsVisible()
{
    QFETCH(QString, theme);
    QFETCH(QString, widget);
    QVERIFY(applyTheme(theme));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    QStringListModel rows({QStringLiteral("Весна"), QStringLiteral("Лето")});
    QWidget *target = nullptr;
    if (widget == QLatin1String("tool button") || widget == QLatin1String("checked section button")) {
        auto *button = new QToolButton(&window);
        button->setText(QStringLiteral("Пуск"));
        button->setAutoRaise(true);
        if (widget == QLatin1String("checked section button")) {
            // Section buttons carry a sheet of their own that colours their checked border.
            button->setCheckable(true);
            button->setChecked(true);
            button->setStyleSheet(
                QStringLiteral("QToolButton {color: #757575; background-color: transparent; "
                               "padding: 5px; border-radius: 2px;} QToolButton:checked "
                               "{color: #E16F7C; border-color: #6A6969;} "));
        }
        target = button;
    } else if (widget == QLatin1String("push button")) {
        target = new QPushButton(QStringLiteral("Закрыть"), &window);
    } else if (widget == QLatin1String("line edit")) {
        target = new QLineEdit(QStringLiteral("лес"), &window);
    } else if (widget == QLatin1String("list view")) {
        auto *list = new QListView(&window);
        list->setModel(&rows);
        target = list;
    } else if (widget == QLatin1String("slider")) {
        auto *slider = new QSlider(Qt::Horizontal, &window);
        slider->setRange(0, 100);
        slider->setValue(30);
        target = slider;
    } else {
        target = new QCheckBox(QStringLiteral("Ответ"), &window);
    }
    target->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(target);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(elsewhere->hasFocus());
    const QImage before = target->grab().toImage();
    const QSize size = target->size();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const QImage after = target->grab().toImage();
    QVERIFY2(before != after, "focus leaves the widget looking the same");
    // The mark is drawn inside the widget's own frame: nothing around it moves.
    QCOMPARE(target->size(), size);
}

QTEST_MAIN(TestStyleSheets)
#include "tst_stylesheets.moc"
