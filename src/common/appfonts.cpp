/*
 * Turns the two font files into the shared named fonts. Each file is registered with Qt's font
 * database, and its first family names the fonts; when registering fails, the default family
 * stays. fallback builds the same sizes without registering anything.
 */
#include "common/appfonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace {

QString registerFamily(const QString &path, QStringList &missing)
{
    // A file that does not exist is never handed to the database. Either failure, an id of -1 or
    // no family, lists the path as unusable.
    const int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        missing << path;
        return QString();
    }
    return families.first();
}

void build(AppFonts &f, const QString &text, const QString &icons)
{
    auto make = [&text](int points) {
        QFont font;
        if (!text.isEmpty())
            font.setFamily(text);
        font.setPointSize(points);
        return font;
    };
    f.fontMain = make(14);
    f.fontTimeM = make(14);
    f.fontTimeS = make(14);
    f.fontAnswer = make(18);
    f.fontQuiz = make(18);
    f.fontMainS = make(12);
    // Reset here, so a family from an earlier load cannot outlive an empty name.
    f.iconFont = QFont();
    if (!icons.isEmpty())
        f.iconFont.setFamily(icons);
    f.iconFont.setPointSize(24);
}

} // namespace

bool AppFonts::load(const QString &appDir, QStringList *missing)
{
    QStringList unusable;
    const QString text = registerFamily(appDir + QStringLiteral("/fonts/NotoSans-Regular.ttf"), unusable);
    const QString icons =
        registerFamily(appDir + QStringLiteral("/fonts/materialdesignicons-webfont.ttf"), unusable);
    build(*this, text, icons);
    if (missing)
        *missing = unusable;
    return unusable.isEmpty();
}

AppFonts AppFonts::fallback()
{
    AppFonts f;
    build(f, QString(), QString());
    return f;
}
