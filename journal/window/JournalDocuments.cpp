/*
 * Turns journal data into pages: a table painted straight onto a paged device, and one attempt
 * written as HTML into a QTextDocument. For the table, printedColumns() decides which columns
 * exist, and the header, the rows and the right-aligned numbers all derive from it, so they stay
 * in step. For an attempt, fillAttempt() joins the HTML of its positions while the pictures gather
 * in a list beside it, and then adds them to the document under the urls the HTML names. Attempts
 * are passed as indexes into journal.attempts.
 */
#include "JournalDocuments.h"

#include "AttemptDetail.h"
#include "AttemptText.h"
#include "CsvExport.h"
#include "ProgramDir.h"
#include "QuestionPicture.h"
#include "Score.h"
#include "Summary.h"

#include "TablePages.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

using namespace journal;

namespace JournalDocuments {
namespace {

// The order matters: escaping after the replacement would turn the inserted <br> tags into visible
// text.
QString esc(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString verdict(bool right)
{
    return right ? QStringLiteral("<span style=\"color:#1a7f1a; font-weight:bold\">верно</span>")
                 : QStringLiteral("<span style=\"color:#c01010; font-weight:bold\">неверно</span>");
}

// Tries three cases in turn: a test name is known, several tests fit and none is picked, or
// nothing fits. The name comes first, so an attempt that has one never reaches the ambiguous case.
QString testLine(const Attempt &a, const Journal &journal)
{
    const QString name = testText(a, journal.catalog);
    if (!name.isEmpty())
        return QStringLiteral("Тест: <b>%1</b>").arg(esc(name));
    if (a.isAmbiguous())
        return QStringLiteral("Тест не выбран, подходят: %1").arg(esc(fittingTestsText(a, journal.catalog)));
    return QStringLiteral("Тест не найден: на каждой позиции видны только номера.");
}

using Pictures = QList<QPair<QUrl, QImage>>;

// A picture is named by its position, such as "picture:7", and appended to pictures under that url
// for the caller to add to the document. When no file can be shown, the picture's name and the
// reason take its place and nothing is appended.
QString questionHtml(const PositionDetail &d, const Test &test, Pictures &pictures)
{
    if (!d.isPicture)
        return esc(d.questionText);
    QString why;
    const QImage image = questionPicture(test, d.questionText, &why);
    if (image.isNull())
        return QStringLiteral("рисунок «%1» не показан: %2").arg(esc(d.questionText), esc(why));
    const QUrl url(QStringLiteral("picture:%1").arg(d.position));
    pictures.append({url, image});
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(url.toString())
        .arg(image.width())
        .arg(image.height());
}

// test may be null as long as d.testKnown is false: the early return below comes before the only
// place that dereferences it.
QString positionHtml(const PositionDetail &d, const Test *test, Pictures &pictures)
{
    QString html = QStringLiteral("<tr><td valign=\"top\"><b>%1</b></td><td>").arg(d.position);
    if (!d.testKnown) {
        html += QStringLiteral("Вопрос %1. Выбран вариант %2. %3").arg(d.question).arg(d.chosen).arg(verdict(d.right));
        return html + QStringLiteral("</td></tr>");
    }
    // A picture stands under the question's number, as a text runs on after it.
    html += QStringLiteral("<b>Вопрос %1.</b>%2%3<br>")
                .arg(d.question)
                .arg(d.isPicture ? QStringLiteral("<br>") : QStringLiteral(" "))
                .arg(questionHtml(d, *test, pictures));
    html += QStringLiteral("Выбран вариант %1: %2<br>").arg(d.chosen).arg(esc(d.chosenText));
    // Variants count from 1, so a number outside 1 to VariantCount, such as 0, has no text to show
    // and is printed alone in brackets.
    if (d.rightVariant >= 1 && d.rightVariant <= VariantCount)
        html += QStringLiteral("Верный вариант %1: %2<br>").arg(d.rightVariant).arg(esc(d.rightText));
    else
        html += QStringLiteral("Верный вариант в тесте не задан (%1)<br>").arg(d.rightVariant);
    return html + verdict(d.right) + QStringLiteral("</td></tr>");
}

} // namespace

QStringList picturePaths(const Test &test, const QString &name)
{
    // The order is the priority, since questionPicture() takes the first file that loads. A test
    // file /t/Tests/a adds the folder /t/Tests/../Picture, that is /t/Picture.
    QStringList folders{pictureDir()};
    for (const QString &file : test.files)
        folders.append(QFileInfo(file).dir().absoluteFilePath(QStringLiteral("../Picture")));
    QStringList paths;
    for (const QString &folder : std::as_const(folders)) {
        const QString path = picturePath(folder, name);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            paths.append(path);
    }
    return paths;
}

// why is written before the search begins, so it must not be null. The initial text stands when no
// file exists; otherwise loadQuestionPicture() gets the chance to replace it for each file it
// tries. Judge success by the returned image, not by why.
QImage questionPicture(const Test &test, const QString &name, QString *why)
{
    *why = QStringLiteral("файла нет в папке Picture");
    for (const QString &path : picturePaths(test, name)) {
        const QImage image = loadQuestionPicture(path, why);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

// The numbers returned index both journalHeader() and journalRow(). Whether the account column is
// there depends on the whole journal, not on the attempts being printed, so the layout does not
// change with the filter.
QList<int> printedColumns(const Journal &journal)
{
    QList<int> columns;
    for (int c = 0; c < FileColumn; ++c) { // the file's path does not fit on paper
        if (c == AccountColumn && journal.withAccount == 0)
            continue;
        if (c == ReportPercentColumn) // in the note of an attempt ended early, as in the window
            continue;
        columns.append(c);
    }
    return columns;
}

QStringList printedHeader(const Journal &journal)
{
    QStringList header;
    for (const int c : printedColumns(journal))
        header.append(journalHeader().at(c));
    return header;
}

QList<QStringList> printedRows(const Journal &journal, const QList<int> &attempts, const Grades &grades)
{
    const QList<int> columns = printedColumns(journal);
    QList<QStringList> rows;
    rows.reserve(attempts.size());
    for (const int i : attempts) {
        const QStringList all = journalRow(journal, i, grades);
        QStringList row;
        for (const int c : columns)
            row.append(all.at(c));
        rows.append(row);
    }
    return rows;
}

int printTable(QPagedPaintDevice *printer, const Journal &journal, const QList<int> &attempts, const Grades &grades)
{
    const QStringList header = printedHeader(journal);
    const QList<QStringList> rows = printedRows(journal, attempts, grades);
    QList<int> numbers; // the journal's own numbers stand to the right
    const QList<int> columns = printedColumns(journal);
    // numbers holds positions in the printed table, not journal columns: each column left out
    // shifts those after it one place to the left. The test relies on the columns from DateColumn
    // to MarkColumn standing together.
    for (int p = 0; p < columns.size(); ++p) {
        if (columns.at(p) >= DateColumn && columns.at(p) <= MarkColumn)
            numbers.append(p);
    }
    // Taken in pixels at the printer's resolution, the unit the painter draws in; the font metrics
    // below are given the printer for the same reason.
    const QRectF page = printer->pageLayout().paintRectPixels(printer->logicalDpiX());
    QFont titleFont(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    const auto mean = meanPercent(journal, attempts);
    QString summary = QStringLiteral("Попыток: %1").arg(attempts.size());
    if (mean)
        summary += QStringLiteral(", средний процент: %1").arg(percentText(*mean));
    const QFontMetricsF titleMetrics(titleFont, printer);
    const QFontMetricsF textMetrics(font, printer);
    // One title line and two text lines, the second mostly a gap before the table. With a title 60
    // high, text 40 high and an ascent of 32, this reserves 140 and the summary's baseline lies at
    // 60 + 38.4 = 98.4.
    const qreal titleHeight = titleMetrics.height() + textMetrics.height() * 2;
    const TablePages::Layout layout =
        TablePages::layOut(header, rows, font, printer, page.width(), page.height(), titleHeight);
    QPainter painter(printer);
    for (int p = 0; p < layout.pages.size(); ++p) {
        // The painter already starts on a first page, so a new one is begun only between pages;
        // otherwise the print would open with a blank sheet.
        if (p > 0)
            printer->newPage();
        if (p == 0) {
            painter.setFont(titleFont);
            painter.drawText(QPointF(0, titleMetrics.ascent()), QStringLiteral("Итоги тестирования"));
            painter.setFont(font);
            painter.drawText(QPointF(0, titleMetrics.height() + textMetrics.ascent() * 1.2), summary);
        }
        TablePages::drawPage(painter, layout, p, header, rows, numbers);
    }
    return int(layout.pages.size());
}

void fillAttempt(QTextDocument &document, const Journal &journal, int attempt, const Grades &grades)
{
    const Attempt &a = journal.attempts.at(attempt);
    const int t = a.test();
    // A negative index means no single test is settled, and the null pointer carries that into
    // attemptDetail() and positionHtml().
    const Test *test = t >= 0 ? &journal.catalog.at(t) : nullptr;
    // The four texts go into one arg() call, which fills all places at once, so a "%2" inside a
    // name is not mistaken for a placeholder.
    QString html = QStringLiteral("<h2>%1 %2 %3</h2><p>%4<br>").arg(esc(a.fam), esc(a.name), esc(a.otch), testLine(a, journal));
    if (!a.account.isEmpty())
        html += QStringLiteral("Учётная запись: <b>%1</b><br>").arg(esc(a.account));
    html += QStringLiteral("Окончен %1 в %2, длительность %3<br>")
                .arg(dateText(a), timeText(a), durationText(a.vremya));
    // The mark follows the percentage computed here from the catalog; the report's own percentage,
    // a.percent, is only shown beside it.
    const Score score = scoreOf(a, journal.catalog);
    html += QStringLiteral("Ответов: %1, верно: %2, процент: %3, в отчёте: %4, оценка: <b>%5</b><br>%6</p>")
                .arg(answeredText(score))
                .arg(a.right)
                .arg(percentText(score.percent()), percentText(a.percent))
                .arg(grades.mark(score.percent()))
                .arg(esc(scoreText(score)));
    const QString note = noteText(a, journal.catalog);
    if (!note.isEmpty())
        html += QStringLiteral("<p><i>Примечание: %1</i></p>").arg(esc(note));
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"4\">");
    Pictures pictures;
    for (const PositionDetail &d : attemptDetail(a, test))
        html += positionHtml(d, test, pictures);
    html += QStringLiteral("</table>");
    document.setHtml(html);
    // The HTML refers to the pictures by url alone, so the document must be given each image under
    // exactly the url that questionHtml() wrote.
    for (const auto &[url, image] : std::as_const(pictures))
        document.addResource(QTextDocument::ImageResource, url, image);
}

} // namespace JournalDocuments
