#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The small window that shows one file being copied while a scenario is packed: the source, the
// destination and a bar from 0 to 100. It is a window of its own, application-modal, with a
// close button only; closing it asks for the copy to stop.
class FileCopyProgress : public QWidget
{
    Q_OBJECT
public:
    FileCopyProgress(const QString &source, const QString &destination);

    void setProgress(int percent);
    int progress() const;
    QString sourceText() const;
    QString destinationText() const;

    bool done = false;

signals:
    // The teacher closed the window before the copy was done.
    void cancelled();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build_ui();

    QString m_source;
    QString m_destination;
    QLabel *m_sourceLabel = nullptr;
    QLabel *m_destinationLabel = nullptr;
    QProgressBar *m_bar = nullptr;
};
