#pragma once

#include <QLabel>
#include <QTimer>

class ScenarioRecovery;

// The line under the scenario that tells the teacher, once, that copies for recovery cannot be
// written and why, and that they are written again once they can be. A line rather than a box:
// a full disk must not stop a lesson, and the teacher sees it where the lesson is edited, on
// the teacher's screen only, as the slots a step passes over are named there.
class RecoveryNotice : public QLabel
{
    Q_OBJECT
public:
    explicit RecoveryNotice(ScenarioRecovery *recovery, QWidget *parent = nullptr);

    // How long the line that copies are written again stays.
    static constexpr int againShownMs = 8000;

private:
    QTimer m_again;
};
