#include "player/playerpages.h"

#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "common/appfonts.h"
#include "common/formchild.h"
#include "player/imagezoomview.h"
#include "quiz/qanswerlist.h"

namespace {

// The title pages use the text font of the program at 24 points.
QLabel *titleLabel(const QString &family, const QString &sheet)
{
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

PlayerPages::PlayerPages(const AppFonts &fonts, QMainWindow *form, QObject *parent)
    : QObject(parent)
    , m_stack(formChild<QStackedWidget>(form, QStringLiteral("playerStackedWidget")))
    , m_controls(formChild<QWidget>(form, QStringLiteral("playerControl")))
    , m_controls2(formChild<QWidget>(form, QStringLiteral("titlePlayerWidget_2")))
    , m_player(new QMediaPlayer(this))
{
    PlayerScene = new QGraphicsScene(this);
    PlayerScene->setObjectName(QStringLiteral("PlayerScene"));
    PlayerScene->setBackgroundBrush(QColor(QStringLiteral("#000000")));
    videoView = new QGraphicsVideoItem;
    PlayerScene->addItem(videoView);
    if (auto *view = formChild<QGraphicsView>(form, QStringLiteral("PlayerGraphicsView")))
        view->setScene(PlayerScene);
    m_player->setNotifyInterval(1);
    m_player->setVideoOutput(videoView);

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

    QuizView = new QWidget;
    QuizView->setObjectName(QStringLiteral("QuizView"));
    auto *layout = new QVBoxLayout(QuizView);
    layout->setContentsMargins(50, 50, 50, 15);
    layout->setSpacing(10);
    QuizLable = new QLabel;
    QuizLable->setObjectName(QStringLiteral("QuizLable"));
    QuizLable->setTextFormat(Qt::AutoText);
    QuizLable->setScaledContents(true);
    QuizLable->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QuizLable->setWordWrap(true);
    QuizLable->setFrameShape(QFrame::NoFrame);
    QuizLable->setFont(fonts.fontQuiz);
    QuizLable->setStyleSheet(QStringLiteral("QLabel {font-size: 20pt; font-weight: bold;}"));
    QuizLable->setMargin(10);
    line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: #909090;"));
    QuizAnswerList = new QAnswerList;
    QuizAnswerList->setObjectName(QStringLiteral("QuizAnswerList"));
    QuizAnswerModel = new QStandardItemModel(this);
    QuizAnswerModel->setObjectName(QStringLiteral("QuizAnswerModel"));
    QuizAnswerList->setModel(QuizAnswerModel);
    QuizAnswerList->setSpacing(10);
    layout->addWidget(QuizLable);
    layout->addWidget(line);
    layout->addWidget(QuizAnswerList);

    TitleMedia = titleLabel(fonts.fontMain.family(), QStringLiteral("QLabel {font-size: 24pt;}"));
    TitleMedia->setObjectName(QStringLiteral("TitleMedia"));
    TitleMedia->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse |
                                        Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);

    if (m_stack) {
        m_stack->addWidget(imgsView);
        m_stack->addWidget(TitleView);
        m_stack->addWidget(QuizView);
        m_stack->addWidget(TitleMedia);
    }
}

void PlayerPages::showhidePlayerCtrl(bool visible)
{
    if (m_controls)
        m_controls->setVisible(visible);
    if (m_controls2) {
        const int page = m_stack ? m_stack->currentIndex() : 0;
        m_controls2->setVisible(visible && (page == 0 || page == 1));
    }
}
