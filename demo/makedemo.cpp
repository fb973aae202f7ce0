// Builds the demo test of the program folder from its readable source:
// writes the test record and draws the pictures its questions name.
//
//   makedemo <source.txt> <test file> <picture folder>

#include "RecordFile.h"
#include "Records.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <optional>

namespace {

// One entry per "Рисунок" line. The caption and drawing start empty and are filled by later lines
// of the source. An entry whose drawing is still empty is refused in drawPicture, which knows no
// such kind.
struct Picture {
    QString fileName;
    QString caption;
    QString drawing;
};

struct Source {
    TTest test = zeroRecord<TTest>();
    QList<Picture> pictures;
};

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "makedemo: %s\n", qPrintable(why));
    std::exit(1);
}

// Reads the source line by line as "key: value". The order of lines matters: answers 1 to 4 and
// "Верный" go to the question opened last, "Подпись" and "Чертёж" to the picture added last. One
// that comes before there is such a question or picture ends as an unknown key.
Source parse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(path));

    Source src;
    int count = 0;
    int lineNo = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Counted before blank lines and comments are skipped, so the number in a message matches
        // the line in an editor.
        ++lineNo;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first colon separates, so "Чертёж: часы 3:45" keeps the value "часы 3:45".
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            fail(QStringLiteral("line %1: no key").arg(lineNo));
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        // The test file is Windows-1251: a character it lacks would become "?".
        if (const QString missing = Cp1251::unrepresentable(value); !missing.isEmpty())
            fail(QStringLiteral("line %1: Windows-1251 has no %2").arg(lineNo).arg(missing));

        if (key == QStringLiteral("Название")) {
            src.test.NameTest.assign(value);
        } else if (key == QStringLiteral("Задавать")) {
            src.test.Kol = static_cast<std::uint8_t>(value.toInt());
        } else if (key == QStringLiteral("Минут")) {
            src.test.KolMin = static_cast<std::uint8_t>(value.toInt());
        } else if (key == QStringLiteral("Вопрос") || key == QStringLiteral("Рисунок")) {
            // Questions are numbered from 1, and the limit is checked before the new number is
            // used to reach into the record.
            if (++count > MaxQuestions)
                fail(QStringLiteral("more than %1 questions").arg(MaxQuestions));
            src.test.vopros(count).Vopros.assign(value);
            // The value is both the question's text in the test and the name of the file drawn for
            // it, so the two agree.
            if (key == QStringLiteral("Рисунок"))
                src.pictures.append({value, QString(), QString()});
        } else if (key == QStringLiteral("Подпись") && !src.pictures.isEmpty()) {
            src.pictures.last().caption = value;
        } else if (key == QStringLiteral("Чертёж") && !src.pictures.isEmpty()) {
            src.pictures.last().drawing = value;
        } else if (count > 0 && key.size() == 1 && key.at(0) >= QLatin1Char('1')
                   && key.at(0) <= QLatin1Char('4')) {
            src.test.vopros(count).variant(key.toInt()).assign(value);
        } else if (count > 0 && key == QStringLiteral("Верный")) {
            src.test.vopros(count).PravOtvet = value.toInt();
        } else {
            fail(QStringLiteral("line %1: unknown key %2").arg(lineNo).arg(key));
        }
    }
    src.test.VsegoVopros = static_cast<std::uint8_t>(count);
    // Kol must lie between 1 and the number of questions read. Text that is not a number converts
    // to 0 and is refused here too.
    if (count == 0 || src.test.Kol < 1 || src.test.Kol > count)
        fail(QStringLiteral("the header does not fit the %1 questions").arg(count));
    return src;
}

void drawTriangle(QPainter &p, const QRectF &area)
{
    QPainterPath path;
    path.moveTo(area.center().x(), area.top());
    path.lineTo(area.right(), area.bottom());
    path.lineTo(area.left(), area.bottom());
    path.closeSubpath();
    p.setPen(QPen(Qt::darkBlue, 8));
    p.setBrush(QColor(255, 220, 120));
    p.drawPath(path);
}

