/*
 * Draws the quiz page's answers as word-wrapped rows in a set font and edits them in a plain text
 * box. sizeHint measures the header QuizRules builds for measuring at the row's width, and paint
 * draws the header it builds for painting; in check mode an answer whose AnswerState is 0 is
 * struck out, italic and half transparent.
 */
#include "quiz/answersitemdelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPlainTextEdit>

#include "quiz/quizrules.h"
#include "store/itemroles.h"

namespace presenting {

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// A list lays out its rows before it gives them a rectangle, so the row's width comes from the
// view when the option has none.
int rowWidth(const QStyleOptionViewItem &option)
{
    // An empty option width falls back to the viewport's width, and to 0 outside a view.
    if (option.rect.width() > 0)
        return option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return 0;
}

} // namespace

AnswersItemDelegate::AnswersItemDelegate(const QFont &font, bool checkMode, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_font(font)
    , m_checkMode(checkMode)
{
}

QSize AnswersItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return QSize();
    const int width = rowWidth(option);
    const QString header = QuizRules::measuredHeader(index.row(), index.data(Qt::DisplayRole).toString());
    // A height of 1<<20 leaves the wrapped text unbounded, and qMax keeps a zero width from being
    // passed as the wrapping width.
    const QRect measured =
        QFontMetrics(m_font).boundingRect(QRect(0, 0, qMax(width, 1), 1 << 20), textFlags, header);
    // Example: text measuring 48 pixels high gives a 78-pixel row at the width found above.
    return QSize(width, measured.height() + 30);
}

void AnswersItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const QString header = QuizRules::paintedHeader(index.row(), index.data(Qt::DisplayRole).toString());
    painter->save();
    QFont font = m_font;
    if (m_checkMode) {
        if (index.data(Role::AnswerState).toInt() == 0) {
            font.setStrikeOut(true);
            font.setItalic(true);
            painter->setOpacity(0.5);
        }
    } else {
        painter->setPen(option.palette.color(QPalette::Text));
    }
    painter->setFont(font);
    // The text is inset 25 pixels on the left, 10 on the right and 5 and 3 from top and bottom,
    // within the 30 added in sizeHint.
    painter->drawText(option.rect.adjusted(25, 5, -10, -3), textFlags, header);
    painter->restore();
}

QWidget *AnswersItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &) const
{
    // A QPlainTextEdit keeps line breaks an answer may contain.
    return new QPlainTextEdit(parent);
}

void AnswersItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor))
        edit->setPlainText(index.data(Qt::EditRole).toString());
}

void AnswersItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor))
        model->setData(index, edit->toPlainText(), Qt::EditRole);
}

} // namespace presenting
