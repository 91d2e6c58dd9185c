#pragma once

#include <QFont>
#include <QStyledItemDelegate>

struct AppFonts;

// Paints a row of the collection and film lists: a square cover, the title as plain text, the
// duration and the glyph, in the collection's own colour when it has one.
class PrjMediaItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PrjMediaItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QFont m_titleFont;
    QFont m_timeFont;
    QFont m_iconFont;
};
