#pragma once

#include "FileDialog.h"
#include "QuestionFiles.h"

// The file-type entries of the editor's Load and Save dialogs: the test file
// first and chosen by default, then the two question formats. Choosing an
// entry moves the dialog to where such files belong: tests to Tests, question
// files to questionFilesDir().
QList<FileDialog::Filter> testDialogFilters();

// The format of a file chosen there: the extension's when it is .tst or
// .gift, else the entry's.
QuestionFormat formatOfChoice(const FileDialog::Choice &choice);

// Where the dialogs offer GIFT and Aiken files: the teacher's home folder.
// Never Tests: the testing program offers students whatever lies there.
QString questionFilesDir();

// Whether a file written at path would land in Tests or a folder beneath it,
// symbolic links on the way followed.
bool liesInTests(const QString &path);
