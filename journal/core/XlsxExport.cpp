/*
 * Writes the chosen attempts as an Excel workbook and hands it back as bytes. journalXlsx has
 * libxlsxwriter build the file in a temporary folder, first a sheet of attempts and then a sheet
 * of question figures for each test found among them, and reads the result back. Calls into the
 * library go through the pointers of lxw(), so its error has to be looked at before a workbook is
 * begun. The sheets of one workbook share its Formats and one list of taken names.
 */
#include "XlsxExport.h"

#include "AttemptText.h"
#include "CsvExport.h"
#include "QuestionStats.h"
#include "RecordText.h"
#include "Score.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace journal {
namespace {

// libxlsxwriter is loaded when the first workbook is written, not with the
// program: with what it brings (minizip, libcrypto) it took Itogi some 5 ms
// of processor time and 1.6 MB before its window was on screen.
#define LAB_XLSX_FUNCTIONS(X) \
    X(workbook_new) X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close) \
    X(format_set_bold) X(format_set_num_format) X(format_set_text_wrap) X(worksheet_write_string) \
    X(worksheet_write_number) X(worksheet_write_datetime) X(worksheet_freeze_panes) \
    X(worksheet_autofilter) X(worksheet_set_column) X(lxw_strerror)

// Holds a pointer for each function in the list above. decltype takes the type from the library's
// header without using the function itself, so the program needs no link to the library.
struct Xlsx {
#define LAB_XLSX_POINTER(f) decltype(&::f) f = nullptr;
    LAB_XLSX_FUNCTIONS(LAB_XLSX_POINTER)
#undef LAB_XLSX_POINTER
    QString error; // why the library cannot be used, empty when it can
};

const Xlsx &lxw()
{
    // Runs on the first call, and its outcome is kept for as long as the program runs, a failure
    // too: a library that was not found is not looked for again.
    static const Xlsx loaded = [] {
        Xlsx x;
        // Going out of scope does not unload the library, as QLibrary does that only on an
        // explicit unload(); the pointers rely on this. The 4 is the major version asked for.
        QLibrary library(QStringLiteral("xlsxwriter"), 4);
        if (!library.load()) {
            x.error = QStringLiteral("не найдена библиотека libxlsxwriter (%1)").arg(library.errorString());
            return x;
        }
// A function that is missing ends the loading at once. Pointers found before it stay set, so
// whether the library can be used is told by error and not by a pointer.
#define LAB_XLSX_RESOLVE(f) \
    x.f = reinterpret_cast<decltype(x.f)>(library.resolve(#f)); \
    if (!x.f) { \
        x.error = QStringLiteral("в библиотеке libxlsxwriter нет функции %1").arg(QLatin1String(#f)); \
        return x; \
    }
        LAB_XLSX_FUNCTIONS(LAB_XLSX_RESOLVE)
#undef LAB_XLSX_RESOLVE
        return x;
    }();
    return loaded;
}

constexpr int SheetNameLength = 31;

// XML cannot hold most control characters; a text read from a damaged test may.
QByteArray cellText(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QChar(0xFFFD);
    }
    // 32,767 characters is the most an Excel cell holds. The cut is made before the conversion
    // because the limit is in characters, not in UTF-8 bytes.
    return clean.left(32767).toUtf8();
}

// The formats belong to the workbook, which frees them when it is closed: they are not released
// here and must not be used after workbook_close.
struct Formats {
    lxw_format *header;
    lxw_format *date;
    lxw_format *time;
    lxw_format *duration;
    lxw_format *percent;
    lxw_format *fraction;
    lxw_format *wrap;

    explicit Formats(lxw_workbook *book)
    {
        header = lxw().workbook_add_format(book);
        lxw().format_set_bold(header);
        date = numberFormat(book, "dd.mm.yyyy");
        time = numberFormat(book, "hh:mm:ss");
        // The brackets let the hours run past a day: 25 hours show as 25:00:00, where hh would
        // show 01:00:00.
        duration = numberFormat(book, "[h]:mm:ss");
        percent = numberFormat(book, "0.00");
        fraction = numberFormat(book, "0.00");
        wrap = lxw().workbook_add_format(book);
        lxw().format_set_text_wrap(wrap);
    }

    static lxw_format *numberFormat(lxw_workbook *book, const char *pattern)
    {
        lxw_format *f = lxw().workbook_add_format(book);
        lxw().format_set_num_format(f, pattern);
        return f;
    }
};

class Sheet {
public:
    Sheet(lxw_workbook *book, const QString &name) : m_sheet(lxw().workbook_add_worksheet(book, cellText(name).constData())) {}

    void text(int row, int col, const QString &value, lxw_format *format = nullptr)
    {
        // An empty text leaves the cell out altogether.
        if (!value.isEmpty())
            lxw().worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), cellText(value).constData(), format);
    }

    void number(int row, int col, double value, lxw_format *format = nullptr)
    {
        lxw().worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, format);
    }

    void dateTime(int row, int col, lxw_datetime value, lxw_format *format)
    {
        lxw().worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(col), &value, format);
    }

    // The header row in bold, frozen, with an autofilter over the table below it.
    void header(const QStringList &titles, int lastRow, lxw_format *bold)
    {
        // Row 0 is the header, so lastRow equals the number of data rows. With no data it is 0 and
        // the filter covers the header alone.
        for (int c = 0; c < titles.size(); ++c)
            text(0, c, titles.at(c), bold);
        lxw().worksheet_freeze_panes(m_sheet, 1, 0);
        lxw().worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(std::max(lastRow, 0)), lxw_col_t(titles.size() - 1));
    }

    void widths(const QList<double> &widths)
    {
        for (int c = 0; c < widths.size(); ++c)
            lxw().worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), widths.at(c), nullptr);
    }

