#pragma once

#include "Records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The two files an ended attempt leaves: its result record in the Rezult
// folder and the text report. Each failure names its file, and both carry
// one moment.
namespace ReportFiles {

struct Outcome {
    QString resultsPath;  // empty when the record was not written
    QString resultsError; // the text for the student, or empty
    QString textReportPath;
    QString textReportError;
};

// rezult carries its percentage.
void writeRecord(const TRezult &rezult, const QString &rezultDir, const QDateTime &now,
                 Outcome &out);
// addedLines follow the report's usual lines.
void writeTextReport(const TRezult &rezult, const QString &reportDir, const QDateTime &now,
                     const QStringList &addedLines, Outcome &out);

// "Учётная запись: ivanov", the line that names the account which ran the attempt.
QString accountLine(const QString &account);

} // namespace ReportFiles
