/*
 * Implements the collection subcommands of the command-line tool: it creates an empty collection
 * database, builds demo collections and lists the collections the program would open. The demo
 * runs ffmpeg as a child process to make films, frame grabs and sounds. It draws pictures and
 * covers with QPainter and encodes them in memory. Everything goes through a CollectionWriter,
 * opened on a freshly created database and committed last. Each failing step is reported on stderr
 * and stops the build, and runCollectionCommand turns the outcome into exit code 0, 1 or 2.
 */
#include <cstdio>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "commands.h"
#include "store/collectionwriter.h"
#include "store/newdb_orm.h"
#include "store/programfolders.h"
#include "store/settingskeys.h"
#include "toollog.h"

namespace {

// Every diagnostic goes to stderr with the tool's name in front, which keeps stdout free for the
// paths the commands print.
void say(const QString &text)
{
    std::fprintf(stderr, "loventa-tool: %s\n", text.toUtf8().constData());
}

// Runs ffmpeg with args; returns its standard output, or a null array (and says why) on failure.
QByteArray ffmpeg(const QStringList &args)
{
    QProcess process;
    // "-v error" limits ffmpeg's own messages to real errors, "-nostdin" stops it from reading the
    // terminal, and "-y" lets it overwrite an existing output, so the demo can be rebuilt in the
    // same folder.
    QStringList all{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                    QStringLiteral("-y")};
    all += args;
    process.start(QStringLiteral("ffmpeg"), all);
    if (!process.waitForStarted()) {
        say(QStringLiteral("cannot start ffmpeg"));
        return QByteArray();
    }
    QByteArray out;
    // Standard output is drained every 100 ms while the process runs, so a large output such as a
    // whole MP3 cannot fill the pipe and stall ffmpeg.
    while (!process.waitForFinished(100))
        out += process.readAllStandardOutput();
    // Picks up whatever arrived between the last read and the exit.
    out += process.readAllStandardOutput();
    // A crash and a nonzero exit code both count as failure, and ffmpeg's stderr gives the reason.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        say(QStringLiteral("ffmpeg failed: ") +
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return QByteArray();
    }
    // Null is kept for failure alone. A run that wrote to a file and printed nothing still returns
    // a non-null empty array, and makeFilm relies on that.
    return out.isNull() ? QByteArray("") : out;
}

