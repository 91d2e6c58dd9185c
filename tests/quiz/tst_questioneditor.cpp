/*
 * Tests the question-editing dialog from start to finish: its layout, its tool buttons, the length
 * and line limits on the question and answers, how answer rows are added, opened for typing,
 * marked, deleted and cleared, and the result the dialog returns. Most cases build a fresh
 * addQuestionWindow, often show it, drive it with QTest key and mouse events, and read back the
 * QStandardItemModel behind lvAnswers. The answer delegate is checked on its own by painting into
 * TextRecorder. TextRecorder's engine keeps each drawn text with its font and position, so the
 * drawn line and the mark are compared as strings. initTestCase loads the application fonts before
 * any case runs. cleanup clears the MessageSeam dialog answerer after each case, so the one set by
 * result does not reach later cases.
 */
#include <QtTest>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPaintEngine>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolButton>

#include "common/appfonts.h"
#include "common/messageseam.h"
#include "quiz/addquestionwindow.h"
#include "quiz/editoranswersitemdelegate.h"
#include "testmain.h"

namespace {

// Glyph the tests expect in the icon font for an answer whose check state is true; unmarked is the
// one expected for false.
const QChar marked(0xF134);
const QChar unmarked(0xF130);

// One text run as the paint engine receives it: its characters, the font it was drawn in and the
// point passed to drawTextItem.
struct DrawnText
{
    QString text;
    QFont font;
    QPointF at;
};

// A paint device that keeps the texts drawn on it with their fonts, so a painter is checked by
// what it writes rather than by pixels that depend on the fonts installed.
class TextRecorder : public QPaintDevice
{
public:
    // The size is only reported back through metric, as the device's width and height in pixels.
    explicit TextRecorder(const QSize &size)
        : m_size(size)
    {
    }

    // paintEngine is const yet hands out a writable engine, which is why m_engine is declared
    // mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QVector<DrawnText> &texts() const { return m_engine.texts; }

    // Every piece drawn in a font family, joined in drawing order.
    QString textIn(const QString &family) const
    {
        QString joined;
        for (const DrawnText &t : m_engine.texts)
            if (t.font.family() == family)
                joined += t.text;
        return joined;
    }

protected:
    // Describes a 96 dpi, 32-bit device of the given size, so QPainter and font metrics behave as
    // on a plain screen. Millimetres come from pixels / 96 * 25.4 in integer maths, e.g. a width
    // of 600 gives 600 * 254 / 960 = 158.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // With a device pixel ratio of 1 this is just the scale factor itself.
            return int(devicePixelRatioFScale());
        }
        // Any metric not listed above reads as 0.
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // With every feature claimed, QPainter passes text to drawTextItem as text instead of
        // emulating it through the other draw calls.
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        // Returning true makes a QPainter opened on the recorder active; end likewise lets it
        // close without error.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Lines such as an underline come as polygons or paths; only texts are kept.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        // Each text item becomes one DrawnText, appended in the order the painter issues them.
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            texts.append({item.text(), item.font(), at});
        }
        Type type() const override { return User; }

        // Never cleared, so each render call needs its own TextRecorder if its texts are to be
        // read alone.
        QVector<DrawnText> texts;
    };

    QSize m_size;
    mutable Engine m_engine;
};

// Builds strings of exact length for the limit cases, e.g. repeated(558) is 558 copies of 'x'.
QString repeated(int n, QChar c = QLatin1Char('x'))
{
    return QString(n, c);
}

// n lines of the same text.
QString lines(int n, const QString &line)
{
    QStringList all;
    for (int i = 0; i < n; ++i)
        all << line;
    // With n of 0 the result is an empty string.
    return all.join(QLatin1Char('\n'));
}

} // namespace

class TestQuestionEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void dialogAsLaidOut();
    void toolButtons_data();
    void toolButtons();
    void questionLimits_data();
    void questionLimits();
    void answerLimit_data();
    void answerLimit();
    void answerTypedInItsEditorIsCut();
    void newRowEmptyAndUnmarked();
    void typingGoesIntoTheNewAnswer();
    void answerOpensForTyping_data();
    void answerOpensForTyping();
    void titleSaysWhetherItEdits();
    void rightEdgeClickTogglesMark();
    void drawnAnswerLine_data();
    void drawnAnswerLine();
    void drawnMarkAndUnderline();
    void deleteKeepsUnselectedRows();
    void clearRemovesEveryRow();
    void result_data();
    void result();

