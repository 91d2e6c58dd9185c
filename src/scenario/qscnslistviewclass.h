#pragma once

#include <QListView>

struct AppFonts;

// The scenario list: slots painted as cards.
class QScnsListViewClass : public QListView
{
    Q_OBJECT
public:
    explicit QScnsListViewClass(const AppFonts &fonts, QWidget *parent = nullptr);
};
