#pragma once

#include "Records.h"

#include <QString>

#include <memory>

class QSaveFile;

#include <stdexcept>

// A failed file operation. message() is the cause as the error box names it
// ("File not found", "I/O error 28", ...); boxText() adds the full stop.
class FileError : public std::runtime_error {
public:
    enum class Cause { FileNotFound, InvalidFilename, AccessDenied, ReadBeyondEnd, Other };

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

// Replaces the record by the first 102,756 bytes of the file. The file is
// opened for reading only; on failure the record is left as it was.
void readTest(const QString &path, TTest &test);

// Writes the whole record atomically; a failed write leaves any earlier file intact.
void writeTest(const QString &path, const TTest &test);

// Writes one attempt's result record (1088 bytes) atomically.
void writeResults(const QString &path, const TRezult &rezult);

// A file written through a temporary one and put in place by commit(), so an
// interrupted write never destroys the file that was there. Without commit()
// nothing is put in place. Every failure is thrown as a FileError.
class AtomicWriter {
public:
    explicit AtomicWriter(const QString &path);
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter &) = delete;
    AtomicWriter &operator=(const AtomicWriter &) = delete;

    void write(const QByteArray &bytes);
    void commit();
    bool committed() const { return m_committed; }

private:
    [[noreturn]] void fail();

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    bool m_committed = false;
};
