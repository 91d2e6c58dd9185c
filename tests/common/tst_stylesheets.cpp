/*
 * Loads the QTDark and QTLight sheets from the css folder beside the test binary and checks them
 * in three ways. They are applied application-wide for message box layout and for focus marks, and
 * parsed as text for where palette colours land. applyTheme and sheetText are the only way a theme
 * gets in. cleanup clears the application sheet after every row, so no theme carries over to the
 * next one. declared() is a small text parser over the sheet, not Qt's style engine, so it sees
 * the sheet exactly as written.
 */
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
#include "testmain.h"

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
    void paletteColoursInPlace_data();
    void paletteColoursInPlace();

private:
    static bool applyTheme(const QString &theme);
    static QString sheetText(const QString &theme);
};

namespace {

// The value a sheet gives property in the rules naming selector among theirs, the last one
// winning as in the sheet; a null text when none does.
QString declared(QString sheet, const QString &selector, const QString &property)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Comments go first so that braces, commas, colons or semicolons inside them cannot split
    // rules or declarations.
    sheet.remove(comment);
    QString value;
    // Splitting on '}' gives one piece per rule, shaped "selectors { declarations". Any trailing
    // text has no '{' and is skipped just below.
    const QStringList rules = sheet.split(QLatin1Char('}'));
    for (const QString &rule : rules) {
        const int open = rule.indexOf(QLatin1Char('{'));
        if (open < 0)
            continue;
        bool named = false;
        // simplified() collapses runs of whitespace, so "QDialog#DialogQuiz   QFrame#line_1" still
        // matches a single-spaced selector. The match is exact, so "QWidget" does not match
        // "QWidget:disabled".
        for (const QString &s : rule.left(open).split(QLatin1Char(',')))
            named = named || s.simplified() == selector;
        if (!named)
            continue;
        // value is overwritten on every match, across rules too, so the last declaration in sheet
        // order wins. colon > 0 skips declarations that have no property name. Only the first
        // colon splits, so "border: 1px solid #3f454c" yields "1px solid #3f454c".
        for (const QString &declaration : rule.mid(open + 1).split(QLatin1Char(';'))) {
            const int colon = declaration.indexOf(QLatin1Char(':'));
            if (colon > 0 && declaration.left(colon).trimmed() == property)
                value = declaration.mid(colon + 1).simplified();
        }
    }
    // This is a null string when nothing matched, which makes a comparison against any non-empty
    // expected value fail.
    return value;
}

} // namespace

// Reads css/<theme>.css next to the executable. A file that is missing or cannot be read gives a
// null string.
QString TestStyleSheets::sheetText(const QString &theme)
{
    QFile sheet(QCoreApplication::applicationDirPath() + QStringLiteral("/css/") + theme +
                QStringLiteral(".css"));
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

// Returns false for a missing or empty sheet so that QVERIFY fails the row, instead of testing
// Qt's unstyled look.
bool TestStyleSheets::applyTheme(const QString &theme)
{
    const QString sheet = sheetText(theme);
    if (sheet.isEmpty())
        return false;
    // The sheet is applied application-wide, so widgets created afterwards, such as the message
    // box, pick it up.
    qApp->setStyleSheet(sheet);
    return true;
}

// Runs after every data row, so each row starts unstyled and then applies only its own theme.
void TestStyleSheets::cleanup()
{
    qApp->setStyleSheet(QString());
}

// Each theme gets a text of several paragraphs, a line with a long unbreakable path, and a single
// word.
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
        // This is the object name QMessageBox gives its text label.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            // seen stays false when no box or label was found, so the row fails instead of passing
            // with two empty sizes.
            seen = true;
            // contentsRect excludes the frame and margins, which leaves the space the text can
            // actually use.
            given = label->contentsRect().size();
            // A wrapping label needs its height at its current width, so the width is set to 0 and
            // only the height really counts. A label that does not wrap needs its full sizeHint,
            // so a path wider than the label fails.
            needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
        }
        box->button(QMessageBox::Ok)->click();
    });
    // The call returns only after the lambda clicks Ok, so the sizes are filled in by the time
    // they are checked.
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

