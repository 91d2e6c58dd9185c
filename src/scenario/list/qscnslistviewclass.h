#pragma once

#include <QListView>

class ScnsItemDelegate;
class ScnsPane;
struct AppFonts;

// The scenario list: slots painted as cards in wrapping rows. It offers one operation per user
// action (the context menu, the pane's buttons, drops) and leaves the changes to the pane.
class QScnsListViewClass : public QListView
{
    Q_OBJECT
public:
    explicit QScnsListViewClass(const AppFonts &fonts, QWidget *parent = nullptr);

    void setPane(ScnsPane *pane) { m_pane = pane; }

    // Shows the slot menu at pos (in the list's coordinates) without waiting for it.
    void openMenu(const QPoint &pos);
    void delActScript();
    void hideActScript();
    void showHideActScript();
    void clearScnActScript();
    void newScnActScript();
    // Adds content of a kind (1 video ... 5 question) the way the list does: titles without
    // "*", "\" and "/", questions without blank answers.
    void addContent(int kind);
    void addItem(const QString &path);
    void editActScript();
    void renameActScript();

    // The row a drop at pos (in the viewport's coordinates) inserts records at.
    int dropRow(const QPoint &pos) const;

    // Never less than one whole row of cards, so a pane sharing a small screen still shows one.
    QSize minimumSizeHint() const override;

    // Marks the slot the player presents (none: the player shows something else).
    void setPlayingSlot(const QModelIndex &slot);
    QModelIndex playingSlot() const;
    // What an empty scenario says in the list.
    static QString emptyHint();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void commitData(QWidget *editor) override;

private:
    bool refuses(QDropEvent *event) const;
    void endDrop();

    ScnsPane *m_pane = nullptr;
    ScnsItemDelegate *m_cards;
};