private:
    // Paints one answer row with the delegate into both the recorder and an image; see the
    // definition for the two passes.
    QImage render(const editing::AnswersItemDelegate &delegate, const QModelIndex &index, bool selected,
                  TextRecorder &recorder) const;
};

// The icon-glyph checks and the Roboto and icon font checks on the delegate need these fonts,
// which are loaded from the test binary's own directory.
void TestQuestionEditor::initTestCase()
{
    AppFonts fonts;
    QVERIFY2(fonts.load(QCoreApplication::applicationDirPath()), "the icon font lies beside the test");
}

void TestQuestionEditor::cleanup()
{
    // Resets the answerer so that a lambda installed by one case, which captures that case's
    // locals, is not left in place after the case returns.
    MessageSeam::setDialogAnswerer({});
}

void TestQuestionEditor::dialogAsLaidOut()
{
    addQuestionWindow dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DialogQuiz"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавление вопроса"));
    QCOMPARE(dialog.minimumSize(), QSize(640, 640));
    QCOMPARE(dialog.baseSize(), QSize(640, 800));
    // No taller than the screen, so that its buttons can be reached.
    QVERIFY(dialog.height() <=
            qMax(dialog.minimumHeight(), QGuiApplication::primaryScreen()->availableGeometry().height()));
    QCOMPARE(dialog.teQuestion->placeholderText(), QStringLiteral("Напишите свой вопрос"));
    QCOMPARE(dialog.teQuestion->font().pointSize(), 18);
    QCOMPARE(dialog.teQuestion->frameShape(), QFrame::NoFrame);
    QVERIFY(dialog.teQuestion->toPlainText().isEmpty());
    QCOMPARE(dialog.modelSetAnswer->columnCount(), 1);
    QCOMPARE(dialog.lvAnswers->model(), dialog.modelSetAnswer);
    QVERIFY(qobject_cast<editing::AnswersItemDelegate *>(dialog.lvAnswers->itemDelegate()));
    QVERIFY(!static_cast<editing::AnswersItemDelegate *>(dialog.lvAnswers->itemDelegate())->checkMode());
    QCOMPARE(dialog.lvAnswers->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(dialog.lvAnswers->spacing(), 0);
    QCOMPARE(dialog.lvAnswers->frameShape(), QFrame::NoFrame);
    const QStringList order{QStringLiteral("teQuestion"),  QStringLiteral("line_1"),
                            QStringLiteral("btAddAnswer"), QStringLiteral("line_2"),
                            QStringLiteral("lvAnswers"),   QStringLiteral("buttonBox")};
    // The dialog must be shown before widget positions are read, so that the layout has placed
    // them. Each widget must then start strictly lower than the one before it, which makes order
    // the top-to-bottom order.
    int lastTop = -1;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const QString &name : order) {
        auto *widget = dialog.findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        QVERIFY2(widget->y() > lastTop, qPrintable(name));
        lastTop = widget->y();
    }
    QStringList buttons;
    for (QAbstractButton *button : dialog.buttonBox->buttons())
        buttons << button->text();
    // Only two buttons are expected, in this order, with these texts.
    QCOMPARE(buttons, (QStringList{QStringLiteral("Сохранить"), QStringLiteral("Отменить")}));
}

// Each row gives a button's object name, the glyph expected as its only text, and the tip expected
// as both its tooltip and its What's This text.
void TestQuestionEditor::toolButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QChar>("glyph");
    QTest::addColumn<QString>("tip");
    QTest::newRow("add") << "btAddAnswer" << QChar(0xF412) << QStringLiteral("Добавить ответ");
    QTest::newRow("delete") << "btDelAnswer" << QChar(0xF410) << QStringLiteral("Удалить выбранные ответы");
    QTest::newRow("clear") << "btClearAnswer" << QChar(0xF413) << QStringLiteral("Удалить все ответы");
}

