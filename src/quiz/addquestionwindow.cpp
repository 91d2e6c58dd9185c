/*
 * Builds the dialog in which a question and its answers are typed: a question editor, a row of
 * glyph buttons, a list of answers drawn by the editing delegate, and Save and Cancel. The buttons
 * add, remove and clear rows of modelSetAnswer, while textChanged and itemChanged trim the
 * question and each answer through QuestionLimits. An event filter on the list's viewport opens an
 * answer for editing on a plain left click, while the delegate's own press handler toggles the
 * correct-answer mark in the right-hand column.
 */
#include "quiz/addquestionwindow.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "quiz/editoranswersitemdelegate.h"
#include "quiz/questionlimits.h"

namespace {

// The theme colours the line by its name.
QFrame *plainLine(const QString &name)
{
    auto *line = new QFrame;
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QToolButton *glyphButton(const QString &name, char16_t glyph, const QString &tip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setMinimumSize(40, 40);
    QFont font = button->font();
    font.setFamily(QStringLiteral("Material Design Icons"));
    // A glyph of the text's size is too small to find and to hit.
    font.setPointSize(22);
    button->setFont(font);
    // The glyph is a single character of the icon font set above; the tooltip carries its meaning.
    button->setText(QString(QChar(glyph)));
    button->setToolTip(tip);
    button->setWhatsThis(tip);
    // A screen reader would read the glyph.
    button->setAccessibleName(tip);
    return button;
}

// The answers; a screen reader hears each with its number and whether it is marked correct, which
// the list shows as a glyph beside it.
class AnswerModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // Only the accessible text is built here; every other role, and an invalid index, goes to the
    // standard model.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::AccessibleTextRole || !index.isValid())
            return QStandardItemModel::data(index, role);
        const QString text = QStandardItemModel::data(index, Qt::DisplayRole).toString().simplified();
        const bool correct = QStandardItemModel::data(index, Qt::CheckStateRole).toBool();
        // Row 0 holding "  Paris " and marked true reads "Ответ 1: Paris, верный"; a blank row
        // reads "пусто" in place of its text.
        return QString::fromUtf8("Ответ %1: %2, %3")
            .arg(index.row() + 1)
            .arg(text.isEmpty() ? QString::fromUtf8("пусто") : text,
                 correct ? QString::fromUtf8("верный") : QString::fromUtf8("неверный"));
    }
};

} // namespace

addQuestionWindow::addQuestionWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogQuiz"));
    setWindowTitle(QStringLiteral("Добавление вопроса"));
    setMinimumSize(640, 640);
    setBaseSize(640, 800);
    // On a screen lower than that the buttons at the bottom would be out of reach.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With 640x800 asked and a screen offering 1366x700, the dialog opens at 640x700; without any
    // screen it takes the base size.
    resize(screen ? baseSize().boundedTo(screen->availableGeometry().size()) : baseSize());
    setWindowIcon(style()->standardIcon(QStyle::SP_FileLinkIcon));
    auto *layout = new QVBoxLayout(this);

    teQuestion = new QTextEdit;
    teQuestion->setObjectName(QStringLiteral("teQuestion"));
    teQuestion->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont questionFont = teQuestion->font();
    questionFont.setPointSize(18);
    teQuestion->setFont(questionFont);
    teQuestion->setFrameShape(QFrame::NoFrame);
    teQuestion->setFrameShadow(QFrame::Plain);
    teQuestion->setLineWrapMode(QTextEdit::WidgetWidth);
    teQuestion->setPlaceholderText(QStringLiteral("Напишите свой вопрос"));
    teQuestion->setAccessibleName(QStringLiteral("Вопрос"));
    layout->addWidget(teQuestion);

    line_1 = plainLine(QStringLiteral("line_1"));
    layout->addWidget(line_1);

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    btAddAnswer = glyphButton(QStringLiteral("btAddAnswer"), 0xF412, QStringLiteral("Добавить ответ"));
    btDelAnswer =
        glyphButton(QStringLiteral("btDelAnswer"), 0xF410, QStringLiteral("Удалить выбранные ответы"));
    btClearAnswer =
        glyphButton(QStringLiteral("btClearAnswer"), 0xF413, QStringLiteral("Удалить все ответы"));
    tools->addWidget(btAddAnswer);
    tools->addWidget(btDelAnswer);
    tools->addWidget(btClearAnswer);
    tools->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(tools);

    line_2 = plainLine(QStringLiteral("line_2"));
    layout->addWidget(line_2);

    // Zero rows and a single column: each answer is one item.
    modelSetAnswer = new AnswerModel(0, 1, this);
    modelSetAnswer->setObjectName(QStringLiteral("modelSetAnswer"));
    lvAnswers = new QListView;
    lvAnswers->setObjectName(QStringLiteral("lvAnswers"));
    lvAnswers->setAccessibleName(QStringLiteral("Варианты ответов"));
    lvAnswers->setModel(modelSetAnswer);
    // The editing delegate with check mode off draws each row and handles presses on its mark.
    lvAnswers->setItemDelegate(new editing::AnswersItemDelegate(false, lvAnswers));
    lvAnswers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvAnswers->setContextMenuPolicy(Qt::NoContextMenu);
    lvAnswers->setFrameShape(QFrame::NoFrame);
    lvAnswers->setSpacing(0);
    // A single click on an answer edits it, as F2 and a double-click do; the mark beside it
    // stays a click of its own.
    lvAnswers->viewport()->installEventFilter(this);
    layout->addWidget(lvAnswers);

    buttonBox = new QDialogButtonBox(Qt::Horizontal);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setCenterButtons(false);
    buttonBox->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    buttonBox->addButton(QStringLiteral("Отменить"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btAddAnswer, &QToolButton::clicked, this, &addQuestionWindow::addAnswer);
    connect(btDelAnswer, &QToolButton::clicked, this, &addQuestionWindow::delAnswer);
    connect(btClearAnswer, &QToolButton::clicked, this, &addQuestionWindow::clearAnswer);
    connect(teQuestion, &QTextEdit::textChanged, this, &addQuestionWindow::techng);
    connect(modelSetAnswer, &QStandardItemModel::itemChanged, this, &addQuestionWindow::ansChange);
}

