#pragma once

#include "Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <stdexcept>

// A failed file operation. message() is the cause as the error box names it
// ("File not found", "I/O error 28", ...); boxText() adds the full stop.
class FileError : public std::runtime_error {
public:
    enum class Cause {
        FileNotFound,
        InvalidFilename,
        AccessDenied,
        ReadBeyondEnd,
        // The folder refuses the temporary file that replacing a file needs.
        FolderNotWritable,
        // The folder (sticky: mode 1777) lets only its owner replace the file.
        OwnedByAnother,
        Other
    };

    FileError(Cause cause, int systemError, const QString &path);

    Cause cause() const { return m_cause; }
    int systemError() const { return m_systemError; }
    const QString &path() const { return m_path; }
    QString message() const;
    QString boxText() const { return message() + QLatin1Char('.'); }

    // The cause of a failed open, read or write with the system's error number.
    static FileError fromErrno(int systemError, const QString &path);

private:
    Cause m_cause;
    int m_systemError;
    QString m_path;
};

// Whether a symbolic link at the path itself is followed or refused (ELOOP).
enum class Links { Follow, Refuse };

// Replaces the record by the first 102,756 bytes of the file. The file is
// opened for reading only; on failure the record is left as it was. Anything
// but a regular file (a folder, a named pipe, a device) is refused at once.
void readTest(const QString &path, TTest &test, Links links = Links::Follow);

// The first bytes of a small file, at most most of them; a file that is no
// regular file is refused as readTest refuses it. Throws FileError.
QByteArray readSmallFile(const QString &path, qsizetype most, Links links = Links::Follow);

// Writes the whole record in place of the file at path: the bytes go to a
// temporary file beside it, reach the disk, and only then take the file's
// name. A failure at any step leaves the earlier file as it was.
void writeTest(const QString &path, const TTest &test);

// Writes one attempt's result record (1088 bytes) as a new file and returns
// its path. An earlier file is never replaced: see writeNewFile.
QString writeResults(const QString &path, const TRezult &rezult);

// Writes bytes to a file of their own and returns its path. When the name is
// taken, "_2", "_3", ... goes before the extension until a free name is found.
// A folder that can take a name neither by a hard link nor by a no-replace
// rename (an SMB share through a FUSE client) cannot say atomically whether a
// name is free; there the name gets "_<computer>-<random>" before the
// extension instead, a name no other writer produces. The file takes its name
// only once every byte is on disk, so a program killed at any moment leaves
// the whole file or nothing under that name, and no step ever removes or
// replaces a file under a final name.
QString writeNewFile(const QString &path, const QByteArray &bytes);

// Writes bytes as a new file under exactly this name, as writeNewFile does,
// and returns true; returns false, writing nothing, when the name is taken.
bool createFileAs(const QString &path, const QByteArray &bytes);

// Writes bytes in place of the file at path, as writeTest does. A symbolic
// link is followed: the file it points to is replaced and the link kept.
void replaceFile(const QString &path, const QByteArray &bytes);

// Removes the hidden temporary files (".lab-" and six letters) that writes
// left in folder when they were killed before the end: only regular files of
// the user owner, unchanged for at least olderThanSeconds, so that no write
// still running loses its file. Returns how many went; nothing is an error.
int removeStaleTemporaries(const QString &folder, uid_t owner, qint64 olderThanSeconds);

// Takes the pieces of a file being written, in order.
using ByteSink = std::function<void(QByteArrayView)>;

// Replaces the file at path as replaceFile does, with the bytes that produce
// hands to its sink piece by piece: a large export never stands in memory
// whole. An exception from produce leaves the earlier file as it was.
void replaceFileWith(const QString &path, const std::function<void(const ByteSink &)> &produce);

// The steps of writing a file that a test can stop or look at a writer at;
// Named is the moment the final name holds the file (the temporary name may
// still hold it too); Removing is the clean-up of a temporary file that did
// not get its name.
enum class WriteStep { Created, Written, Naming, Named, Removing };

namespace RecordFileTesting {
// Behaves as on a folder where neither a hard link nor a no-replace rename works.
void setAtomicNaming(bool available);
// Called as a write reaches each step.
void setStepHook(void (*hook)(WriteStep));
} // namespace RecordFileTesting
