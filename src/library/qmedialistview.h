#pragma once

#include <QListView>

struct AppFonts;

// The list of a library section: drag out only, smooth scrolling, the library row painter.
class QMediaListView : public QListView
{
    Q_OBJECT
public:
    explicit QMediaListView(const AppFonts &fonts, QWidget *parent = nullptr);
};