void TestQuestionEditor::toolButtons()
{
    QFETCH(QString, name);
    QFETCH(QChar, glyph);
    QFETCH(QString, tip);
    addQuestionWindow dialog;
    auto *button = dialog.findChild<QToolButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), QString(glyph));
    QCOMPARE(button->font().family(), QStringLiteral("Material Design Icons"));
    // Checks that the glyph exists in the loaded icon font, so it is drawn from that font and not
    // replaced by a fallback.
    QVERIFY(QFontMetrics(button->font()).inFont(glyph));
    QCOMPARE(button->toolTip(), tip);
    QCOMPARE(button->whatsThis(), tip);
    QVERIFY(button->minimumWidth() >= 40 && button->minimumHeight() >= 40);
    // The glyph itself, not only the button around it, is large enough to find.
    const QRect drawn = QFontMetrics(button->font()).tightBoundingRect(QString(glyph));
    QVERIFY2(qMax(drawn.width(), drawn.height()) >= 24,
             qPrintable(QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())));
}

// Each row gives the text already present, the input, and the text expected afterwards.
void TestQuestionEditor::questionLimits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed"); // a character, "\n" for Enter, or a whole paste
    QTest::addColumn<QString>("after");

    const QString twelveLines = lines(12, QStringLiteral("строка"));
    const QString thirteenLines = twelveLines + QStringLiteral("\nещё");
    // 558 characters plus one typed make 559, which is over the limit, so the text becomes 555 x's
    // plus "...", again 558 characters.
    QTest::newRow("559th character") << repeated(558) << "y" << repeated(555) + QStringLiteral("...");
    QTest::newRow("558th character kept") << repeated(557) << "y" << repeated(557) + QStringLiteral("y");
    // Thirteen lines plus Enter would make fourteen, and the expected text keeps only the first
    // twelve lines, without the thirteenth.
    QTest::newRow("Enter for the 14th line") << thirteenLines << "\n" << twelveLines;
    QTest::newRow("Enter for the 13th line kept") << twelveLines << "\n"
                                                  << twelveLines + QStringLiteral("\n");
    // Twenty 40-character lines pasted at once come back as the first twelve, with the line limit
    // applied to the paste.
    QTest::newRow("pasted: too long and too many lines")
        << QString() << lines(20, repeated(40)) << lines(12, repeated(40));
    // An emoji is two UTF-16 units: the cut takes both or neither.
    QTest::newRow("pasted: no half of a character")
        << QString() << repeated(554) + QStringLiteral("😀") + repeated(10)
        << repeated(554) + QStringLiteral("😀...");
}

// The text set directly is checked first, so every row's starting text is left unchanged and only
// the input that follows meets the limits.
void TestQuestionEditor::questionLimits()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    addQuestionWindow dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.teQuestion->setPlainText(before);
    QCOMPARE(dialog.teQuestion->toPlainText(), before);
    dialog.teQuestion->setFocus();
    dialog.teQuestion->moveCursor(QTextCursor::End);
    // "\n" is sent as the Return key, a single character as a typed key, and anything longer as
    // one insert, like a paste.
    if (typed == QLatin1String("\n"))
        QTest::keyClick(dialog.teQuestion, Qt::Key_Return);
    else if (typed.size() == 1)
        QTest::keyClicks(dialog.teQuestion, typed);
    else
        dialog.teQuestion->insertPlainText(typed);
    QCOMPARE(dialog.teQuestion->toPlainText(), after);
    // After any cut the cursor must sit at the very end of the kept text.
    QCOMPARE(dialog.teQuestion->textCursor().position(), after.size());
}

// Answers keep up to 255 characters. A longer one becomes its first 255 characters plus "..." (258
// in all), and the length is judged on the trimmed text.
void TestQuestionEditor::answerLimit_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("kept");
    QTest::newRow("300 characters") << repeated(300) << repeated(255) + QStringLiteral("...");
    QTest::newRow("256 characters") << repeated(256) << repeated(255) + QStringLiteral("...");
    QTest::newRow("255 characters") << repeated(255) << repeated(255);
    // Trimmed, this is exactly 255 characters, so it fits and is kept with its four spaces (259
    // characters stored).
    QTest::newRow("255 between spaces, untrimmed")
        << QStringLiteral("  ") + repeated(255) + QStringLiteral("  ")
        << QStringLiteral("  ") + repeated(255) + QStringLiteral("  ");
    // Trimmed, this is 256 characters, so the spaces go and the text is cut to 255 plus "...".
    QTest::newRow("256 between spaces, trimmed and cut")
        << QStringLiteral("  ") + repeated(256) + QStringLiteral(" ")
        << repeated(255) + QStringLiteral("...");
    // The emoji's two UTF-16 units are kept together, and the dots follow directly after it.
    QTest::newRow("no half of a character")
        << repeated(254) + QStringLiteral("😀") + repeated(5) << repeated(254) + QStringLiteral("😀...");
}

