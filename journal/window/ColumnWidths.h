#pragma once

class JournalModel;
class QTableView;

// Gives every column of the journal the width of its widest text, its header
// included, so that no text is cut. A hundred thousand rows are not measured
// one by one: only the longest texts of a column are.
void fitJournalColumns(QTableView *view, const JournalModel &model);
