#pragma once

#include <QListView>

struct AppFonts;

// The list of a library section: drag out only, smooth scrolling, the library row painter. When
// a search has hidden every row it says so, so that a teacher does not look at a blank pane.
class QMediaListView : public QListView
{
    Q_OBJECT
public:
    explicit QMediaListView(const AppFonts &fonts, QWidget *parent = nullptr);

    // Whether the list says «Ничего не найдено» when it has rows but shows none (on at first).
    void setNothingFoundShown(bool shown);
    // Whether it says so now.
    bool showsNothingFound() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Drags the selected rows with a small thumbnail of one of them beside the pointer instead of
    // the whole row over the drop point. The list is left as it is, whatever the drop did.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    bool m_nothingFoundShown = true;
};
