#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace editing {

// Paints the answer rows of the question editor: the numbered answer, underlined when the row
// is selected, and in the rightmost 30 pixels the mark of a correct answer, which a left press
// there toggles.
class AnswersItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit AnswersItemDelegate(bool checkMode = false, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    bool checkMode() const { return m_checkMode; }

    // Width of the column of the mark at the right of each row.
    static constexpr int markWidth = 30;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool m_checkMode;
    QFont m_titleFont;
    QFont m_glyphFont;
};

} // namespace editing
