/*
 * Two labels under the list show the next slot: a prefixed name and a picture scaled into a fixed
 * box. showNext makes the widget visible, and clear empties and hides it.
 */
#include "scenario/list/nextslotpreview.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

// Small enough to leave the list its room, large enough to tell one shot from another.
const QSize pictureBox(96, 54);

} // namespace

NextSlotPreview::NextSlotPreview(QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel)
    , m_text(new QLabel)
{
    setObjectName(QStringLiteral("scnsNextPreview"));
    m_picture->setObjectName(QStringLiteral("scnsNextPicture"));
    m_text->setObjectName(QStringLiteral("scnsNextText"));
    m_picture->setFixedSize(pictureBox);
    m_picture->setAlignment(Qt::AlignCenter);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // A long name is cut rather than widening the pane.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    layout->addWidget(m_text, 1);
    // Nothing comes next until showNext is called.
    hide();
}

void NextSlotPreview::showNext(const QString &name, const QImage &picture)
{
    m_text->setText(QString::fromUtf8("Далее: ") + name);
    if (picture.isNull()) {
        m_picture->clear();
        // Hiding the label lets the text take the whole width; picture() reports null while it is
        // hidden.
        m_picture->hide();
    } else {
        m_picture->setPixmap(
            QPixmap::fromImage(picture.scaled(pictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_picture->show();
    }
    show();
}

void NextSlotPreview::clear()
{
    m_text->clear();
    m_picture->clear();
    hide();
}

QString NextSlotPreview::text() const
{
    return m_text->text();
}

QImage NextSlotPreview::picture() const
{
    // Returns the scaled picture as shown, not the image given to showNext.
    return m_picture->isHidden() ? QImage() : m_picture->pixmap(Qt::ReturnByValue).toImage();
}
