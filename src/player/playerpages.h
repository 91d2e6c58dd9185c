#pragma once

#include <QObject>

class ImageZoomView;
class QAnswerList;
class QFrame;
class QGraphicsScene;
class QGraphicsVideoItem;
class QGraphicsView;
class QLabel;
class QMainWindow;
class QMediaPlayer;
class QStackedWidget;
class QStandardItemModel;
class QWidget;
struct AppFonts;

// The player pane: the media player, the video scene of page 0 and the four pages the form does
// not hold (picture, title, question, sound title).
class PlayerPages : public QObject
{
    Q_OBJECT
public:
    PlayerPages(const AppFonts &fonts, QMainWindow *form, QObject *parent = nullptr);

    QStackedWidget *stack() const { return m_stack; }
    QMediaPlayer *mediaPlayer() const { return m_player; }

    // Shows or hides the control panels; the second panel only on the video and picture pages.
    void showhidePlayerCtrl(bool visible);

    QGraphicsScene *PlayerScene = nullptr;
    QGraphicsVideoItem *videoView = nullptr;
    ImageZoomView *imgsView = nullptr;
    QLabel *TitleView = nullptr;
    QWidget *QuizView = nullptr;
    QLabel *QuizLable = nullptr;
    QFrame *line = nullptr;
    QAnswerList *QuizAnswerList = nullptr;
    QStandardItemModel *QuizAnswerModel = nullptr;
    QLabel *TitleMedia = nullptr;

private:
    QStackedWidget *m_stack;
    QWidget *m_controls;
    QWidget *m_controls2;
    QMediaPlayer *m_player;
};