// Formats milliseconds as H:MM:SS and adds a three-digit fraction only when milliseconds are left
// over: 7500 gives 0:00:07.500 and 32000 gives 0:00:32. Hours are not wrapped, so 90 000 000 ms
// gives 25:00:00.
QString timeText(qint64 ms)
{
    const qint64 s = ms / 1000;
    QString text = QString::asprintf("%d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    if (ms % 1000)
        text += QString::asprintf(".%03d", int(ms % 1000));
    return text;
}

// Encodes the image in memory with quality 90, so the bytes go straight to the writer without a
// temporary file.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// Bold font sized in pixels, so caption text scales with the image it is drawn on rather than with
// screen resolution.
QFont captionFont(int pixelSize)
{
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// Lays a translucent black band over the bottom sixth of area and centres the text in white inside
// it, using a font a ninth of the height. For a 640-pixel-high image the band is 106 px tall and
// the font 71 px.
void caption(QPainter &p, const QRect &area, const QString &text)
{
    p.setFont(captionFont(area.height() / 9));
    // The band's top is worked out from area.bottom(), which for QRect is top + height − 1, so in
    // a 960×640 image the band starts at y 533.
    p.fillRect(QRect(area.left(), area.bottom() - area.height() / 6, area.width(), area.height() / 6),
               QColor(0, 0, 0, 140));
    p.setPen(Qt::white);
    p.drawText(QRect(area.left(), area.bottom() - area.height() / 6, area.width(), area.height() / 6),
               Qt::AlignCenter, text);
}

// Fills a new opaque w×h image with a vertical gradient from top colour to bottom colour; each
// landscape picture starts from it.
QImage sky(int w, int h, const QColor &top, const QColor &bottom)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    return image;
}

// Draws the fixed 960×640 lake scene: sky, a grey hill ridge, a darker water gradient, white
// ripples and a caption. The coordinates below assume that size.
QImage lakePicture()
{
    QImage image = sky(960, 640, QColor(QStringLiteral("#7EC8F2")), QColor(QStringLiteral("#E6F4FB")));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hills;
    hills.moveTo(0, 360);
    hills.lineTo(180, 200);
    hills.lineTo(330, 320);
    hills.lineTo(520, 170);
    hills.lineTo(720, 330);
    hills.lineTo(960, 220);
    hills.lineTo(960, 400);
    hills.lineTo(0, 400);
    // The hill outline reaches down to y 400, and the water drawn next from y 380 covers its lower
    // edge, which forms the shoreline.
    p.fillPath(hills, QColor(QStringLiteral("#5B6F7D")));
    QLinearGradient water(0, 380, 0, 640);
    water.setColorAt(0, QColor(QStringLiteral("#2F7FB6")));
    water.setColorAt(1, QColor(QStringLiteral("#0B3A5C")));
    p.fillRect(0, 380, 960, 260, water);
    p.setPen(QPen(QColor(255, 255, 255, 120), 3));
    // Five ripples, at y 420, 456, 492, 528 and 564, each 180 px long and shifted right by y mod
    // 90: the first spans x 180 to 360.
    for (int y = 420; y < 600; y += 36)
        p.drawLine(120 + y % 90, y, 300 + y % 90, y);
    caption(p, image.rect(), QStringLiteral("Озеро Байкал"));
    return image;
}

// Draws nine triangular trees over a ground strip, each with a trunk and, when snow is set, a
// white cap at its tip. The title becomes the caption, so one drawing serves several pictures in
// different colours.
QImage forestPicture(const QString &title, const QColor &ground, const QColor &tree, bool snow)
{
    QImage image = sky(960, 640, QColor(QStringLiteral("#9FD3F0")), QColor(QStringLiteral("#F3F8FB")));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 430, 960, 210, ground);
    for (int i = 0; i < 9; ++i) {
        // Trees stand every 105 px from x 40 to 880. Their tips vary with (i × 37) mod 90, giving
        // y 150, 187, 224 and 171 for the first four.
        const int x = 40 + i * 105;
        const int top = 150 + (i * 37) % 90;
        QPolygon crown;
        crown << QPoint(x, top) << QPoint(x - 55, 450) << QPoint(x + 55, 450);
        // Clearing the pen leaves the polygons without an outline; the trunk's fillRect uses its
        // own colour whatever the pen and brush are.
        p.setPen(Qt::NoPen);
        p.setBrush(tree);
        p.drawPolygon(crown);
        p.fillRect(x - 8, 450, 16, 40, QColor(QStringLiteral("#5A3A1E")));
        if (snow) {
            p.setBrush(Qt::white);
            QPolygon cap;
            // The cap shares the crown's apex and reaches 60 px down from it.
            cap << QPoint(x, top) << QPoint(x - 18, top + 60) << QPoint(x + 18, top + 60);
            p.drawPolygon(cap);
        }
    }
    caption(p, image.rect(), title);
    return image;
}

// Draws a warm sky, a sun as a radial-gradient disc of radius 90 at (760, 160), a grass field from
// y 400, slanted grass strokes and a caption.
QImage steppePicture()
{
    QImage image = sky(960, 640, QColor(QStringLiteral("#F7C873")), QColor(QStringLiteral("#FFF1D0")));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient sun(760, 160, 90);
    sun.setColorAt(0, QColor(QStringLiteral("#FFF7B0")));
    sun.setColorAt(1, QColor(QStringLiteral("#FFB347")));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(760, 160), 90, 90);
    p.fillRect(0, 400, 960, 240, QColor(QStringLiteral("#C9B458")));
    p.setPen(QPen(QColor(QStringLiteral("#8A7A2A")), 2));
    // Draws 68 strokes, one every 14 px, from the bottom edge up to 560 − (7x mod 60): at x 10 the
    // stroke ends at y 550, 6 px to the right.
    for (int x = 10; x < 960; x += 14)
        p.drawLine(x, 640, x + 6, 560 - (x * 7) % 60);
    caption(p, image.rect(), QStringLiteral("Степь летом"));
    return image;
}

