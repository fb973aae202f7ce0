// The journal's printed table: page breaks fall between rows, the header row
// stands on every page, and lines break between words only.

#include "CsvExport.h"
#include "JournalDocuments.h"
#include "JournalFixture.h"
#include "Loader.h"
#include "TablePages.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace journal;

class TestJournalPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageStarts_data();
    void pageStarts();
    void schoolJournalOnPaper();
    void fitsThePageWidth_data();
    void fitsThePageWidth();

private:
    // Kept for the whole run and filled by schoolJournalOnPaper(); fitsThePageWidth() makes a
    // folder of its own for each data row.
    QTemporaryDir m_dir;
};

void TestJournalPages::initTestCase()
{
    // Set before any journal is built, so that text formatted with the default locale, and with it
    // the column widths, does not vary with the machine's settings.
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QVERIFY(m_dir.isValid());
}

void TestJournalPages::pageStarts_data()
{
    // Heights, header, title and page are in one arbitrary unit. The expected result lists the
    // index of the first row on each page.
    QTest::addColumn<QList<qreal>>("heights");
    QTest::addColumn<qreal>("header");
    QTest::addColumn<qreal>("title");
    QTest::addColumn<qreal>("page");
    QTest::addColumn<QList<int>>("starts");

    // Header 5 and three rows of 10 make 35 of 100, so one page starting at row 0 is enough.
    QTest::newRow("one page") << QList<qreal>{10, 10, 10} << 5.0 << 0.0 << 100.0 << QList<int>{0};
    // 10 + 10 + 10 is exactly 30: a row that ends on the page's edge still belongs to it.
    QTest::newRow("exactly full") << QList<qreal>{10, 10} << 10.0 << 0.0 << 30.0 << QList<int>{0};
    // The header and two rows fill the 30, so row 2 opens a second page, where the header takes
    // its 10 again.
    QTest::newRow("one row over: it moves whole") << QList<qreal>{10, 10, 10} << 10.0 << 0.0 << 30.0
                                                   << QList<int>{0, 2};
    // On the first page 20 + 5 + 10 = 35 fits in 40 and another row would make 45. The second page
    // has no title, so 5 + 30 = 35 holds the remaining three rows.
    QTest::newRow("title on the first page only") << QList<qreal>{10, 10, 10, 10} << 5.0 << 20.0 << 40.0
                                                  << QList<int>{0, 1};
    // The row of 100 can fit on no page of 50. It still gets a page, so paging moves on instead of
    // looking for room forever, and row 2 starts the next one.
    QTest::newRow("a row higher than a page stands alone") << QList<qreal>{10, 100, 10} << 5.0 << 0.0 << 50.0
                                                           << QList<int>{0, 1, 2};
    // An empty table still gives one page, starting at row 0.
    QTest::newRow("no rows") << QList<qreal>{} << 5.0 << 0.0 << 50.0 << QList<int>{0};
}

void TestJournalPages::pageStarts()
{
    QFETCH(QList<qreal>, heights);
    QFETCH(qreal, header);
    QFETCH(qreal, title);
    QFETCH(qreal, page);
    QFETCH(QList<int>, starts);
    QCOMPARE(TablePages::pageStarts(heights, header, title, page), starts);
}