// Two themes times seven widget kinds makes fourteen rows.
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

// The target is grabbed before and after it gets focus. The two pixel images must differ, and the
// widget's size must stay the same.
void TestStyleSheets::focusIsVisible()
{
    QFETCH(QString, theme);
    QFETCH(QString, widget);
    QVERIFY(applyTheme(theme));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The first line edit holds focus away from the target, so the "before" image shows the target
    // unfocused.
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    // Two rows give the list view something to draw in both images.
    QStringListModel rows({QStringLiteral("Весна"), QStringLiteral("Лето")});
    QWidget *target = nullptr;
    if (widget == QLatin1String("tool button") || widget == QLatin1String("checked section button")) {
        auto *button = new QToolButton(&window);
        button->setText(QStringLiteral("Пуск"));
        button->setAutoRaise(true);
        if (widget == QLatin1String("checked section button")) {
            // The theme colours a section button's checked border; its own sheet adds its
            // kind's colour.
            button->setObjectName(QStringLiteral("pbVideo"));
            button->setCheckable(true);
            button->setChecked(true);
            button->setStyleSheet(
                QStringLiteral("QToolButton:hover {color: #E16F7C;} QToolButton:checked {color: #E16F7C;}"));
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
    // StrongFocus makes every kind accept the focus given below, whatever its default policy is.
    target->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(target);
    window.show();
    // Widgets of a window that is not active do not take focus, so hasFocus would never become
    // true.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Both focus changes use TabFocusReason, the reason keyboard navigation gives.
    elsewhere->setFocus(Qt::TabFocusReason);
    // QTRY_VERIFY keeps the event loop running until the focus change has been delivered, or until
    // it times out.
    QTRY_VERIFY(elsewhere->hasFocus());
    const QImage before = target->grab().toImage();
    // The size is taken before focusing, for the comparison at the end.
    const QSize size = target->size();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const QImage after = target->grab().toImage();
    QVERIFY2(before != after, "focus leaves the widget looking the same");
    // The mark is drawn inside the widget's own frame: nothing around it moves.
    QCOMPARE(target->size(), size);
}

// Thirty-two places, each checked in both themes, make sixty-four rows. Values are compared as
// text after simplified(), so letter case ("#6A6969"), the spaces after commas in rgba() and any
// width prefix must match the sheet exactly.
void TestStyleSheets::paletteColoursInPlace_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    // One place of each palette colour, with the value each theme gives it there; the stage's
    // rows are the same in both.
    const struct
    {
        const char *role;
        const char *selector;
        const char *property;
        const char *dark;
        const char *light;
    } places[] = {
        {"window", "QWidget", "background-color", "#232629", "#eef1f4"},
        {"panel", "QMenuBar", "background-color", "#2c3035", "#f8f9fb"},
        {"list", "QAbstractItemView", "background-color", "#1b1e21", "#ffffff"},
        {"list alternate", "QAbstractItemView", "alternate-background-color", "#212529", "#f2f5f8"},
        {"field", "QPushButton", "background-color", "#31363b", "#ffffff"},
        {"hover", "QAbstractItemView::item:hover", "background-color", "#363b41", "#e2e8ee"},
        {"pressed", "QPushButton:pressed", "background-color", "#1f5f82", "#b9dcf0"},
        {"selection", "QWidget", "selection-background-color", "#2a6f95", "#c6e6f8"},
        {"selection text", "QAbstractItemView::item:selected", "color", "#ffffff", "#0d2230"},
        {"line", "QMenu", "border", "1px solid #3f454c", "1px solid #c9d1d9"},
        {"groove", "QSlider::groove:horizontal", "background-color", "#454b52", "#cfd7de"},
        {"scroll handle", "QScrollBar::handle:vertical", "background-color", "#4c535a", "#b9c2ca"},
        {"text", "QWidget", "color", "#eff0f1", "#1f2328"},
        {"muted text", "QLabel#paneTitle", "color", "#a3abb3", "#5b6670"},
        {"disabled text", "QWidget:disabled", "color", "#62696f", "#a3abb3"},
        {"button text", "QToolButton", "color", "#d3d7db", "#44505b"},
        {"button text hover", "QToolButton:hover", "color", "#ffffff", "#14191e"},
        {"pane button text hover", "QToolButton#paneCloseButton:hover", "color", "#eff0f1", "#14191e"},
        {"slider handle", "QSlider::handle:horizontal", "background-color", "#eff0f1", "#ffffff"},
        {"section glyph", "QToolButton#pbTitles", "color", "#757575", "#757575"},
        {"section checked", "QToolButton#pbQuest:checked", "border-color", "#7a7979", "#6A6969"},
        {"editor rule", "QDialog#DialogQuiz QFrame#line_1", "color", "#77AAAAAA", "#77AAAAAA"},
        {"editor faint rule", "QDialog#DialogQuiz QFrame#line_2", "color", "#55AAAAAA", "#55AAAAAA"},
        {"accent", "QProgressBar::chunk", "background-color", "#3daee9", "#1d6fa5"},
        {"accent tint", "QToolButton:checked", "background-color", "rgba(61, 174, 233, 0.16)",
         "rgba(29, 111, 165, 0.16)"},
        {"checked border", "QToolButton:checked", "border-color", "rgba(61, 174, 233, 0.55)",
         "rgba(29, 111, 165, 0.60)"},
        {"focus", "QLineEdit:focus", "border", "2px solid #3daee9", "2px solid #1d6fa5"},
        {"focus tint", "QPushButton:focus", "background-color", "rgba(61, 174, 233, 0.22)",
         "rgba(29, 111, 165, 0.14)"},
        {"stage", "QStackedWidget#playerStackedWidget", "background-color", "#000000", "#000000"},
        {"stage text", "QLabel#TitleView", "color", "#f2f2f2", "#f2f2f2"},
        {"stage scroll handle", "QStackedWidget#playerStackedWidget QScrollBar::handle", "background-color",
         "#4c535a", "#4c535a"},
        {"stage scroll handle hover", "QStackedWidget#playerStackedWidget QScrollBar::handle:hover",
         "background-color", "#3daee9", "#3daee9"},
    };
    for (const auto &place : places) {
        // Each place becomes one row per theme, named "theme: role", and takes that theme's column
        // of the table.
        QTest::addRow("QTDark: %s", place.role)
            << QStringLiteral("QTDark") << QString::fromLatin1(place.selector)
            << QString::fromLatin1(place.property) << QString::fromLatin1(place.dark);
        QTest::addRow("QTLight: %s", place.role)
            << QStringLiteral("QTLight") << QString::fromLatin1(place.selector)
            << QString::fromLatin1(place.property) << QString::fromLatin1(place.light);
    }
}

// The sheet is read as text and never applied. A missing file fails at the emptiness check.
void TestStyleSheets::paletteColoursInPlace()
{
    QFETCH(QString, theme);
    QFETCH(QString, selector);
    QFETCH(QString, property);
    QFETCH(QString, value);
    const QString sheet = sheetText(theme);
    QVERIFY(!sheet.isEmpty());
    // Every role of the palette was filled in.
    QVERIFY2(!sheet.contains(QLatin1Char('@')), qPrintable(theme));
    // declared() returns the last value the sheet gives this property under this exact selector.
    QCOMPARE(declared(sheet, selector, property), value);
}

LOVENTA_TEST_MAIN(TestStyleSheets)
#include "tst_stylesheets.moc"