// Draws a cover card with a diagonal gradient, a faint ring and the title word-wrapped in the
// bottom third. All sizes follow w and h: the default 640×360 gives a 10 px ring of radius 90
// centred at (320, 144) and a 40 px font.
QImage cover(const QString &title, const QColor &from, const QColor &to, int w = 640, int h = 360)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 90), w / 60));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(w / 2, h * 2 / 5), h / 4, h / 4);
    p.setFont(captionFont(h / 9));
    p.setPen(Qt::white);
    p.drawText(QRect(0, h * 2 / 3, w, h / 3), Qt::AlignCenter | Qt::TextWordWrap, title);
    return image;
}

// One cut of a film; in and out are milliseconds from the film's start.
struct Fragment
{
    const char *uin;
    const char *title;
    qint64 in;
    qint64 out;
};

// Everything needed to generate one demo film and write its rows. In the demo, each film's
// fragments cover its whole length end to end.
struct Film
{
    const char *uin;
    const char *title;
    const char *source; // lavfi video source
    int tone;           // Hz
    int seconds;
    const char *description;
    QVector<Fragment> fragments;
};

// Renders the film to path as an H.264 and AAC MP4 from two generated lavfi inputs, a video
// pattern and a sine tone. "-t" cuts both to film.seconds, and "+faststart" puts the index at the
// file's start. ffmpeg writes only to the file, so success shows as a non-null empty result.
bool makeFilm(const Film &film, const QString &path)
{
    const QString video = QString::fromLatin1(film.source);
    const QString audio = QStringLiteral("sine=frequency=%1:sample_rate=44100").arg(film.tone);
    return !ffmpeg({QStringLiteral("-f"),
                    QStringLiteral("lavfi"),
                    QStringLiteral("-i"),
                    video,
                    QStringLiteral("-f"),
                    QStringLiteral("lavfi"),
                    QStringLiteral("-i"),
                    audio,
                    QStringLiteral("-t"),
                    QString::number(film.seconds),
                    QStringLiteral("-c:v"),
                    QStringLiteral("libx264"),
                    QStringLiteral("-preset"),
                    QStringLiteral("veryfast"),
                    QStringLiteral("-pix_fmt"),
                    QStringLiteral("yuv420p"),
                    QStringLiteral("-c:a"),
                    QStringLiteral("aac"),
                    QStringLiteral("-b:a"),
                    QStringLiteral("96k"),
                    QStringLiteral("-movflags"),
                    QStringLiteral("+faststart"),
                    path})
                .isNull();
}

// Grabs one frame at ms as JPEG bytes. "-ss" before "-i" seeks in the input, and the time goes in
// seconds with three decimals, so 8000 becomes 8.000. "scale=320:-2" keeps the aspect ratio with
// an even height, turning 640×360 into 320×180. A null result means ffmpeg failed.
QByteArray grabFrame(const QString &film, qint64 ms)
{
    return ffmpeg({QStringLiteral("-ss"), QString::number(ms / 1000.0, 'f', 3), QStringLiteral("-i"), film,
                   QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
                   QStringLiteral("scale=320:-2"), QStringLiteral("-f"), QStringLiteral("image2pipe"),
                   QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-")});
}

// Generates the given number of seconds from a lavfi audio source and returns the MP3 bytes that
// ffmpeg writes to stdout.
QByteArray makeSound(const QString &source, int seconds)
{
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                   QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-c:a"),
                   QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("96k"),
                   QStringLiteral("-f"), QStringLiteral("mp3"), QStringLiteral("-")});
}

// Reports a failed StoreStatus on stderr and returns whether it was ok. Callers chain steps with
// || and && and so stop at the first failure.
bool check(const StoreStatus &status)
{
    if (!status.ok())
        say(status.message);
    return status.ok();
}

// HTML description stored with the nature collection's product row.
const char kInfo[] =
    "<h2>Природа России</h2>"
    "<p>Электронное наглядное пособие для уроков окружающего мира в 3&ndash;4 классах.</p>"
    "<p>В пособии: видеофильмы о лесе и о живой природе, видеофрагменты для показа на уроке, "
    "голоса природы, фотографии природных зон, титры и вопросы для проверки знаний.</p>"
    "<p><i>Демонстрационное пособие программы «Ловента».</i></p>";