void TestQuestionEditor::answerLimit()
{
    QFETCH(QString, entered);
    QFETCH(QString, kept);
    addQuestionWindow dialog;
    // addAnswer appends the first row, so item(0) exists before the text is set.
    dialog.addAnswer();
    QStandardItem *item = dialog.modelSetAnswer->item(0);
    int changes = 0;
    // Counts every itemChanged signal from the moment the text is set.
    connect(dialog.modelSetAnswer, &QStandardItemModel::itemChanged, this, [&changes] { ++changes; });
    item->setText(entered);
    QCOMPARE(item->text(), kept);
    // The cut text is set once and then left alone.
    QCOMPARE(changes, entered == kept ? 1 : 2);
}

void TestQuestionEditor::answerTypedInItsEditorIsCut()
{
    addQuestionWindow dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.addAnswer();
    const QModelIndex index = dialog.modelSetAnswer->index(0, 0);
    dialog.lvAnswers->setCurrentIndex(index);
    // F2 opens the row's editor. QTRY waits because the editor may be created and shown only after
    // the event is processed.
    QTest::keyClick(dialog.lvAnswers, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = dialog.lvAnswers->viewport()->findChild<QLineEdit *>()) && editor->isVisible());
    // Ten pixels of the row stay free on the left of the single-line editor.
    QCOMPARE(editor->geometry(), dialog.lvAnswers->visualRect(index).adjusted(10, 0, 0, 0));
    // 300 characters, entered in the editor instead of on the item.
    editor->setText(repeated(300, QChar(0x0436)));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits once the key has been handled.
    QTRY_COMPARE(index.data().toString(), repeated(255, QChar(0x0436)) + QStringLiteral("..."));
}

// A new row from the add button must be empty, unmarked, checkable, editable and selectable.
void TestQuestionEditor::newRowEmptyAndUnmarked()
{
    addQuestionWindow dialog;
    dialog.btAddAnswer->click();
    QCOMPARE(dialog.modelSetAnswer->rowCount(), 1);
    const QStandardItem *item = dialog.modelSetAnswer->item(0);
    QVERIFY(item->text().isEmpty());
    // The check state is stored as the bool false, not as Qt::Unchecked, and the comparison relies
    // on that.
    QCOMPARE(item->data(Qt::CheckStateRole), QVariant(false));
    QCOMPARE(item->flags(),
             Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable);
    // Opened for typing at once.
    QCOMPARE(dialog.lvAnswers->currentIndex(), dialog.modelSetAnswer->index(0, 0));
    // The editor already exists right after the click, even though the dialog was never shown.
    QVERIFY(dialog.lvAnswers->viewport()->findChild<QLineEdit *>());
}

void TestQuestionEditor::typingGoesIntoTheNewAnswer()
{
    addQuestionWindow dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Making the dialog active lets QApplication::focusWidget report where key events will land.
    QApplication::setActiveWindow(&dialog);
    dialog.teQuestion->setFocus();
    QTest::keyClicks(dialog.teQuestion, QStringLiteral("Who"));
    for (const QString &answer : {QStringLiteral("Fox"), QStringLiteral("Wolf")}) {
        QTest::mouseClick(dialog.btAddAnswer, Qt::LeftButton);
        // After each add, keyboard focus must move to the new row's line editor, so the typed
        // answer lands in it and not in teQuestion.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), answer);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The question still holds only "Who", so no answer keys leaked into it.
    QCOMPARE(dialog.teQuestion->toPlainText(), QStringLiteral("Who"));
    QCOMPARE(dialog.modelSetAnswer->rowCount(), 2);
    // QTRY waits for the second answer's commit, which may happen only after Return has been
    // handled.
    QTRY_COMPARE(dialog.modelSetAnswer->item(1)->text(), QStringLiteral("Wolf"));
    QCOMPARE(dialog.modelSetAnswer->item(0)->text(), QStringLiteral("Fox"));
}

// Clicks and F2 on the answer text open it for editing. A click on the mark or a Ctrl+click, used
// to extend the selection, must not open it.
void TestQuestionEditor::answerOpensForTyping_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("opens");
    QTest::newRow("single click") << "click" << true;
    QTest::newRow("F2") << "F2" << true;
    QTest::newRow("double-click") << "double-click" << true;
    QTest::newRow("click on the mark") << "mark" << false;
    QTest::newRow("Ctrl+click, to choose several") << "ctrl-click" << false;
}

