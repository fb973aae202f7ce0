#pragma once

#include "Grades.h"
#include "Journal.h"
#include "RecordFile.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace journal {

// The journal's columns, in the order of its table and its exports; the
// table shows every one but the file.
enum JournalColumn {
    FamColumn,
    NameColumn,
    OtchColumn,
    AccountColumn, // the login account that ran the attempt, beside the names typed
    TestColumn,
    DateColumn, // from the date to the mark: the journal's own numbers
    TimeColumn,
    DurationColumn,
    QuestionsColumn,      // positions reached out of the questions posed: "3 из 4"
    RightColumn,
    PercentColumn,        // over the questions posed where the test is known; the mark follows it
    ReportPercentColumn,  // the record's own: over the positions reached, as the student's report shows
    MarkColumn,
    NoteColumn,
    FileColumn,
    JournalColumnCount
};

// The columns of the journal's exports.
QStringList journalHeader();

// One row of the journal as its exports write it, every field as text.
QStringList journalRow(const Journal &journal, int attempt, const Grades &grades);

// The attempts given by their indices, in the journal's order, as a table that
// spreadsheets open with Cyrillic intact: UTF-8 with a byte order mark, ";"
// between fields, CR LF after each line, quotes where a field needs them.
QByteArray journalCsv(const Journal &journal, QList<int> attempts, const Grades &grades);

// The same table handed to sink piece by piece, for a file written as it is made.
void writeJournalCsv(const Journal &journal, QList<int> attempts, const Grades &grades, const ByteSink &sink);

// Every attempt of the journal.
QList<int> allAttempts(const Journal &journal);

// A field quoted as spreadsheets expect it when it holds ";", a quote or a line
// break. A text that a spreadsheet would run as a formula (it starts with "=",
// "+", "-", "@", a tab or a carriage return) gets a leading "'"; a number the
// journal wrote itself stays as it is, so that it stays a number.
QString csvField(const QString &text, bool number = false);

} // namespace journal