// Complete HTML page that writeHtmlMaterial writes out as a file, byte for byte.
const char kHtmlMaterial[] =
    "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>Природные зоны России</title>\n"
    "<style>body{font-family:sans-serif;margin:2em;} td,th{border:1px solid #888;padding:.4em;}</style>\n"
    "</head>\n<body>\n<h1>Природные зоны России</h1>\n"
    "<p>С севера на юг в России сменяют друг друга природные зоны.</p>\n"
    "<table>\n<tr><th>Зона</th><th>Растения</th><th>Животные</th></tr>\n"
    "<tr><td>Арктическая пустыня</td><td>мхи, лишайники</td><td>белый медведь, морж</td></tr>\n"
    "<tr><td>Тундра</td><td>карликовая берёза, ягель</td><td>северный олень, песец</td></tr>\n"
    "<tr><td>Тайга</td><td>ель, сосна, лиственница</td><td>бурый медведь, рысь, соболь</td></tr>\n"
    "<tr><td>Смешанные леса</td><td>дуб, клён, берёза</td><td>лось, кабан, белка</td></tr>\n"
    "<tr><td>Степь</td><td>ковыль, типчак</td><td>суслик, степной орёл</td></tr>\n"
    "</table>\n<p>Вопрос: в какой зоне вы живёте?</p>\n</body>\n</html>\n";

// Creates an empty collection database at path and prints its absolute path on stdout. If creation
// fails it returns 1, with the reason already on stderr.
int createCommand(const QString &path)
{
    if (!check(NewDB_ORM::createCollectionDb(path)))
        return 1;
    std::printf("%s\n", QFileInfo(path).absoluteFilePath().toUtf8().constData());
    return 0;
}

