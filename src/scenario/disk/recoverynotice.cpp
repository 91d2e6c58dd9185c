/*
 * A label, hidden at first, that shows the state of the recovery copy. A failure message stays up
 * until the copy works again, and the recovered message hides itself after againShownMs.
 */
#include "scenario/disk/recoverynotice.h"

#include "scenario/disk/scenariorecovery.h"

RecoveryNotice::RecoveryNotice(ScenarioRecovery *recovery, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("scnsRecoveryLabel"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAccessibleName(QString::fromUtf8("Копия для восстановления"));
    hide();
    m_again.setSingleShot(true);
    m_again.setInterval(againShownMs);
    connect(&m_again, &QTimer::timeout, this, &QWidget::hide);
    connect(recovery, &ScenarioRecovery::copyFailing, this, [this](const QString &reason) {
        // Stopping the timer keeps a pending hide from the last recovered message from hiding this
        // failure.
        m_again.stop();
        setText(QString::fromUtf8("Не удаётся сохранять копию для восстановления: ") + reason +
                QLatin1Char('.'));
        show();
    });
    connect(recovery, &ScenarioRecovery::copyWritesAgain, this, [this] {
        setText(QString::fromUtf8("Копия для восстановления снова сохраняется."));
        show();
        m_again.start();
    });
}
