#pragma once

#include <QWidget>

// A black cover over the player's pages: the class sees nothing while the presenter prepares
// the next slot behind it. It lets the mouse through, so the pages keep their double-click.
class StageCurtain : public QWidget
{
    Q_OBJECT
public:
    // parent is the widget the curtain covers.
    explicit StageCurtain(QWidget *parent);

    // Covers the parent, above whatever it shows now, or uncovers it.
    void cover();
    void uncover();
    bool covers() const { return !isHidden(); }
    // Something new came up over the pages; the curtain goes above it again.
    void stayOnTop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