// Builds demo.db under dbs, with its videos in dbs/video. The product goes in first, then films
// with their fragments, sounds, pictures, texts and quizzes, with commit last. Any failing step
// returns false at once, before commit.
bool writeNature(const QString &dbs)
{
    const QString dbPath = dbs + QStringLiteral("/demo.db");
    const QString videoDir = dbs + QStringLiteral("/video");
    // Each film's fragments follow one another without gaps and end at its length: 32 000 ms for
    // the first film, 24 000 ms for the second.
    const QVector<Film> films{
        {"demo-film-forest",
         "Времена года в лесу",
         "testsrc2=size=640x360:rate=25",
         440,
         32,
         "Как меняется лес весной, летом, осенью и зимой.",
         {{"demo-v-forest-spring", "Весна: просыпается лес", 0, 7500},
          {"demo-v-forest-summer", "Лето: лес в полной силе", 7500, 16000},
          {"demo-v-forest-autumn", "Осень: листопад", 16000, 24250},
          {"demo-v-forest-winter", "Зима: лес под снегом", 24250, 32000}}},
        {"demo-film-life",
         "Живая природа под микроскопом",
         "mandelbrot=size=640x360:rate=25",
         330,
         24,
         "Узоры, которые повторяются в природе: от листа папоротника до снежинки.",
         {{"demo-v-life-fern", "Лист папоротника", 0, 9000},
          {"demo-v-life-snow", "Снежинка", 9000, 17500},
          {"demo-v-life-shell", "Раковина улитки", 17500, 24000}}},
    };

    // The video folder must exist before ffmpeg writes into it.
    QDir().mkpath(videoDir);
    // The file is created empty before the writer opens it, the same order writeAnimals uses.
    if (!check(NewDB_ORM::createCollectionDb(dbPath)))
        return false;
    CollectionWriter w;
    if (!check(w.open(dbPath)))
        return false;

    const QByteArray productCover =
        encode(cover(QStringLiteral("Природа России"), QColor(QStringLiteral("#2E7D32")),
                     QColor(QStringLiteral("#81C784")), 480, 640),
               "PNG");
    if (!check(w.insertProduct({QStringLiteral("LOVENTA-DEMO-PRIRODA"), QStringLiteral("Природа России"),
                                QStringLiteral("Окружающий мир"), QStringLiteral("#1B5E20"),
                                QStringLiteral("#3DAEE9"), productCover, QString::fromUtf8(kInfo)})))
        return false;

    for (const Film &film : films) {
        // Each film file is named after its uin, so a rebuild overwrites the same file, which "-y"
        // allows.
        const QString file =
            videoDir + QLatin1Char('/') + QString::fromLatin1(film.uin) + QStringLiteral(".mp4");
        qCInfo(lcTool, "making %s", qUtf8Printable(file));
        if (!makeFilm(film, file))
            return false;
        // The film's cover is the frame at 1 s, grabbed from the file just made, so makeFilm has
        // to succeed first.
        const QByteArray filmCover = grabFrame(file, 1000);
        if (filmCover.isNull())
            return false;
        // The duration text is derived from film.seconds: 32 gives 0:00:32.
        if (!check(w.insertFilm(
                {QString::fromLatin1(film.uin), QString::fromUtf8(film.title),
                 QString::fromUtf8(film.description), QStringLiteral("© Ловента, демонстрация"),
                 QStringLiteral("H.264 640×360, 25 кадров/с; AAC"), filmCover, timeText(film.seconds * 1000),
                 QStringLiteral("природа; лес; урок"), QString::fromUtf8(film.title)})))
            return false;
        for (const Fragment &f : film.fragments) {
            // Each fragment's thumbnail is the frame half a second after its start, so the
            // fragment starting at 7500 ms is grabbed at 8000 ms. This shows the fragment itself
            // rather than the cut before it.
            const QByteArray frame = grabFrame(file, f.in + 500);
            if (frame.isNull())
                return false;
            // A fragment points to its film by the film's uin and carries start, end and length as
            // text: 7500 to 16000 gives 0:00:07.500, 0:00:16 and 0:00:08.500.
            if (!check(w.insertVideo({QString::fromLatin1(f.uin), QString::fromLatin1(film.uin),
                                      QString::fromUtf8(f.title), timeText(f.in), timeText(f.out),
                                      timeText(f.out - f.in), frame, QString::fromUtf8(f.title)})))
                return false;
        }
    }

    // in and out mark a span, in milliseconds, inside the 12 s clip each sound is generated with;
    // from and to are the colours of its cover gradient.
    struct Sound
    {
        const char *uin;
        const char *title;
        const char *source;
        QColor from, to;
        qint64 in, out;
    };
    const Sound sounds[] = {
        {"demo-a-nightingale", "Трель соловья", "sine=frequency=1800:beep_factor=6:sample_rate=44100",
         QColor(QStringLiteral("#6D4C41")), QColor(QStringLiteral("#D7CCC8")), 0, 8000},
        {"demo-a-rain", "Летний дождь", "anoisesrc=color=pink:amplitude=0.4:sample_rate=44100",
         QColor(QStringLiteral("#37474F")), QColor(QStringLiteral("#90A4AE")), 1000, 11500},
        {"demo-a-brook", "Журчание ручья", "anoisesrc=color=brown:amplitude=0.5:sample_rate=44100",
         QColor(QStringLiteral("#01579B")), QColor(QStringLiteral("#81D4FA")), 500, 9250},
    };
    for (const Sound &s : sounds) {
        // isEmpty rejects both a failed run, which comes back null, and a run that produced no MP3
        // bytes.
        const QByteArray mp3 = makeSound(QString::fromLatin1(s.source), 12);
        if (mp3.isEmpty())
            return false;
        const QString title = QString::fromUtf8(s.title);
        // The length is out − in, so 1000 to 11500 gives 0:00:10.500. The cover uses cover's
        // default 640×360 size, stored as JPEG.
        if (!check(w.insertAudio({QString::fromLatin1(s.uin), title, timeText(s.in), timeText(s.out),
                                  timeText(s.out - s.in), encode(cover(title, s.from, s.to), "JPEG"), mp3,
                                  title})))
            return false;
    }

    const struct
    {
        const char *uin;
        QImage image;
    } pictures[] = {
        {"demo-i-baikal", lakePicture()},
        {"demo-i-taiga", forestPicture(QStringLiteral("Тайга"), QColor(QStringLiteral("#4E6B3A")),
                                       QColor(QStringLiteral("#1F4D2B")), false)},
        {"demo-i-tundra", forestPicture(QStringLiteral("Зимний лес"), QColor(QStringLiteral("#ECEFF1")),
                                        QColor(QStringLiteral("#2E5D3A")), true)},
        {"demo-i-steppe", steppePicture()},
    };
    // Titles pair with pictures by index, so both lists must keep the same order and four entries
    // each.
    const QStringList pictureTitles{QStringLiteral("Озеро Байкал — самое глубокое озеро"),
                                    QStringLiteral("Тайга"), QStringLiteral("Зимний лес"),
                                    QStringLiteral("Степь летом")};
    // Even indices are stored as JPEG and odd ones as PNG: demo-i-baikal and demo-i-tundra as
    // JPEG, demo-i-taiga and demo-i-steppe as PNG.
    for (int i = 0; i < 4; ++i)
        if (!check(w.insertImage({QString::fromLatin1(pictures[i].uin), pictureTitles.at(i),
                                  encode(pictures[i].image, i % 2 ? "PNG" : "JPEG")})))
            return false;

    // The || chain stops at the first failing insert. The third text leaves its last two fields
    // empty.
    if (!check(w.insertText({QStringLiteral("demo-t-intro"),
                             QStringLiteral("Природа России богата и разнообразна"),
                             QStringLiteral("Окружающий мир, 4 класс"), QStringLiteral("#FFFFFF")})) ||
        !check(
            w.insertText({QStringLiteral("demo-t-zones"),
                          QStringLiteral("<h1 style=\"color:#2E7D32\">Природные зоны</h1>"
                                         "<p>Арктическая пустыня, тундра, тайга, смешанные леса, степь</p>"),
                          QStringLiteral("Окружающий мир, 4 класс"), QStringLiteral("#E8F5E9")})) ||
        !check(w.insertText({QStringLiteral("demo-t-task"),
                             QStringLiteral("Задание: назовите три дерева, которые растут в тайге."),
                             QString(), QString()})))
        return false;

    // Options and correct answers are separated by newlines, and each answer is spelled exactly as
    // one of the options.
    if (!check(w.insertQuiz(
            {QStringLiteral("demo-q-baikal"), QStringLiteral("Какое озеро самое глубокое в мире?"),
             QStringLiteral("Ладожское\nБайкал\nОнежское\nКаспийское море"), QStringLiteral("Байкал"), 1})) ||
        !check(w.insertQuiz({QStringLiteral("demo-q-taiga"),
                             QStringLiteral("Какие животные живут в тайге? Выберите все верные ответы."),
                             QStringLiteral("Бурый медведь\nВерблюд\nРысь\nСоболь\nСтраус"),
                             QStringLiteral("Бурый медведь\nРысь\nСоболь"), 2})) ||
        !check(w.insertQuiz({QStringLiteral("demo-q-tundra"),
                             QStringLiteral("<p>Какое растение — главный корм <b>северного оленя</b>?</p>"),
                             QStringLiteral("Ягель\nКовыль\nКлюква"), QStringLiteral("Ягель"), 1})))
        return false;
    // Reached only when every insert succeeded; the collection's result is whatever commit
    // reports.
    return check(w.commit());
}

