#pragma once

#include <QListView>

struct AppFonts;

// The films list: single selection, painted like the collection list.
class QFilmListView : public QListView
{
    Q_OBJECT
public:
    explicit QFilmListView(const AppFonts &fonts, QWidget *parent = nullptr);
};
