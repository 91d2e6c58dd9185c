/*
 * Builds the player's pages once and hands them to the form's stack. The video scene goes into the
 * form's graphics view, and the picture, title, question and media pages are added to the stack
 * after it. The notice and the curtain lie over the stack. Without a stack they lie over the form
 * instead, showPage does nothing and currentPage reports -1.
 */
#include "player/playerpages.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>
#include <QStackedLayout>
#include <QStackedWidget>

#include "common/appfonts.h"
#include "common/formwidgets.h"
#include "player/imagezoomview.h"
#include "player/localhtmlview.h"
#include "player/playernotice.h"
#include "player/stagecurtain.h"
#include "player/videoframeitem.h"
#include "quiz/quizpage.h"

namespace {

// The title pages use the text font of the program at 24 points.
QLabel *titleLabel(const QString &family, const QString &sheet)
{
    // Scaled contents, wrapping and a 50 pixel margin keep the text inside the page. Links can be
    // reached by mouse and keyboard, but the text itself cannot be selected.
    auto *label = new QLabel;
    label->setTextFormat(Qt::AutoText);
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(50);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);
    label->setFrameShape(QFrame::NoFrame);
    label->setFont(QFont(family, 24));
    label->setStyleSheet(sheet);
    return label;
}

} // namespace

PlayerPages::PlayerPages(const AppFonts &fonts, QRandomGenerator &random, QMainWindow *form,
                         const PlayerForm &widgets, ActionRegistry &actions, QObject *parent)
    : QObject(parent)
    , m_stack(widgets.stack)
    , m_videoGraphicsView(widgets.videoView)
{
    // The scene is a child of this object and holds the single video item. Its black background
    // shows wherever the frame does not fill the view.
    PlayerScene = new QGraphicsScene(this);
    PlayerScene->setObjectName(QStringLiteral("PlayerScene"));
    PlayerScene->setBackgroundBrush(QColor(QStringLiteral("#000000")));
    videoView = new VideoFrameItem;
    videoView->setObjectName(QStringLiteral("videoView"));
    PlayerScene->addItem(videoView);
    // Without the form's graphics view the scene still exists but is shown nowhere.
    if (m_videoGraphicsView)
        m_videoGraphicsView->setScene(PlayerScene);

    // The picture view is parented to the form so it has an owner even without a stack; adding it
    // to the stack reparents it.
    imgsView = new ImageZoomView(form);
    imgsView->setObjectName(QStringLiteral("imgsView"));
    imgsView->setAspectRatioMode(Qt::KeepAspectRatio);
    imgsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    imgsView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    imgsView->setZoomEnabled(true);
    imgsView->setPanEnabled(true);
    imgsView->setFrameShape(QFrame::NoFrame);

    TitleView = titleLabel(fonts.fontMain.family(), QStringLiteral("QLabel {font-size: 24pt}"));
    TitleView->setObjectName(QStringLiteral("TitleView"));
    TitleView->setFocusPolicy(Qt::NoFocus);
    TitleView->setMouseTracking(true);

    QuizView = new QuizPage(fonts, random, actions);

    // The media page shows either the name of a sound file or an HTML material.
    mediaPage = new QWidget;
    mediaPage->setObjectName(QStringLiteral("mediaPage"));
    // The layout switches the media page between the sound's name and the HTML view.
    // showMediaTitle and showHtml pick one of these without changing the stack's current page.
    m_mediaLayout = new QStackedLayout(mediaPage);
    TitleMedia = titleLabel(fonts.fontMain.family(), QStringLiteral("QLabel {font-size: 24pt;}"));
    TitleMedia->setObjectName(QStringLiteral("TitleMedia"));
    TitleMedia->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse |
                                        Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);
    htmlView = new LocalHtmlView;
    htmlView->setObjectName(QStringLiteral("htmlView"));
    m_mediaLayout->addWidget(TitleMedia);
    m_mediaLayout->addWidget(htmlView);

    if (m_stack) {
        // Pages are added in the order of Page, after the form's video page at index 0, so Picture
        // lands at 1 and Media at 4. Changing this order breaks showPage.
        m_stack->addWidget(imgsView);
        m_stack->addWidget(TitleView);
        m_stack->addWidget(QuizView);
        m_stack->addWidget(mediaPage);
        // These are created after the pages, and the curtain last, so the curtain lies above the
        // notice and both lie above the pages.
        notice = new PlayerNotice(m_stack);
        curtain = new StageCurtain(m_stack);
        // A click on any page gives the stage the keyboard, for the presenter's keys.
        m_stack->setFocusPolicy(Qt::ClickFocus);
        // A page made current may come up above the curtain, which then goes back on top.
        connect(m_stack, &QStackedWidget::currentChanged, curtain, &StageCurtain::stayOnTop);
    } else {
        notice = new PlayerNotice(form);
        curtain = new StageCurtain(form);
    }
}

int PlayerPages::currentPage() const
{
    // Returns -1 without a stack, the same value the stack itself gives when it has no current
    // page.
    return m_stack ? m_stack->currentIndex() : -1;
}

void PlayerPages::showPage(Page page)
{
    if (m_stack)
        m_stack->setCurrentIndex(page);
}

bool PlayerPages::showPicture(const QByteArray &bytes)
{
    // An empty array clears the picture and counts as success, so callers do not report it as a
    // failure.
    if (bytes.isEmpty()) {
        imgsView->setImage(QPixmap());
        return true;
    }
    return imgsView->setImageData(bytes);
}

bool PlayerPages::showPictureFile(const QString &path)
{
    return imgsView->setImageFile(path);
}

void PlayerPages::showMediaTitle(const QString &text)
{
    TitleMedia->setText(text);
    m_mediaLayout->setCurrentWidget(TitleMedia);
}

bool PlayerPages::showHtml(const QString &path, QString *error)
{
    // The HTML view is made current before the file is loaded, so a failed load still shows the
    // HTML view rather than an earlier sound's name.
    m_mediaLayout->setCurrentWidget(htmlView);
    return htmlView->showFile(path, error);
}
