#pragma once

class JournalModel;
class QTableView;

// Gives every column of the journal the width of its widest text, its header
// included, so that no text is cut. A hundred thousand rows are not measured
// one by one: names by their letters, the other columns by their few texts.
void fitJournalColumns(QTableView *view, const JournalModel &model);