// 150 attempts at a test with a long name, by students with long names: the
// layout of the A4 landscape pages the journal prints.
void TestJournalPages::schoolJournalOnPaper()
{
    const TTest control = testRecord(QStringLiteral("Контрольная работа по химии"), 6);
    writeRecord(m_dir.filePath("T/control.tst"), control);
    // The number in the surname and the start time, one second later each time, keep the records
    // distinct. Every third student has the long surname, and question 2 is right in every second
    // attempt.
    for (int i = 0; i < 150; ++i) {
        const QString fam = i % 3 ? QStringLiteral("Иванов%1").arg(i) : QStringLiteral("Константинопольская%1").arg(i);
        TRezult r = resultRecord(fam, answersTo(control, {1, 2, 3}, {true, i % 2 == 0, false}),
                                 QDateTime(QDate(2024, 3, 5), QTime(10, 0).addSecs(i)), durationValue(0, 12, 5),
                                 QStringLiteral("Александра"), QStringLiteral("Вячеславовна"));
        // The answers give two or one right of three, so a stored 1 % contradicts them and brings
        // the mismatch remark into the note. This happens for i = 0, 7, … 147, in 22 of the 150
        // records.
        if (i % 7 == 0)
            r.Procent = 1; // a long note
        writeRecord(m_dir.filePath(QStringLiteral("R/%1.tst").arg(i)), r);
    }
    // The first list holds the folders with results, the second those with tests.
    const Journal j = loadJournal({{m_dir.filePath("R")}, {m_dir.filePath("T")}});
    QCOMPARE(j.attempts.size(), 150);

    // The printer serves both as the device the layout is measured on and as the target of the PDF
    // below. Page rectangle, font metrics and column widths must all be in its device pixels to be
    // comparable.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("journal.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QStringList header = JournalDocuments::printedHeader(j);
    const QList<QStringList> rows = JournalDocuments::printedRows(j, allAttempts(j), Grades{});
    // Room kept for a title on the first page, in device pixels. The value is handed to layOut()
    // and expected back as the top of that page.
    const qreal title = 300;
    const TablePages::Layout layout = TablePages::layOut(header, rows, QFont(QStringLiteral("DejaVu Sans"), 8),
                                                         &printer, page.width(), page.height(), title);

    QVERIFY(layout.pages.size() > 2);
    int next = 0;
    for (const TablePages::Page &p : layout.pages) {
        // Each page must begin where the one before ended. With the check for at least one row per
        // page and the final 150, this rules out gaps, repeats and empty pages.
        QCOMPARE(p.firstRow, next); // every row once, in order
        QVERIFY(p.endRow > p.firstRow);
        // The header row and every row of the page lie whole within it.
        qreal bottom = p.top + layout.headerHeight;
        for (int r = p.firstRow; r < p.endRow; ++r)
            bottom += layout.rowHeights.at(r);
        QVERIFY2(bottom <= page.height(), qPrintable(QStringLiteral("page from row %1").arg(p.firstRow)));
        next = p.endRow;
    }
    QCOMPARE(next, 150);
    QCOMPARE(layout.pages.first().top, title);
    QCOMPARE(layout.pages.last().top, 0.0);

    // Every word fits its column: a line never breaks inside a word.
    QCOMPARE(layout.columnWidths.size(), header.size());
    qreal total = 0;
    // Uses the font stored in the layout, on the same printer, so that words are measured as the
    // layout measured them.
    const QFontMetricsF fm(layout.font, &printer);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (int c = 0; c < header.size(); ++c) {
        total += layout.columnWidths[c];
        for (const QStringList &row : rows) {
            // A word is a run without blanks. It must fit the column less the padding on both
            // sides; a row shorter than the header gives an empty string and nothing to check.
            for (const QString &word : row.value(c).split(space, Qt::SkipEmptyParts))
                QVERIFY2(fm.horizontalAdvance(word) <= layout.columnWidths[c] - 2 * layout.padding, qPrintable(word));
        }
    }
    // The half pixel allows for rounding when fractional column widths are added up.
    QVERIFY(total <= page.width() + 0.5);
    // The long test name and the long note are wrapped, not cut: their rows are higher.
    QVERIFY(layout.rowHeights.at(0) > fm.height() + 2 * layout.padding);

    // The printed PDF has as many pages as the layout.
    const int printed = JournalDocuments::printTable(&printer, j, allAttempts(j), Grades{});
    QVERIFY(printed > 2);
    QFile pdf(m_dir.filePath("journal.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // "/Type /Page" is also the beginning of "/Type /Pages", the nodes of the page tree. With five
    // pages and one node the first search finds 6 and the second 1, which leaves 5.
    const int pages = int(bytes.count("/Type /Page")) - int(bytes.count("/Type /Pages"));
    QCOMPARE(pages, printed);
}

void TestJournalPages::fitsThePageWidth_data()
{
    QTest::addColumn<QString>("account"); // of every attempt, in its text report
    QTest::addColumn<QString>("fam");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("breakWords");

    const QString longest = QStringLiteral("Константинопольскаяфамилиядли"); // with its digit 30 letters, no blank
    QTest::newRow("a short login, landscape") << "ivanov07" << "Иванов" << int(QPageLayout::Landscape) << false;
    // The login here has 31 characters, and the digit added for each student makes 32.
    QTest::newRow("logins of 32 letters, landscape")
        << "konstantinopolskaya.aleksandra1" << longest << int(QPageLayout::Landscape) << false;
    QTest::newRow("logins of 32 letters, portrait")
        << "konstantinopolskaya.aleksandra1" << longest << int(QPageLayout::Portrait) << true;
    // The same names and orientation as in the row above, without logins: it is the login that
    // forces words to be broken in portrait.
    QTest::newRow("no accounts, portrait") << "" << longest << int(QPageLayout::Portrait) << false;
}

// Forty attempts with their accounts: the table stays within the page's
// width, every cell's text within its cell, and a row within a few lines.
void TestJournalPages::fitsThePageWidth()
{
    QFETCH(QString, account);
    QFETCH(QString, fam);
    QFETCH(int, orientation);
    QFETCH(bool, breakWords);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The test's name has no blank, so it cannot be wrapped between words and sets a lower limit
    // to the width of its column as long as words stay whole.
    const TTest control = testRecord(QStringLiteral("Контрольнаяработапохимиидлинная"), 6);
    writeRecord(dir.filePath("T/control.tst"), control);
    for (int i = 0; i < 40; ++i) {
        // Ten different surnames with four attempts each. The login below takes the same digit, so
        // a student keeps one account throughout.
        const TRezult r = resultRecord(fam + QString::number(i % 10), answersTo(control, {1, 2, 3}, {true, i % 2 == 0, false}),
                                       QDateTime(QDate(2024, 3, 5), QTime(10, 0).addSecs(i)), durationValue(0, 12, 5),
                                       QStringLiteral("Александра"), QStringLiteral("Вячеславовна"));
        writeRecord(dir.filePath(QStringLiteral("R/%1.tst").arg(i)), r);
        // Accounts reach the journal through text reports. These lie in a folder beside "R" that
        // is not passed to loadJournal(), so the count of accounts below also shows that the
        // loader finds them itself.
        if (!account.isEmpty())
            writeFile(dir.filePath(QStringLiteral("Otchety/Rezult_%1.txt").arg(i)),
                      textReport(r, QDateTime(QDate(2024, 3, 5), QTime(10, 0).addSecs(i + 1)), account + QString::number(i % 10)));
    }
    const Journal j = loadJournal({{dir.filePath("R")}, {dir.filePath("T")}});
    QCOMPARE(j.attempts.size(), 40);
    QCOMPARE(j.withAccount, account.isEmpty() ? 0 : 40);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("journal.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Orientation(orientation));
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QStringList header = JournalDocuments::printedHeader(j);
    const QList<QStringList> rows = JournalDocuments::printedRows(j, allAttempts(j), Grades{});
    const TablePages::Layout layout = TablePages::layOut(header, rows, QFont(QStringLiteral("DejaVu Sans"), 8),
                                                         &printer, page.width(), page.height(), 0);
    // Breaking inside words is the last resort, expected just for long logins on the narrow page.
    QCOMPARE(layout.breakWords, breakWords);
    qreal total = 0;
    for (const qreal w : layout.columnWidths)
        total += w;
    QVERIFY2(total <= page.width() + 0.5, qPrintable(QStringLiteral("%1 > %2").arg(total).arg(page.width())));
    const QFontMetricsF fm(layout.font, &printer);
    for (int r = 0; r < rows.size(); ++r) {
        // Names, a login, the test's name of 30 letters and a note take a few lines at most.
        QVERIFY2(layout.rowHeights.at(r) <= 8 * fm.height() + 2 * layout.padding, qPrintable(rows.at(r).join(u'|')));
        for (int c = 0; c < header.size(); ++c) {
            // The cell is practically unlimited in height, so the text wraps by width alone and
            // its real height can be compared with the row. A word that cannot be broken would
            // make the rectangle wider than the cell.
            const QRectF cell(0, 0, layout.columnWidths.at(c) - 2 * layout.padding, 1e6);
            const QRectF text = fm.boundingRect(cell, layout.wrapFlag(), rows.at(r).at(c));
            QVERIFY2(text.width() <= cell.width() + 0.5, qPrintable(rows.at(r).at(c)));
            QVERIFY(text.height() <= layout.rowHeights.at(r));
        }
    }
    QVERIFY(layout.pages.size() <= 3);
}

// Font metrics and printing need a GUI application, unlike the matching tests.
QTEST_MAIN(TestJournalPages)
#include "tst_journal_pages.moc"