private:
    lxw_worksheet *m_sheet;
};

// Dates, times and figures go in as typed cells, so that Excel can sort and reckon with them; the
// remaining columns take the ready texts of journalRow. Columns are addressed by their constants,
// which have to agree with the order of journalHeader.
void writeAttempt(Sheet &sheet, int row, const Journal &journal, int index, const Grades &grades,
                  const Formats &f)
{
    const Attempt &a = journal.attempts.at(index);
    const QStringList texts = journalRow(journal, index, grades);
    for (const int c : {FamColumn, NameColumn, OtchColumn, AccountColumn, TestColumn, NoteColumn, FileColumn})
        sheet.text(row, c, texts.at(c));
    if (a.date.year() >= 1900) {
        sheet.dateTime(row, DateColumn, lxw_datetime{a.date.year(), a.date.month(), a.date.day(), 0, 0, 0}, f.date);
    } else {
        sheet.text(row, DateColumn, texts.at(DateColumn)); // the two days before 1900 have no date in Excel
    }
    // A date of zeros makes this a time of day alone, stored as a fraction of a day: noon is 0.5.
    sheet.dateTime(row, TimeColumn, lxw_datetime{0, 0, 0, a.time.hour(), a.time.minute(), double(a.time.second())},
                   f.time);
    // Excel counts time in days: 5,400 seconds become 0.0625, shown as 1:30:00.
    sheet.number(row, DurationColumn, durationSeconds(a.vremya) / (24.0 * 3600), f.duration);
    const Score score = scoreOf(a, journal.catalog);
    sheet.text(row, QuestionsColumn, texts.at(QuestionsColumn)); // "3 из 4"
    sheet.number(row, RightColumn, a.right);
    // Two percentages stand side by side: this one comes from scoreOf and decides the mark, the
    // next is the one stored with the attempt.
    sheet.number(row, PercentColumn, score.percent(), f.percent);
    sheet.number(row, ReportPercentColumn, a.percent, f.percent);
    sheet.number(row, MarkColumn, grades.mark(score.percent()));
}

void writeAttempts(lxw_workbook *book, const Formats &f, const Journal &journal, const QList<int> &attempts,
                   const Grades &grades, QStringList &taken)
{
    Sheet sheet(book, sheetName(QStringLiteral("Попытки"), taken));
    sheet.header(journalHeader(), int(attempts.size()), f.header);
    // One width for each column, in the order of journalHeader; a new column needs its width here.
    sheet.widths({16, 12, 16, 16, 24, 11, 9, 12, 9, 7, 9, 10, 7, 40, 50});
    int row = 1;
    for (const int i : attempts)
        writeAttempt(sheet, row++, journal, i, grades, f);
}

// writeAnalysis addresses these columns by plain numbers, variants 1 to 4 being columns 5 to 8. A
// title put in or moved here shifts the table against them.
QStringList analysisHeader()
{
    return {QStringLiteral("№"),          QStringLiteral("Вопрос"),     QStringLiteral("Задан"),
            QStringLiteral("Верно"),      QStringLiteral("Лёгкость"),   QStringLiteral("Вариант 1"),
            QStringLiteral("Вариант 2"),  QStringLiteral("Вариант 3"),  QStringLiteral("Вариант 4"),
            QStringLiteral("Верный вариант"), QStringLiteral("Различение"), QStringLiteral("Замечания")};
}