// Builds the smaller animals.db without films or sounds, so it runs no ffmpeg. The && chain
// creates and opens the database, inserts a product, one picture, one text and one quiz, and
// commits only if every earlier step succeeded.
bool writeAnimals(const QString &dbs)
{
    const QString dbPath = dbs + QStringLiteral("/animals.db");
    CollectionWriter w;
    if (!check(NewDB_ORM::createCollectionDb(dbPath)) || !check(w.open(dbPath)))
        return false;
    const QByteArray productCover =
        encode(cover(QStringLiteral("Животные России"), QColor(QStringLiteral("#E65100")),
                     QColor(QStringLiteral("#FFCC80")), 480, 640),
               "PNG");
    return check(w.insertProduct({QStringLiteral("LOVENTA-DEMO-ZHIVOTNYE"), QStringLiteral("Животные России"),
                                  QStringLiteral("Окружающий мир"), QStringLiteral("#BF360C"),
                                  QStringLiteral("#FFB74D"), productCover,
                                  QStringLiteral("<h2>Животные России</h2><p>Короткое пособие о животных "
                                                 "разных природных зон.</p>")})) &&
           check(w.insertImage(
               {QStringLiteral("demo-i-bear"), QStringLiteral("Бурый медведь в тайге"),
                encode(forestPicture(QStringLiteral("Бурый медведь"), QColor(QStringLiteral("#5D4037")),
                                     QColor(QStringLiteral("#1B5E20")), false),
                       "JPEG")})) &&
           check(w.insertText(
               {QStringLiteral("demo-t-animals"), QStringLiteral("Кто где живёт?"), QString(), QString()})) &&
           check(w.insertQuiz({QStringLiteral("demo-q-deer"), QStringLiteral("Где живёт северный олень?"),
                               QStringLiteral("В тундре\nВ степи\nВ пустыне"), QStringLiteral("В тундре"),
                               1})) &&
           check(w.commit());
}

