#pragma once

#include <array>

#include <QObject>

#include "library/sections.h"

class QAbstractButton;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QWidget;
struct AppFonts;
struct LibraryForm;

// The nine sections of the library pane: their models and views, the section buttons and the
// header above the lists.
class LibraryPane : public QObject
{
    Q_OBJECT
public:
    // Builds the nine views and models and adds them as pages 0-8 of the form's stacked widget.
    LibraryPane(const AppFonts &fonts, const LibraryForm &form, QObject *parent = nullptr);

    QStandardItemModel *model(int section) const { return m_models.at(section); }
    QListView *view(int section) const { return m_views.at(section); }
    QAbstractButton *button(int section) const { return m_buttons.at(section); }
    QStackedWidget *stack() const { return m_stack; }

    // Refreshes the header for the section and makes its page current.
    void chngmedia(int idx);
    // A section button was clicked: its section becomes current.
    void swichMedia(int section);
    int getCurMediaIdx() const;

    // "visible/total" for a list, the row count alone for films.
    QString countText(int section) const;

private:
    QStackedWidget *m_stack;
    QLabel *m_sectionLabel;
    QLabel *m_countLabel;
    QWidget *m_searchBox;
    std::array<QStandardItemModel *, Section::Count> m_models{};
    std::array<QListView *, Section::Count> m_views{};
    std::array<QAbstractButton *, Section::Count> m_buttons{};
};