// The figures cover the chosen attempts, not the whole journal. The list is passed on with other
// tests' attempts still in it, and the index tells analyseTest which test is meant.
void writeAnalysis(lxw_workbook *book, const Formats &f, const Journal &journal, int test,
                   const QList<int> &attempts, QStringList &taken)
{
    const Test &t = journal.catalog.at(test);
    const TestFigures figures = analyseTest(journal, test, attempts);
    Sheet sheet(book, sheetName(QStringLiteral("Вопросы ") + t.name, taken));
    const int last = int(figures.questions.size());
    sheet.header(analysisHeader(), last, f.header);
    sheet.widths({5, 40, 7, 7, 9, 10, 10, 10, 10, 14, 11, 60});
    int row = 1;
    for (const QuestionFigures &q : figures.questions) {
        sheet.number(row, 0, q.number);
        sheet.text(row, 1, fieldText(t.record->vopros(q.number).Vopros));
        sheet.number(row, 2, q.posed);
        sheet.number(row, 3, q.right);
        // A question without a facility leaves the cell blank; a missing discrimination gets a
        // dash.
        if (q.facility)
            sheet.number(row, 4, *q.facility, f.fraction);
        for (int k = 0; k < VariantCount; ++k)
            sheet.number(row, 5 + k, q.chosen[k]);
        sheet.number(row, 9, q.rightVariant);
        if (q.discrimination)
            sheet.number(row, 10, *q.discrimination, f.fraction);
        else
            sheet.text(row, 10, QStringLiteral("—"));
        // Remarks take precedence; the note about too few attempts appears only where there are
        // none.
        sheet.text(row, 11, q.flags.isEmpty() ? q.tooFew : q.flags.join(QStringLiteral("; ")));
        ++row;
    }
    // Leaves a blank row after the table. The filter ends at the last question, so the figures
    // below are not part of what it sorts or hides.
    ++row;
    // Writes one line of title and value and moves row on, so the order of the calls is the order
    // on the sheet. A figure that could not be worked out shows the text of otherwise, which for
    // KR-20 is its own note.
    auto figure = [&](const QString &title, const std::optional<double> &value, const QString &otherwise) {
        sheet.text(row, 1, title, f.header);
        if (value)
            sheet.number(row, 2, *value, f.fraction);
        else
            sheet.text(row, 2, otherwise);
        ++row;
    };
    sheet.text(row, 1, QStringLiteral("Тест"), f.header);
    sheet.text(row++, 2, t.name);
    sheet.text(row, 1, QStringLiteral("Попыток"), f.header);
    sheet.number(row++, 2, figures.attempts); // a count: a whole number, not 4.00
    figure(QStringLiteral("Средний процент"), figures.mean, QStringLiteral("—"));
    figure(QStringLiteral("Медиана процента"), figures.median, QStringLiteral("—"));
    figure(QStringLiteral("Стандартное отклонение"), figures.sd, QStringLiteral("—"));
    figure(QStringLiteral("Надёжность KR-20"), figures.kr20, figures.kr20Note);
    if (!figures.judgeNote.isEmpty())
        sheet.text(row, 1, figures.judgeNote);
}

} // namespace

// Replaces the characters Excel forbids in a sheet name, cuts the name to 31 characters and
// numbers it if it is taken. Trailing apostrophes come off after the cut, since the cut can bring
// one to the end. The result is added to taken, so one list must serve the whole workbook.
QString sheetName(const QString &wanted, QStringList &taken)
{
    QString base;
    for (const QChar c : wanted) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            base += QLatin1Char('_');
        else
            base += c;
    }
    while (base.startsWith(QLatin1Char('\'')))
        base.remove(0, 1);
    base = base.left(SheetNameLength).trimmed();
    while (base.endsWith(QLatin1Char('\'')))
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("Лист");
    QString name = base;
    // Excel takes names that differ only in case as the same, hence the comparison. The base gives
    // way to the suffix: with 31 characters and " (2)", 27 of them are kept, and " (10)" leaves
    // 26.
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = base.left(SheetNameLength - suffix.size()) + suffix;
    }
    taken.append(name);
    return name;
}

// Returns the bytes of the workbook, or nothing after putting the reason into why, which must not
// be null. On success why is left as it was.
QByteArray journalXlsx(const Journal &journal, QList<int> attempts, const Grades &grades, QString *why)
{
    // The rows follow the order of the journal, whatever order the indexes came in; the list is a
    // copy, so the caller's own keeps its order.
    std::sort(attempts.begin(), attempts.end());
    // The folder and the workbook in it are deleted on return, which is why the result is read
    // into memory. file is declared later and so is closed before the folder goes.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *why = QStringLiteral("не удалось создать временную папку");
        return {};
    }
    if (!lxw().error.isEmpty()) {
        *why = lxw().error;
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("journal.xlsx"));
    lxw_workbook *book = lxw().workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        *why = QStringLiteral("не удалось начать книгу Excel");
        return {};
    }
    const Formats formats(book);
    QStringList taken;
    writeAttempts(book, formats, journal, attempts, grades, taken);
    // Each test is listed once, and an attempt with a negative test index has a row among the
    // attempts but brings no sheet. Sorting puts the sheets in catalog order.
    QList<int> tests;
    for (const int i : std::as_const(attempts)) {
        const int t = journal.attempts.at(i).test();
        if (t >= 0 && !tests.contains(t))
            tests.append(t);
    }
    std::sort(tests.begin(), tests.end());
    for (const int t : std::as_const(tests))
        writeAnalysis(book, formats, journal, t, attempts, taken);
    // The file is put together here, so most failures to write come to light at this point.
    // Closing also frees the workbook, even when it fails: book, the formats and the sheets are
    // not to be touched afterwards.
    const lxw_error error = lxw().workbook_close(book);
    if (error != LXW_NO_ERROR) {
        *why = QStringLiteral("книга Excel не собрана (%1)").arg(QString::fromUtf8(lxw().lxw_strerror(error)));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("книга Excel не прочитана из временной папки");
        return {};
    }
    return file.readAll();
}

} // namespace journal
