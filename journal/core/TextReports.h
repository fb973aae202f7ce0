#pragma once

#include "Attempt.h"
#include "Records.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The runner's text report of an attempt names the login account that ran
// it; the result record does not. The journal finds each record's report by
// what both hold: the three names, every answer with its question and its
// status, the percentage, and the moment the attempt ended.
namespace journal {

// What the journal takes from one text report.
struct TextReport {
    std::size_t key = 0; // of the names and the answers, as reportKeyOf gives it for the record
    qint64 second = -1;  // the date line's moment (secondOf), -1 when it gives none
    QString account;     // empty when the report has no account line (an older runner)
    // When the attempt was interrupted and continued: "прервана 05.03.2024 в
    // 13:01:00 (перерывов: 2)", as its report says; empty when it was not.
    QString interruption;
};

// The key of a record, the same as the key of its text report.
std::size_t reportKeyOf(const TRezult &record);

// A local date and time in whole seconds, on one scale for records and reports.
qint64 secondOf(const QDate &date, const QTime &time);

// The report in the bytes of a text report file (Windows-1251, CR LF);
// nothing when they are no report of the runner. `accounts` holds each
// account's text once across many reports.
std::optional<TextReport> readTextReport(QByteArrayView bytes, NameTexts *accounts = nullptr);

// Gives each attempt the account and the interruption of its report, and clears them where none is
// found; tells how many attempts have one. A report is written right after its record, or much later when an
// ended attempt is settled at the next registration: of the attempts with the
// report's key, it goes to the latest that ended before it was written (a few
// minutes after, when nothing did: another computer's clock). Copies of one
// report count once.
int attachAccounts(QList<Attempt> &attempts, QList<TextReport> reports);

} // namespace journal
