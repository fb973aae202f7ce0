#pragma once

#include "Attempt.h"
#include "TestCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace journal {

// The folders the journal reads.
struct Sources {
    QStringList resultFolders; // read with their subfolders for results files
    QStringList testFolders;   // read with their subfolders for .tst test files
};

struct SkippedFile {
    QString path;
    QString reason;

    bool operator==(const SkippedFile &) const = default;
};

// Everything one reading of the folders found.
struct Journal {
    TestCatalog catalog;
    QList<Attempt> attempts;          // by DataTest, then surname, name, patronymic, file
    QList<SkippedFile> skipped;       // files of the results folders that are not results
    QList<SkippedFile> unusableTests; // test files of the test folders that cannot serve
    QStringList missingFolders;       // folders that are not there (a stick taken out)
    QList<SkippedFile> unreadableFolders; // folders that are there but cannot be read, and why
    int filesLooked = 0;              // files of the results folders, each counted once
    int duplicates = 0;               // files whose record an earlier file already held
    int withAccount = 0;              // attempts whose text report names the login account
};

} // namespace journal