void addQuestionWindow::setEditing(bool editing)
{
    // Only the title differs; the fields stay as the caller filled them.
    setWindowTitle(editing ? QStringLiteral("Изменение вопроса") : QStringLiteral("Добавление вопроса"));
}

void addQuestionWindow::addAnswer()
{
    auto *item = new QStandardItem(QString());
    // The mark is stored as a plain bool under the check-state role, which the delegate and
    // whoever reads the rows take as true for a correct answer.
    item->setData(false, Qt::CheckStateRole);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable);
    modelSetAnswer->appendRow(item);
    // The teacher adds an answer to type it.
    lvAnswers->setCurrentIndex(item->index());
    lvAnswers->edit(item->index());
}

bool addQuestionWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The release is watched, not the press, so by now the delegate has handled the press and the
    // list has selected the row before the editor opens.
    if (watched == lvAnswers->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        const QModelIndex answer = lvAnswers->indexAt(release->pos());
        const QRect row = lvAnswers->visualRect(answer);
        // For a row 400 pixels wide starting at 0, a release at x above 370 falls on the mark and
        // is left to the delegate's toggle.
        const bool onMark =
            release->pos().x() > row.left() + row.width() - editing::AnswersItemDelegate::markWidth;
        // A release below the last row gives an invalid index, and Shift or Ctrl clicks stay with
        // extended selection.
        if (release->button() == Qt::LeftButton && release->modifiers() == Qt::NoModifier &&
            answer.isValid() && !onMark)
            lvAnswers->edit(answer);
    }
    return QDialog::eventFilter(watched, event);
}

void addQuestionWindow::delAnswer()
{
    QModelIndexList rows = lvAnswers->selectionModel()->selectedRows();
    // From the bottom up, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() > b.row(); });
    // With no selection the list is empty and no row is removed.
    for (const QModelIndex &row : qAsConst(rows))
        modelSetAnswer->removeRow(row.row());
}

void addQuestionWindow::clearAnswer()
{
    // Removes rows 0 to rowCount-1 in one call rather than row by row.
    modelSetAnswer->removeRows(0, modelSetAnswer->rowCount());
}

void addQuestionWindow::techng()
{
    const QString plain = teQuestion->toPlainText();
    const QString kept = QuestionLimits::cutQuestion(plain);
    // Text within the limits comes back equal and the handler stops here; this comparison is what
    // ends the second run.
    if (kept == plain)
        return;
    // Setting the text runs this handler again, which then finds nothing to cut.
    teQuestion->setPlainText(kept);
    // Without this the cursor would sit where setPlainText leaves it rather than after the kept
    // text, where typing continues.
    teQuestion->moveCursor(QTextCursor::End);
}

void addQuestionWindow::ansChange(QStandardItem *item)
{
    const QString text = item->text();
    const QString kept = QuestionLimits::cutAnswer(text);
    // setText emits itemChanged again, so this runs once more on the cut text; only a changed
    // result is written back, which ends the repeat once the text is within the limit.
    if (kept != text)
        item->setText(kept);
}
