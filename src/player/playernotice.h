#pragma once

#include <QLabel>

// A line across the player's pages that tells the presenter why nothing is shown (a film that is
// missing, a sound that could not be prepared, a medium the back-end refused). It lies over the
// pages, lets the mouse through and goes when the next item is presented.
class PlayerNotice : public QLabel
{
    Q_OBJECT
public:
    // parent is the widget the notice lies over.
    explicit PlayerNotice(QWidget *parent);

    void showText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
