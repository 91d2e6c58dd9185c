#include "shell/panetitlebar.h"

#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace {

// Glyphs of the icon font: a window with an arrow out of it, one with an arrow into it, a cross.
constexpr char16_t floatGlyph = 0xFD89;
constexpr char16_t dockGlyph = 0xFD8A;
constexpr char16_t closeGlyph = 0xF156;
constexpr int buttonSide = 28;

QToolButton *titleButton(QWidget *parent, const QString &name, char16_t glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    QFont font(QStringLiteral("Material Design Icons"));
    font.setPixelSize(18);
    button->setFont(font);
    button->setText(QString(QChar(glyph)));
    button->setAutoRaise(true);
    button->setFixedSize(buttonSide, buttonSide);
    // A click on a title button must not take the keyboard away from the list in use.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

PaneTitleBar::PaneTitleBar(QDockWidget *dock, std::function<void()> close)
    : QWidget(dock)
    , m_dock(dock)
    , m_title(new QLabel(this))
    , m_float(titleButton(this, QStringLiteral("paneFloatButton"), floatGlyph))
    , m_close(titleButton(this, QStringLiteral("paneCloseButton"), closeGlyph))
{
    setObjectName(QStringLiteral("paneTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_title->setObjectName(QStringLiteral("paneTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_close->setToolTip(QString::fromUtf8("Закрыть панель"));
    // A screen reader would read the glyphs; the pane's name tells which pane's buttons they are.
    m_close->setAccessibleName(QString::fromUtf8("Закрыть панель"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_float);
    layout->addWidget(m_close);

    connect(m_float, &QToolButton::clicked, dock, [dock] { dock->setFloating(!dock->isFloating()); });
    connect(m_close, &QToolButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    connect(dock, &QDockWidget::windowTitleChanged, this, [this] { follow(); });
    connect(dock, &QDockWidget::topLevelChanged, this, [this] { follow(); });
    connect(dock, &QDockWidget::featuresChanged, this, [this] { follow(); });
    dock->installEventFilter(this);
    follow();
}

QSize PaneTitleBar::sizeHint() const
{
    return m_fullScreen ? QSize(0, 0) : QWidget::sizeHint();
}

QSize PaneTitleBar::minimumSizeHint() const
{
    return m_fullScreen ? QSize(0, 0) : QWidget::minimumSizeHint();
}

bool PaneTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dock && event->type() == QEvent::WindowStateChange) {
        const bool fullScreen = m_dock->windowState() & Qt::WindowFullScreen;
        if (fullScreen != m_fullScreen) {
            m_fullScreen = fullScreen;
            // The pane fills the screen with its picture alone; the bar comes back with the window.
            m_title->setVisible(!fullScreen);
            follow();
            updateGeometry();
            if (m_dock->layout())
                m_dock->layout()->invalidate();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaneTitleBar::follow()
{
    m_title->setText(m_dock->windowTitle());
    const bool floating = m_dock->isFloating();
    m_float->setText(QString(QChar(floating ? dockGlyph : floatGlyph)));
    const QString floatWords =
        floating ? QString::fromUtf8("Вернуть панель в окно") : QString::fromUtf8("Открепить панель");
    m_float->setToolTip(floatWords);
    m_float->setAccessibleName(floatWords);
    m_float->setVisible(!m_fullScreen && (m_dock->features() & QDockWidget::DockWidgetFloatable));
    m_close->setVisible(!m_fullScreen && (m_dock->features() & QDockWidget::DockWidgetClosable));
}
