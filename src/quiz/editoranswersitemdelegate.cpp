/*
 * Paints each answer row of the question editor and turns a left press in its rightmost markWidth
 * pixels into a toggle of the check-state role. paint writes the two-digit number and the answer
 * as shownAnswer formats it, underlined when selected, then the marked or unmarked glyph in the
 * mark column; the question window's event filter uses the same markWidth to leave that column to
 * this press handler.
 */
#include "quiz/editoranswersitemdelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/chekhtml.h"
#include "common/paintrules.h"
#include "quiz/answertext.h"

namespace editing {

namespace {

constexpr char16_t markedGlyph = 0xF134;
constexpr char16_t unmarkedGlyph = 0xF130;

} // namespace

AnswersItemDelegate::AnswersItemDelegate(bool checkMode, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_checkMode(checkMode)
    , m_titleFont(QStringLiteral("Roboto"), 16)
    , m_glyphFont(QStringLiteral("Material Design Icons"), 24)
{
}

QSize AnswersItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return QSize();
    const int width = option.rect.width();
    const QString header =
        answerNumber(index.row()) + QStringLiteral(".  ") + index.data(Qt::DisplayRole).toString();
    const int t = wrappedTextHeight(m_titleFont, width, header);
    // The wrapped height plus 55: a header 40 pixels tall gives a 95-pixel row.
    return QSize(width, (t - 20) + 75);
}

void AnswersItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    const QRect r = option.rect;

    // The underline is the only mark of a selected row.
    QFont title = m_titleFont;
    title.setUnderline(option.state & QStyle::State_Selected);
    title.setStrikeOut(false);
    title.setItalic(false);
    painter->setPen(option.palette.text().color());
    painter->setFont(title);
    QString line = answerNumber(index.row()) + QStringLiteral(". ") +
                   shownAnswer(index.data(Qt::DisplayRole).toString());
    // A line that chekHtml flags is drawn as the text htmlPlainText returns for it.
    if (chekHtml(line))
        line = htmlPlainText(line);
    // The right inset of 35 keeps the text clear of the 30-pixel mark column.
    painter->drawText(r.adjusted(10, 5, -35, -5), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line);

    painter->setFont(m_glyphFont);
    const bool marked = index.data(Qt::CheckStateRole).toBool();
    painter->drawText(QRect(r.left() + r.width() - markWidth, r.top(), markWidth, r.height()),
                      Qt::AlignCenter, QString(QChar(marked ? markedGlyph : unmarkedGlyph)));
    painter->restore();
}

void AnswersItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &) const
{
    // The editor starts 10 pixels in, as the text does, and reaches the row's right edge over the
    // mark column.
    editor->setGeometry(option.rect.adjusted(10, 0, 0, 0));
}

bool AnswersItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress && index.isValid()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The press sets the negation of the stored bool, so a row without the role becomes true.
        if (press->button() == Qt::LeftButton &&
            press->pos().x() > option.rect.left() + option.rect.width() - markWidth)
            model->setData(index, !index.data(Qt::CheckStateRole).toBool(), Qt::CheckStateRole);
    }
    // Not consumed: the list goes on to select the row.
    return false;
}

} // namespace editing