void drawClock(QPainter &p, const QRectF &area, int hour, int minute)
{
    const qreal r = std::min(area.width(), area.height()) / 2;
    const QPointF c = area.center();
    p.setPen(QPen(Qt::black, 6));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    QFont f = p.font();
    f.setPixelSize(int(r / 5));
    p.setFont(f);
    for (int h = 1; h <= 12; ++h) {
        const qreal a = qDegreesToRadians(h * 30.0);
        // The angle runs clockwise from twelve, and y grows downwards, hence the minus. For h = 3
        // the angle is 90 degrees, which puts the numeral 0.78 r straight to the right of the
        // centre.
        const QPointF at(c.x() + 0.78 * r * std::sin(a), c.y() - 0.78 * r * std::cos(a));
        p.drawText(QRectF(at.x() - r / 5, at.y() - r / 6, 2 * r / 5, r / 3), Qt::AlignCenter,
                   QString::number(h));
    }
    const auto hand = [&](qreal degrees, qreal length, qreal width) {
        const qreal a = qDegreesToRadians(degrees);
        p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, QPointF(c.x() + length * std::sin(a), c.y() - length * std::cos(a)));
    };
    // The hour hand also moves half a degree a minute: 3:30 gives 90 + 15 = 105 degrees, and the
    // minute hand 180. Hour 12 counts as 0.
    hand((hour % 12) * 30.0 + minute * 0.5, 0.5 * r, 12);
    hand(minute * 6.0, 0.72 * r, 7);
}

void drawFraction(QPainter &p, const QRectF &area, int shaded, int parts)
{
    const qreal r = std::min(area.width(), area.height()) / 2;
    const QRectF circle(area.center().x() - r, area.center().y() - r, 2 * r, 2 * r);
    p.setPen(QPen(Qt::black, 5));
    for (int i = 0; i < parts; ++i) {
        p.setBrush(i < shaded ? QColor(60, 140, 230) : QColor(Qt::white));
        // Qt measures pie angles in sixteenths of a degree, counterclockwise from three o'clock,
        // so 90 * 16 is the top and a negative span goes clockwise. With 4 parts, slice 1 starts
        // at 1440 - 1440 = 0 and covers a quarter. Multiplying by i before dividing keeps rounding
        // from adding up over the slices.
        p.drawPie(circle, 90 * 16 - i * 360 * 16 / parts, -360 * 16 / parts);
    }
}

void drawPicture(const Picture &picture, const QString &folder)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(20, 10, 760, 130), Qt::AlignCenter | Qt::TextWordWrap, picture.caption);

    // Starts below the caption's box, which ends at y = 140, and leaves 30 pixels under the
    // drawing.
    const QRectF area(200, 165, 400, 405);
    const QStringList words = picture.drawing.split(QLatin1Char(' '));
    const QString kind = words.value(0);
    if (kind == QStringLiteral("треугольник")) {
        drawTriangle(p, area);
    } else if (kind == QStringLiteral("часы")) {
        const QStringList hm = words.value(1).split(QLatin1Char(':'));
        drawClock(p, area, hm.value(0).toInt(), hm.value(1).toInt());
    } else if (kind == QStringLiteral("доли")) {
        const QStringList f = words.value(1).split(QLatin1Char('/'));
        // value() gives an empty string for a missing word, which converts to 0. At least one part
        // is kept because drawFraction divides by the number of parts.
        drawFraction(p, area, f.value(0).toInt(), std::max(1, f.value(1).toInt()));
    } else {
        fail(QStringLiteral("unknown drawing \"%1\"").arg(picture.drawing));
    }
    p.end();

    // The format is named outright, so the file name's extension does not choose it. The folder
    // must already exist, as the writer does not create it.
    QImageWriter writer(folder + QLatin1Char('/') + picture.fileName, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image))
        fail(QStringLiteral("cannot write %1: %2").arg(picture.fileName, writer.errorString()));
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform when constructed.
    // Offscreen lets the program draw text without a display; a platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        fail(QStringLiteral("usage: makedemo <source.txt> <test file> <picture folder>"));

    const Source src = parse(args.at(1));
    // The pictures come before the test: a drawing that fails ends the program with the test file
    // not yet written, though pictures already drawn stay.
    for (const Picture &picture : src.pictures)
        drawPicture(picture, args.at(3));
    try {
        writeTest(args.at(2), src.test);
    } catch (const FileError &e) {
        fail(e.boxText() + QLatin1Char(' ') + e.path());
    }
    return 0;
}
