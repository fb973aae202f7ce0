#pragma once

#include "Grades.h"
#include "Journal.h"

#include <QImage>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QTextDocument;

// The journal's pages for the screen, the printer and PDF.
namespace JournalDocuments {

// The attempts given, in that order, as a table with the count and mean above
// it, drawn page by page on the printer: lines break between
// words, no row is split, and the header row stands on every page. Returns
// the number of pages.
int printTable(QPagedPaintDevice *printer, const journal::Journal &journal, const QList<int> &attempts,
                const journal::Grades &grades);

// The columns of the printed table: the journal's but the file's path, and
// but the account when no attempt has one (as in the window).
QList<int> printedColumns(const journal::Journal &journal);
// Their texts: the header and the rows.
QStringList printedHeader(const journal::Journal &journal);
QList<QStringList> printedRows(const journal::Journal &journal, const QList<int> &attempts,
                               const journal::Grades &grades);

// One attempt: who, when, the result, and every position reached with its
// question (a picture question shows its picture), the variant chosen, the
// right one, and right or wrong in colour. With the test unknown, the numbers alone.
void fillAttempt(QTextDocument &document, const journal::Journal &journal, int attempt,
                 const journal::Grades &grades);

// The picture files a question names that exist: this program's Picture folder
// first, then the one beside each of the test's files.
QStringList picturePaths(const journal::Test &test, const QString &name);

// A question's picture scaled as the runner shows it, from the first of those
// files that can be read.
QImage questionPicture(const journal::Test &test, const QString &name, QString *why);

} // namespace JournalDocuments
