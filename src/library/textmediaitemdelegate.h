#pragma once

#include <QFont>
#include <QStyledItemDelegate>

struct AppFonts;

// Paints a row of the title, question and series lists: the title as plain text, the duration
// and the kind glyph, without a thumbnail.
class TextMediaItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TextMediaItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QFont m_titleFont;
    QFont m_timeFont;
    QFont m_iconFont;
};
