#pragma once

#include "Grades.h"
#include "Journal.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace journal {

// An Excel workbook of the attempts given by their indices: a sheet
// "Попытки" in the journal's order, with real numbers and dates, and one
// sheet of question analysis for each test that has attempts among them.
// Every sheet has a bold frozen header and an autofilter. On failure returns
// nothing and sets why, in words.
QByteArray journalXlsx(const Journal &journal, QList<int> attempts, const Grades &grades, QString *why);

// A sheet name Excel accepts, unique among those taken (which it joins).
QString sheetName(const QString &wanted, QStringList &taken);

} // namespace journal
