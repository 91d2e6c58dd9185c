#include "common/chekhtml.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QByteArray>
#include <QRegularExpression>

namespace {

// The parser opens the wrapper's html and body itself; inside body it implies no paragraph
// around bare text, so every further start is an element of the text.
constexpr int wrapperElements = 2;

void countStart(void *userData, const xmlChar *, const xmlChar **)
{
    ++*static_cast<int *>(userData);
}

// The parser folds a second html, head or body into the wrapper's own and reports nothing, so a
// title that is a bare document ("<body>Кошка</body>") is recognised by its tags here.
bool holdsDocumentTag(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<(html|head|body)(\\s[^>]*)?/?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    return text.contains(tag);
}

} // namespace

bool chekHtml(const QString &text)
{
    if (!text.contains(QLatin1Char('<')))
        return false;
    if (holdsDocumentTag(text))
        return true;
    xmlInitParser();
    const QByteArray data = "<html><body>" + text.toUtf8() + "</body></html>";
    htmlParserCtxtPtr ctxt = htmlCreateMemoryParserCtxt(data.constData(), data.size());
    if (!ctxt)
        return false;
    xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
    int starts = 0;
    *ctxt->sax = htmlSAXHandler{};
    ctxt->sax->startElement = countStart;
    ctxt->userData = &starts;
    htmlCtxtUseOptions(ctxt, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    htmlParseDocument(ctxt);
    htmlFreeParserCtxt(ctxt);
    return starts > wrapperElements;
}
