#pragma once

#include <QWidget>

class QImage;
class QLabel;

// What comes next in the lesson, on the teacher's screen under the scenario list: "Далее:" and
// the slot's name, beside its first frame or picture, small. Hidden while nothing comes.
class NextSlotPreview : public QWidget
{
    Q_OBJECT
public:
    explicit NextSlotPreview(QWidget *parent = nullptr);

    // A null picture leaves only the name.
    void showNext(const QString &name, const QImage &picture);
    void clear();

    QString text() const;
    // The picture as shown; null when there is none.
    QImage picture() const;

private:
    QLabel *m_picture;
    QLabel *m_text;
};
