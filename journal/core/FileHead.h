#pragma once

#include <QByteArray>
#include <QString>

namespace journal {

// What the journal needs of one file: its length and, for a results file,
// its whole record, else its first 102,756 bytes (a test's).
struct FileHead {
    qint64 size = 0;
    QByteArray bytes;
    QString error; // why the file could not be read, in words; empty when it was
};

// Opens the file for reading only, never waits on a pipe or device, and
// closes it again. The head's buffer is used again from file to file, so
// reading many files allocates next to nothing.
void readFileHead(const QString &path, FileHead &head);

// The same for a file named within an open folder: the system need not walk
// the whole path again for every file of a folder.
void readFileHeadAt(int folder, const char *name, FileHead &head);

// The first `most` bytes and one more of a file named within an open folder,
// so that a longer file is told by its length; `size` is what was read.
void readSmallFileAt(int folder, const char *name, qsizetype most, FileHead &head);

} // namespace journal