void TestQuestionEditor::answerOpensForTyping()
{
    QFETCH(QString, how);
    QFETCH(bool, opens);
    addQuestionWindow dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    // The two rows are built by hand with the same flags and unmarked state that a newly added row
    // has.
    for (const char *text : {"one", "two"}) {
        auto *answer = new QStandardItem(QString::fromLatin1(text));
        answer->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                         Qt::ItemIsSelectable);
        answer->setData(false, Qt::CheckStateRole);
        dialog.modelSetAnswer->appendRow(answer);
    }
    dialog.lvAnswers->setFocus();
    const QModelIndex second = dialog.modelSetAnswer->index(1, 0);
    const QRect row = dialog.lvAnswers->visualRect(second);
    QWidget *viewport = dialog.lvAnswers->viewport();
    // 60 pixels into the row lands on the answer text, right of the 10-pixel left margin and clear
    // of the mark at the right edge.
    const QPoint text(row.left() + 60, row.center().y());
    if (how == QLatin1String("click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, text);
    } else if (how == QLatin1String("ctrl-click")) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, text);
    } else if (how == QLatin1String("double-click")) {
        // A single click comes first, followed by the double-click.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, text);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, text);
    } else if (how == QLatin1String("mark")) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(row.right() - 10, row.center().y()));
    } else {
        dialog.lvAnswers->setCurrentIndex(second);
        QTest::keyClick(dialog.lvAnswers, Qt::Key_F2);
    }
    // An editor closed by a click goes later; the one in sight is the open one.
    QLineEdit *editor = nullptr;
    for (QLineEdit *line : viewport->findChildren<QLineEdit *>()) {
        if (line->isVisible())
            editor = line;
    }
    // Exactly the ways marked to open must leave a visible editor.
    QCOMPARE(editor != nullptr, opens);
    if (!opens) {
        // Without an editor, the mark click must have marked the second row, while Ctrl+click
        // leaves it unmarked.
        QCOMPARE(second.data(Qt::CheckStateRole), QVariant(how == QLatin1String("mark")));
        return;
    }
    // Like the F2 editor, this one leaves 10 pixels of the row free on its left.
    QCOMPARE(editor->geometry(), row.adjusted(10, 0, 0, 0));
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("three"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(second.data().toString(), QStringLiteral("three"));
    // Editing the second row leaves the first row's text alone.
    QCOMPARE(dialog.modelSetAnswer->index(0, 0).data().toString(), QStringLiteral("one"));
}

