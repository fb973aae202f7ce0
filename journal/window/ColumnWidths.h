#pragma once

#include <QList>

class JournalModel;
class QTableView;

// The width each column of the journal wants: its widest text, its header
// included. A hundred thousand rows are not measured one by one: names by
// their letters, the other columns by their few texts.
QList<int> wantedJournalWidths(const QTableView *view, const JournalModel &model);

// Gives the columns the widths they want where the view has room for them.
// Where it has not (names and a test as long as a record holds), the
// columns of names, the test and the note give way, the widest first, down
// to their header and a few letters; their texts are then cut with "…", and
// the line under the table holds the chosen row whole. The numbers, the
// dates and the times always keep their width.
void fitJournalColumns(QTableView *view, const QList<int> &wanted);