// Writes an HTML page and a 300×200 PNG thumbnail with the same base name into
// dir/mediahtml/prirodnye-zony, beside the dbs folder rather than inside it. A failure of either
// write is reported and returns false.
bool writeHtmlMaterial(const QString &dir)
{
    const QString folder = dir + QStringLiteral("/mediahtml/prirodnye-zony");
    QDir().mkpath(folder);
    QFile html(folder + QStringLiteral("/Природные зоны.html"));
    // Truncate replaces a page left by an earlier run; a write returning −1 counts as failure.
    if (!html.open(QIODevice::WriteOnly | QIODevice::Truncate) || html.write(kHtmlMaterial) < 0) {
        say(html.fileName() + QStringLiteral(": ") + html.errorString());
        return false;
    }
    const QImage thumb = cover(QStringLiteral("Природные зоны"), QColor(QStringLiteral("#00695C")),
                               QColor(QStringLiteral("#B2DFDB")), 300, 200);
    if (!thumb.save(folder + QStringLiteral("/Природные зоны.png"), "PNG")) {
        say(folder + QStringLiteral("/Природные зоны.png: cannot write"));
        return false;
    }
    return true;
}

// Looks for ffmpeg on PATH before creating anything, so a missing ffmpeg leaves dir untouched. It
// then builds both collections and the HTML material in that order, stops at the first failure,
// and on success prints the two database paths.
int demoCommand(const QString &dir)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        say(QStringLiteral("ffmpeg is needed to make the demo films and sounds; install the ffmpeg package"));
        return 1;
    }
    // dbs is made absolute so that the paths printed at the end work from any working directory.
    const QString dbs = QDir(dir).absoluteFilePath(QStringLiteral("dbs"));
    if (!QDir().mkpath(dbs)) {
        say(dbs + QStringLiteral(": cannot create the folder"));
        return 1;
    }
    if (!writeNature(dbs) || !writeAnimals(dbs) || !writeHtmlMaterial(QDir(dir).absolutePath()))
        return 1;
    std::printf("%s\n%s\n", (dbs + QStringLiteral("/demo.db")).toUtf8().constData(),
                (dbs + QStringLiteral("/animals.db")).toUtf8().constData());
    return 0;
}

} // namespace

// Prints the collection databases the program would open here, one per line.
int foundCommand()
{
    // Runs before QSettings is built, because a default-constructed QSettings takes its location
    // from the organization and application names current at that moment.
    setAppIdentity();
    QSettings settings;
    const ProgramFolders folders = programFolders(QCoreApplication::applicationDirPath());
    const QStringList paths = getDbPaths(settings, folders.data, folders.sharedCollections);
    for (const QString &path : paths) {
        // Only paths that are existing regular files are printed. With none, the command still
        // returns 0 and prints nothing.
        if (QFileInfo(path).isFile())
            std::printf("%s\n", path.toUtf8().constData());
    }
    return 0;
}

// Dispatches on the first word and the exact word count, as the usage text shows. Anything else,
// extra words included, prints usage and returns 2, which keeps it apart from 1, a command that
// ran and failed.
int runCollectionCommand(const QStringList &args)
{
    if (args.size() == 2 && args.at(0) == QLatin1String("create"))
        return createCommand(args.at(1));
    if (args.size() == 2 && args.at(0) == QLatin1String("demo"))
        return demoCommand(args.at(1));
    if (args.size() == 1 && args.at(0) == QLatin1String("found"))
        return foundCommand();
    std::fputs("usage: loventa-tool collection create PATH\n"
               "       loventa-tool collection demo DIR\n"
               "       loventa-tool collection found\n",
               stderr);
    return 2;
}
