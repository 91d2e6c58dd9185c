#pragma once

#include <QFont>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

struct AppFonts;

// Paints a scenario slot as a card of its kind's colour: round thumbnail, caption box, duration,
// kind glyph and a mark of the slot's source. A slot whose file is missing is dimmed. A selected
// slot is framed in its kind's colour, and the slot the player shows carries a play mark.
class ScnsItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ScnsItemDelegate(const AppFonts &fonts, QObject *parent = nullptr);

    // The room one card takes in the list.
    static QSize cardSize();

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The slot the player presents (none when it shows something else).
    void setPlayingSlot(const QModelIndex &slot) { m_playing = slot; }
    QModelIndex playingSlot() const { return m_playing; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QFont m_titleFont;
    QFont m_timeFont;
    QFont m_iconFont;
    QFont m_markFont;
    QFont m_playFont;
    QPersistentModelIndex m_playing;
};