// setEditing switches the title both ways, and a new dialog starts with the adding title.
void TestQuestionEditor::titleSaysWhetherItEdits()
{
    addQuestionWindow dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавление вопроса"));
    dialog.setEditing(true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Изменение вопроса"));
    dialog.setEditing(false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавление вопроса"));
}

void TestQuestionEditor::rightEdgeClickTogglesMark()
{
    addQuestionWindow dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.addAnswer();
    dialog.addAnswer();
    const QModelIndex second = dialog.modelSetAnswer->index(1, 0);
    const QRect row = dialog.lvAnswers->visualRect(second);
    QVERIFY(row.isValid());
    QWidget *viewport = dialog.lvAnswers->viewport();
    // 10 pixels in from the right edge, inside the mark's column.
    const QPoint mark(row.right() - 10, row.center().y());

    QTest::mouseClick(viewport, Qt::LeftButton, {}, mark);
    QCOMPARE(second.data(Qt::CheckStateRole), QVariant(true));
    // The press is not consumed: the row is selected as well.
    QCOMPARE(dialog.lvAnswers->selectionModel()->selectedRows(), QModelIndexList{second});

    // A second click on the mark clears it again.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, mark);
    QCOMPARE(second.data(Qt::CheckStateRole), QVariant(false));

    // Just left of the mark's column, and with the right button, nothing toggles.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(row.width() - 31, row.center().y()));
    QTest::mouseClick(viewport, Qt::RightButton, {}, mark);
    QCOMPARE(second.data(Qt::CheckStateRole), QVariant(false));
    // The first row was never clicked, so it stays unmarked throughout.
    QCOMPARE(dialog.modelSetAnswer->index(0, 0).data(Qt::CheckStateRole), QVariant(false));
}

// Draws the row twice, into the recorder for texts and onto a white 600x80 image for pixels. The
// recorder's painter sits in its own block so it ends before the second painting.
QImage TestQuestionEditor::render(const editing::AnswersItemDelegate &delegate, const QModelIndex &index,
                                  bool selected, TextRecorder &recorder) const
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 600, 80);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    {
        QPainter painter(&recorder);
        delegate.paint(&painter, option, index);
    }
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// The expected line has a two-digit, one-based row number, then the trimmed answer with its first
// letter raised and a period added unless it already ends in a period, colon, semicolon or comma.
// For example, row 9 with "Вода." gives "10. Вода.".
void TestQuestionEditor::drawnAnswerLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("raised and closed") << 0 << QStringLiteral("да") << QStringLiteral("01. Да.");
    QTest::newRow("colon kept") << 1 << QStringLiteral("итог:") << QStringLiteral("02. Итог:");
    QTest::newRow("semicolon kept") << 2 << QStringLiteral("А;") << QStringLiteral("03. А;");
    QTest::newRow("comma kept") << 3 << QStringLiteral("Б,") << QStringLiteral("04. Б,");
    QTest::newRow("trimmed first") << 8 << QStringLiteral("  нет  ") << QStringLiteral("09. Нет.");
    QTest::newRow("two-digit number") << 9 << QStringLiteral("Вода.") << QStringLiteral("10. Вода.");
    // An empty answer draws only its number and period.
    QTest::newRow("empty answer") << 0 << QString() << QStringLiteral("01.");
    // Tags are not drawn. This row expects the word after the number unchanged, followed by a
    // period.
    QTest::newRow("markup as plain text")
        << 0 << QStringLiteral("<b>жирный</b> ответ") << QStringLiteral("01. жирный ответ.");
    QTest::newRow("a lone less-than sign stays")
        << 0 << QStringLiteral("x < y") << QStringLiteral("01. X < y.");
}

void TestQuestionEditor::drawnAnswerLine()
{
    QFETCH(int, row);
    QFETCH(QString, answer);
    QFETCH(QString, line);
    // The model has row + 1 rows so that the tested row exists, and the number drawn comes from
    // its row.
    QStandardItemModel model(row + 1, 1);
    model.setData(model.index(row, 0), answer);
    const editing::AnswersItemDelegate delegate;
    TextRecorder recorder(QSize(600, 80));
    render(delegate, model.index(row, 0), false, recorder);
    // Texts in Roboto are joined across runs, so the line is compared however the painter split
    // it. The mark, drawn in the icon font, is left out.
    QCOMPARE(recorder.textIn(QStringLiteral("Roboto")).trimmed(), line);
    // The stored answer is not touched.
    QCOMPARE(model.index(row, 0).data().toString(), answer);
}

void TestQuestionEditor::drawnMarkAndUnderline()
{
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QStringLiteral("да"));
    model.setData(index, false, Qt::CheckStateRole);
    const editing::AnswersItemDelegate delegate;

    TextRecorder plain(QSize(600, 80));
    const QImage unmarkedImage = render(delegate, index, false, plain);
    QCOMPARE(plain.textIn(QStringLiteral("Material Design Icons")), QString(unmarked));
    for (const DrawnText &t : plain.texts()) {
        QCOMPARE(t.font.underline(), false);
        if (t.font.family() == QLatin1String("Material Design Icons")) {
            // The glyph's centre is its start x plus half its advance. It must fall within a pixel
            // of 585, the middle of x 570 to 600 in the 600-pixel row.
            const qreal centre = t.at.x() + QFontMetricsF(t.font).horizontalAdvance(t.text) / 2;
            QVERIFY2(qAbs(centre - (600 - 15)) <= 1, "the mark is centred in the rightmost 30 pixels");
        }
    }

    model.setData(index, true, Qt::CheckStateRole);
    TextRecorder selected(QSize(600, 80));
    const QImage markedImage = render(delegate, index, true, selected);
    QCOMPARE(selected.textIn(QStringLiteral("Material Design Icons")), QString(marked));
    // A selected row shows its answer underlined, where the unselected render had no underline on
    // any text.
    for (const DrawnText &t : selected.texts())
        if (t.font.family() == QLatin1String("Roboto"))
            QVERIFY(t.font.underline());

    // The glyphs really differ on screen, and only in the mark's column: no selection background.
    QVERIFY(unmarkedImage.copy(570, 0, 30, 80) != markedImage.copy(570, 0, 30, 80));
    // Near the top of the selected render the pixel is still the image's white fill, so no
    // selection background was painted.
    QCOMPARE(markedImage.pixelColor(300, 2), QColor(Qt::white));
}

