#pragma once

#include <QObject>

class ActionRegistry;
class ImageZoomView;
class LocalHtmlView;
class PlayerNotice;
class StageCurtain;
class QByteArray;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QMainWindow;
class QRandomGenerator;
class QStackedLayout;
class QStackedWidget;
class QWidget;
class QuizPage;
class VideoFrameItem;
struct AppFonts;
struct PlayerForm;

// The player's pages: the video scene of the form's first page and the four pages the form does not
// hold (picture, title, question, and the page of a sound's name or an HTML material), with the
// notice that lies over them and the black curtain above both.
class PlayerPages : public QObject
{
    Q_OBJECT
public:
    enum Page : int { Video = 0, Picture = 1, Title = 2, Quiz = 3, Media = 4 };

    // The question page's commands go into actions.
    PlayerPages(const AppFonts &fonts, QRandomGenerator &random, QMainWindow *form, const PlayerForm &widgets,
                ActionRegistry &actions, QObject *parent = nullptr);

    QStackedWidget *stack() const { return m_stack; }
    QGraphicsView *videoGraphicsView() const { return m_videoGraphicsView; }
    int currentPage() const;
    // Makes page current; the stack tells its listeners when the page actually changes.
    void showPage(Page page);

    // The picture page: a picture from an image's bytes or file, decoded at the size it is shown at;
    // false when they hold no picture (the view then says why on standard error and is empty).
    // An empty array clears the view.
    bool showPicture(const QByteArray &bytes);
    bool showPictureFile(const QString &path);
    // The media page: the name of a sound, or an HTML material (false and the reason when unreadable).
    void showMediaTitle(const QString &text);
    bool showHtml(const QString &path, QString *error = nullptr);

    QGraphicsScene *PlayerScene = nullptr;
    VideoFrameItem *videoView = nullptr;
    ImageZoomView *imgsView = nullptr;
    QLabel *TitleView = nullptr;
    QuizPage *QuizView = nullptr;
    QWidget *mediaPage = nullptr;
    QLabel *TitleMedia = nullptr;
    LocalHtmlView *htmlView = nullptr;
    PlayerNotice *notice = nullptr;
    StageCurtain *curtain = nullptr;

private:
    QStackedWidget *m_stack;
    QGraphicsView *m_videoGraphicsView;
    QStackedLayout *m_mediaLayout = nullptr;
};
