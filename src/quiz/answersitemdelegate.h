#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace presenting {

// The painter of the quiz page's answers: numbered, word-wrapped rows. In check mode wrong
// answers are struck out, set in italics and faded. One painter serves the page; check mode is a
// flag of it, switched as the presenter toggles it.
class AnswersItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AnswersItemDelegate(const QFont &font, bool checkMode = false, QObject *parent = nullptr);

    bool checkMode() const { return m_checkMode; }
    void setCheckMode(bool on) { m_checkMode = on; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QFont m_font;
    bool m_checkMode;
};

} // namespace presenting
