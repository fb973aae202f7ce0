/*
 * Runs the journal from the command line, with messages going to a text stream. headlessMain
 * parses the arguments and answers a call for help; runHeadless checks the folders, loads the
 * journal, applies the stored choices, reports on the reading and then writes the exports. Both
 * exports are made from the same journal, attempts and thresholds, and the outcome comes back as
 * an exit code.
 */
#include "Headless.h"

#include "Choices.h"
#include "CsvExport.h"
#include "JournalNotices.h"
#include "JournalSettings.h"
#include "Loader.h"
#include "OutputFile.h"
#include "ProgramDir.h"
#include "RussianNumber.h"
#include "XlsxExport.h"

#include <QDir>
#include <QFileInfo>

namespace journal {
namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Explicitly named folders must be there; the program's own may be missing.
bool foldersExist(const QStringList &folders, QTextStream &err)
{
    // Goes on after the first missing folder, so that one run names them all.
    bool all = true;
    for (const QString &f : folders) {
        if (!QFileInfo(f).isDir()) {
            err << QStringLiteral("Папки нет: %1").arg(shown(f)) << Qt::endl;
            all = false;
        }
    }
    return all;
}

void report(const Journal &journal, QTextStream &err)
{
    err << readingSummary(int(journal.attempts.size()), journal.filesLooked, int(journal.skipped.size()))
        << Qt::endl;
    for (const SkippedFile &s : journal.skipped)
        err << shown(s.path) << QStringLiteral(": ") << s.reason << Qt::endl;
    for (const SkippedFile &s : journal.unusableTests)
        err << QStringLiteral("Файл теста не годится: %1: %2").arg(shown(s.path), s.reason) << Qt::endl;
    for (const QString &f : journal.missingFolders)
        err << QStringLiteral("Папки нет: %1").arg(shown(f)) << Qt::endl;
    for (const SkippedFile &f : journal.unreadableFolders)
        err << unreadableFolderText(f) << Qt::endl;
}

bool write(const QString &path, const std::function<void(const ByteSink &)> &produce, QTextStream &err)
{
    // The writer answers with the reason for a failure; an empty text means the file was written.
    const QString why = writeOutputFileWith(path, produce);
    if (why.isEmpty())
        return true;
    err << QStringLiteral("Файл %1 не записан: %2").arg(shown(path), why) << Qt::endl;
    return false;
}

} // namespace

QString readingSummary(int results, int files, int skipped)
{
    // After "из" the noun stands in the genitive, hence "файла" for one and "файлов" for both
    // other forms.
    return QStringLiteral("Прочитано: %1 из %2, пропущено %3")
        .arg(russianCount(results, QStringLiteral("результат"), QStringLiteral("результата"),
                          QStringLiteral("результатов")),
             russianCount(files, QStringLiteral("файла"), QStringLiteral("файлов"), QStringLiteral("файлов")))
        .arg(skipped);
}

int runHeadless(const Options &options, QTextStream &err)
{
    Sources sources{options.resultFolders, options.testFolders};
    // Checked before the default folders are filled in below: one of those that is missing does
    // not end the run, but is left to the journal's report.
    if (!foldersExist(sources.resultFolders + sources.testFolders, err)) {
        err << Qt::endl << usageText();
        return ExitBadArguments;
    }
    if (sources.resultFolders.isEmpty())
        sources.resultFolders = {rezultDir()};
    if (sources.testFolders.isEmpty())
        sources.testFolders = {testsDir()};

    // Looked at before anything is loaded or written: if either output lies in a source folder,
    // neither file is made.
    for (const QString &out : {options.csv, options.xlsx}) {
        const QString folder = out.isEmpty() ? QString()
                                             : sourceFolderHolding(out, sources.resultFolders + sources.testFolders);
        if (!folder.isEmpty()) {
            err << QStringLiteral("Файл %1 не записан: он в папке %2, а в папки результатов и тестов "
                                  "программа не пишет")
                       .arg(shown(out), shown(folder))
                << Qt::endl;
            return ExitNotWritten;
        }
    }

    const JournalSettings settings;
    Journal journal = loadJournal(sources);
    // The choices come before the report and the exports, so that both show the journal with them
    // applied.
    applyChoices(journal, settings.choices());
    // Thresholds given on the command line take precedence over the stored ones.
    const Grades grades = options.grades ? *options.grades : settings.grades();
    report(journal, err);

    const QList<int> all = allAttempts(journal);
    // An export not asked for counts as written, so that it cannot turn the exit code into a
    // failure.
    bool written = options.csv.isEmpty() || write(options.csv, [&](const ByteSink &sink) {
        writeJournalCsv(journal, all, grades, sink);
    }, err);
    if (!options.xlsx.isEmpty()) {
        QString why;
        const QByteArray xlsx = journalXlsx(journal, all, grades, &why);
        // No bytes means the workbook could not be made, and why then holds the reason; no file is
        // opened in that case.
        if (xlsx.isEmpty()) {
            err << QStringLiteral("Файл %1 не записан: %2").arg(shown(options.xlsx), why) << Qt::endl;
            written = false;
        } else {
            // The call stands to the left of && so that the workbook is written even when the CSV
            // failed; the earlier failure still decides the exit code.
            written = write(options.xlsx, [&](const ByteSink &sink) { sink(xlsx); }, err) && written;
        }
    }
    return written ? ExitDone : ExitNotWritten;
}

int headlessMain(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.options) {
        err << QStringLiteral("Itogi: ") << parsed.error << Qt::endl << Qt::endl << usageText();
        err.flush();
        return ExitBadArguments;
    }
    // Help that was asked for goes to out and counts as success, while the same text after a
    // mistake goes to err.
    if (parsed.options->help) {
        out << usageText();
        out.flush();
        return ExitDone;
    }
    const int code = runHeadless(*parsed.options, err);
    err.flush();
    return code;
}

} // namespace journal
