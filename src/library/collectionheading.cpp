/*
 * Fits a collection's name into the library heading on at most two lines. setCollectionHeading
 * switches the label to plain, wrapped text and gives it one HeadingFitter child, found again by
 * its object name on later calls so that repeated calls reuse one. The fitter keeps the whole text
 * and suffix and refits them through cutToLines whenever the label is resized or its font or style
 * changes. cutToLines lays the text out with QTextLayout and returns either the text untouched or
 * explicit lines joined by "\n".
 */
#include "library/collectionheading.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>

namespace {

constexpr int headingLines = 2;

// Lives on the heading, keeps its whole text and cuts it again for every new width or font.
class HeadingFitter : public QObject
{
public:
    explicit HeadingFitter(QLabel *heading)
        : QObject(heading)
        , m_heading(heading)
    {
        setObjectName(QStringLiteral("headingFitter"));
        heading->installEventFilter(this);
    }

    void setText(const QString &text, const QString &suffix)
    {
        m_text = text;
        m_suffix = suffix;
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only these events can change the width or font that the fit depends on.
        if (watched == m_heading && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                                     event->type() == QEvent::StyleChange))
            fit();
        // Returning false lets the label still handle the event itself.
        return false;
    }

private:
    void fit()
    {
        // A negative indent counts as none here.
        const int margins = 2 * m_heading->margin() + qMax(m_heading->indent(), 0);
        const int width = m_heading->contentsRect().width() - margins;
        bool cut = false;
        const QString shown = cutToLines(m_text, m_suffix, m_heading->font(), width, headingLines, &cut);
        // Setting the same text again would make the label lay itself out anew for nothing.
        if (m_heading->text() != shown)
            m_heading->setText(shown);
        const QString tip = cut ? m_text + m_suffix : QString();
        if (m_heading->toolTip() != tip)
            m_heading->setToolTip(tip);
    }

    QLabel *m_heading;
    QString m_text;
    QString m_suffix;
};

} // namespace

QString cutToLines(const QString &text, const QString &suffix, const QFont &font, int width, int maxLines,
                   bool *cut)
{
    if (cut)
        *cut = false;
    const QString whole = text + suffix;
    if (width <= 0 || maxLines <= 0 || whole.isEmpty())
        return whole;
    QTextLayout layout(whole, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int lastStart = 0;
    bool overflow = false;
    bool brokenWord = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The line after the last allowed one shows that there is overflow; the lines already kept
        // stay as they are.
        if (lines.size() == maxLines) {
            overflow = true;
            break;
        }
        const int start = line.textStart();
        // A line that starts inside a word means the layout broke a word too wide for the line.
        if (start > 0 && !whole.at(start - 1).isSpace() && !whole.at(start).isSpace())
            brokenWord = true;
        lastStart = start;
        lines << whole.mid(lastStart, line.textLength()).trimmed();
    }
    layout.endLayout();
    // A label wraps at spaces by itself; only a word wider than the line needs breaks of ours.
    if (!overflow && !brokenWord)
        return whole;
    if (overflow) {
        // The last line shown takes what did not fit, cut to one line.
        const QFontMetrics metrics(font);
        // lastStart is the start of the last kept line. With maxLines 2 and three laid-out lines,
        // the second line is replaced by everything of text from its start, elided to the width
        // left after the suffix, and then the suffix.
        const QString rest = text.mid(qMin(lastStart, text.size())).simplified();
        const QString elided =
            metrics.elidedText(rest, Qt::ElideRight, qMax(width - metrics.horizontalAdvance(suffix), 0));
        lines.removeLast();
        lines << elided + suffix;
        if (cut)
            *cut = elided != rest;
    }
    return lines.join(QLatin1Char('\n'));
}

void setCollectionHeading(QLabel *heading, const QString &text, const QString &suffix)
{
    if (!heading)
        return;
    // A name is shown as written, whatever characters of markup it holds.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    auto *fitter = dynamic_cast<HeadingFitter *>(
        heading->findChild<QObject *>(QStringLiteral("headingFitter"), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new HeadingFitter(heading);
    // Polishing first lets the first fit use the style's final font and margins.
    heading->ensurePolished();
    fitter->setText(text, suffix);
}
