/*
 * A parentless progress window that builds its labels and bar and shows itself as soon as it is
 * constructed. The getters read back what the widgets hold, label prefixes included, and closing
 * the window emits cancelled unless the owner set done first.
 */
#include "scenario/disk/filecopyprogress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

FileCopyProgress::FileCopyProgress(const QString &source, const QString &destination)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_source(source)
    , m_destination(destination)
{
    build_ui();
    show();
}

void FileCopyProgress::build_ui()
{
    setWindowTitle(QString::fromUtf8("Упаковка файлов"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    m_sourceLabel = new QLabel(QString::fromUtf8("Источник: ") + m_source, this);
    m_destinationLabel = new QLabel(QString::fromUtf8("Назначение: ") + m_destination, this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_sourceLabel);
    layout->addWidget(m_destinationLabel);
    layout->addWidget(m_bar);
}

void FileCopyProgress::setProgress(int percent)
{
    // QProgressBar ignores a value outside 0 to 100, so the bar keeps its last valid value.
    m_bar->setValue(percent);
}

int FileCopyProgress::progress() const
{
    return m_bar->value();
}

QString FileCopyProgress::sourceText() const
{
    return m_sourceLabel->text();
}

QString FileCopyProgress::destinationText() const
{
    return m_destinationLabel->text();
}

void FileCopyProgress::closeEvent(QCloseEvent *event)
{
    if (!done)
        emit cancelled();
    // Accepted either way, so the window closes even after the copy is done.
    event->accept();
}
