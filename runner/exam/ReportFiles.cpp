/*
 * Writes an ended attempt's result record and its text report independently, so a failure of one
 * does not stop the other. Each function fills its own pair of fields in the caller's Outcome: the
 * path on success, or a Russian text for the student when a FileError is thrown. The time in both
 * file names comes from the moment passed in.
 */
#include "ReportFiles.h"

#include "FileNames.h"
#include "RecordFile.h"
#include "Report.h"

#include <QDir>
#include <QFileInfo>

namespace ReportFiles {

void writeRecord(const TRezult &rezult, const QString &rezultDir, const QDateTime &now,
                 Outcome &out)
{
    // The results file's name is built beside the folder: Rezult/<surname>_<time>.tst.
    const QString programDir = QFileInfo(rezultDir).path();
    // Only a FileError becomes a text for the student; the path is assigned after the write
    // returns, so a throw leaves it as it was.
    try {
        out.resultsPath =
            writeResults(resultsFilePath(programDir, rezult.Fam.text(), now.time()), rezult);
    } catch (const FileError &e) {
        out.resultsError = QStringLiteral("Результаты тестирования не записаны в файл «%1»: %2 "
                                          "Сообщите об этом учителю.")
                               .arg(QDir::toNativeSeparators(e.path()), e.boxText());
    }
}

void writeTextReport(const TRezult &rezult, const QString &reportDir, const QDateTime &now,
                     const QStringList &addedLines, Outcome &out)
{
    try {
        // The added lines join before encoding, so they too get Windows-1251 and CR LF.
        out.textReportPath = writeNewFile(
            Report::textReportPath(reportDir, rezult, now.time()),
            Report::textReportBytes(Report::textReportLines(rezult, now) + addedLines));
    } catch (const FileError &e) {
        out.textReportError = QStringLiteral("Текстовый отчёт не записан в файл «%1»: %2 "
                                             "Сообщите об этом учителю.")
                                  .arg(QDir::toNativeSeparators(e.path()), e.boxText());
    }
}

QString accountLine(const QString &account)
{
    return QStringLiteral("Учётная запись: ") + account;
}

} // namespace ReportFiles