void TestQuestionEditor::deleteKeepsUnselectedRows()
{
    addQuestionWindow dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char *text : {"первый", "второй", "третий"}) {
        dialog.addAnswer();
        dialog.modelSetAnswer->item(dialog.modelSetAnswer->rowCount() - 1)->setText(QString::fromUtf8(text));
    }
    QWidget *viewport = dialog.lvAnswers->viewport();
    auto middleOf = [&](int row) {
        return dialog.lvAnswers->visualRect(dialog.modelSetAnswer->index(row, 0)).center();
    };
    // A plain click selects row 0, and Ctrl+click adds row 1 without dropping it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, middleOf(0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, middleOf(1));
    QCOMPARE(dialog.lvAnswers->selectionModel()->selectedRows().size(), 2);
    // Only the two selected rows go; the third, unselected one stays.
    dialog.btDelAnswer->click();
    QCOMPARE(dialog.modelSetAnswer->rowCount(), 1);
    QCOMPARE(dialog.modelSetAnswer->item(0)->text(), QStringLiteral("третий"));
}

// Clearing removes all three rows, selected or not.
void TestQuestionEditor::clearRemovesEveryRow()
{
    addQuestionWindow dialog;
    for (int i = 0; i < 3; ++i)
        dialog.addAnswer();
    dialog.btClearAnswer->click();
    QCOMPARE(dialog.modelSetAnswer->rowCount(), 0);
}

// Each row names the button text to click, or "Escape" for the key, and the expected QDialog
// result.
void TestQuestionEditor::result_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    QTest::newRow("Сохранить") << QStringLiteral("Сохранить") << int(QDialog::Accepted);
    QTest::newRow("Отменить") << QStringLiteral("Отменить") << int(QDialog::Rejected);
    QTest::newRow("Escape") << QStringLiteral("Escape") << int(QDialog::Rejected);
}

// The dialog is filled the way a caller editing an existing question would fill it, run through
// MessageSeam::exec, then read back.
void TestQuestionEditor::result()
{
    QFETCH(QString, how);
    QFETCH(int, code);
    // As the scenario editor does when it edits a question slot: pre-fill, run, read back.
    addQuestionWindow dialog;
    dialog.teQuestion->setText(QStringLiteral("Сколько будет 2 + 2?"));
    // Pairs of answer text and whether that answer is marked.
    for (const auto &[answer, good] : {std::pair{"4", true}, std::pair{"5", false}}) {
        auto *item = new QStandardItem(QString::fromUtf8(answer));
        item->setData(good, Qt::CheckStateRole);
        dialog.modelSetAnswer->appendRow(item);
    }
    // Stands in for running the dialog: it shows the dialog, clicks the named button or presses
    // Escape, and returns the dialog's result.
    MessageSeam::setDialogAnswerer([&](QDialog *shown) {
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown))
            return -1;
        if (how == QLatin1String("Escape")) {
            QTest::keyClick(shown, Qt::Key_Escape);
        } else {
            for (QAbstractButton *button : shown->findChild<QDialogButtonBox *>()->buttons())
                if (button->text() == how)
                    button->click();
        }
        // -1 is returned while the dialog is still open, so a dialog that failed to close matches
        // neither Accepted nor Rejected.
        return shown->isVisible() ? -1 : shown->result();
    });
    QCOMPARE(MessageSeam::exec(&dialog), code);
    // Whether saved or cancelled, the question, both answers and their marks are left as filled
    // in, for the caller to read back.
    QCOMPARE(dialog.teQuestion->toPlainText(), QStringLiteral("Сколько будет 2 + 2?"));
    QCOMPARE(dialog.modelSetAnswer->rowCount(), 2);
    QCOMPARE(dialog.modelSetAnswer->item(0)->data(Qt::CheckStateRole), QVariant(true));
    QCOMPARE(dialog.modelSetAnswer->item(1)->data(Qt::CheckStateRole), QVariant(false));
}

LOVENTA_TEST_MAIN(TestQuestionEditor)
#include "tst_questioneditor.moc"
