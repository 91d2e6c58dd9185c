#pragma once

#include <functional>
#include <optional>

#include <QModelIndex>
#include <QString>

class QListView;
class QObject;

// Steps through the scenario by hand, by the automatic advance and by the remote control.
// Hidden slots are passed over, and so are slots whose file is missing while the scenario plays
// by itself; a run of them is walked, not recursed through.
class ScnsStepper
{
public:
    using Presenter = std::function<void(const QModelIndex &slot, QObject *source)>;

    ScnsStepper(QListView *view, std::function<bool()> playsScenario);

    void setPresenter(Presenter presenter) { m_present = std::move(presenter); }
    void present(const QModelIndex &slot, QObject *source) const;

    // The text of the slot presented, or nothing when nothing was presented. The next slot is
    // presented from the list itself, so it goes on by itself at its out point; the previous one
    // from source (the button that asked).
    std::optional<QString> next();
    std::optional<QString> prev(QObject *source);

    // Whether a slot is passed over by a step.
    bool skipped(int row) const;

private:
    std::optional<QString> step(int direction, QObject *source);

    QListView *m_view;
    std::function<bool()> m_playsScenario;
    Presenter m_present;
};
