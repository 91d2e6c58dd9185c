#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QModelIndex>
#include <QString>

class QListView;
class QObject;

// Steps through the scenario by hand, by the automatic advance and by the remote control.
// Hidden slots and placeholders are passed over, and so are slots whose file is missing while
// the scenario plays by itself; a run of them is walked, not recursed through.
class ScnsStepper
{
public:
    using Presenter = std::function<void(const QModelIndex &slot, QObject *source)>;
    // Why a step does not present a slot.
    enum class Pass { Present, Hidden, Placeholder, Missing };
    // Slots a step passed over for want of their collection or their file, in the order passed.
    using PassedOver = std::function<void(const QList<int> &rows)>;

    ScnsStepper(QListView *view, std::function<bool()> playsScenario);

    void setPresenter(Presenter presenter) { m_present = std::move(presenter); }
    void setPassedOver(PassedOver passedOver) { m_passedOver = std::move(passedOver); }
    void present(const QModelIndex &slot, QObject *source) const;

    // The text of the slot presented, or nothing when nothing was presented. The next slot is
    // presented from the list itself, so it goes on by itself at its out point; the previous one
    // from source (the button that asked). With no current slot, next presents the first slot
    // that can be presented and previous does nothing.
    std::optional<QString> next();
    std::optional<QString> prev(QObject *source);

    Pass pass(int row) const;
    // The row a step from row from (-1: none) in direction would present, -1 when none would.
    int upcoming(int from, int direction) const;

private:
    std::optional<QString> step(int direction, QObject *source);

    QListView *m_view;
    std::function<bool()> m_playsScenario;
    Presenter m_present;
    PassedOver m_passedOver;
};
