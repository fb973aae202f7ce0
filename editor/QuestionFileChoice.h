#pragma once

#include "FileDialog.h"
#include "QuestionFiles.h"

// The file-type entries of the editor's Load and Save dialogs: the test file
// first and chosen by default, then the two question formats.
QList<FileDialog::Filter> testDialogFilters();

// The format of a file chosen there: the extension's when it is .tst or
// .gift, else the entry's.
QuestionFormat formatOfChoice(const FileDialog::Choice &choice);
