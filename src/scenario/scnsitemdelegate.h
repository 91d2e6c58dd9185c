#pragma once

#include <QFont>
#include <QStyledItemDelegate>

struct AppFonts;

// Paints a scenario slot as a card of its kind's colour: round thumbnail, caption box, duration,
// kind glyph and a mark of the slot's source. A slot whose file is missing is dimmed.
class ScnsItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ScnsItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);

    // The room one card takes in the list.
    static QSize cardSize();

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QFont m_titleFont;
    QFont m_timeFont;
    QFont m_iconFont;
    QFont m_markFont;
};
