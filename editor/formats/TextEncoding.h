#pragma once

#include "RecordFile.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// What encoding a question file is in, decided from all of its bytes, and the
// characters in it that nobody types.
namespace TextEncoding {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1251, Koi8R };

struct Decoded {
    QString text; // the byte order mark taken off
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
};

// A file whose bytes are no text in any encoding a question file is written
// in; the reason says why, for the teacher.
class NotText : public FileError {
public:
    NotText(const QString &path, const QString &reason)
        : FileError(Cause::Other, 0, path), m_reason(reason)
    {
    }
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// In this order: a byte order mark; UTF-16 without one, by the zero bytes
// that every ASCII character of it has on the same side, when its characters
// are nearly all Latin, Cyrillic and punctuation; UTF-8, when every
// byte sequence is one; then Windows-1251 or KOI8-R, whichever makes the more
// common Russian letters. Throws NotText for a UTF-8 file with bytes UTF-8
// never has (decoding it as Windows-1251 turns every Russian letter into two),
// and for bytes whose letters fit neither single-byte encoding.
Decoded decode(QByteArrayView bytes, const QString &path);

// The name a teacher knows the encoding by: "Windows-1251".
QString name(Encoding encoding);

// A control character that somebody's program left in a text, on the line it
// stood on (lines counted as TextFile::forEachLine counts them).
struct Dropped {
    int line = 0;
    QString characters; // each once, in the order they came
};

// Takes the control characters (tab and line ends excepted) out of text, and
// tells which lines held them. Throws NotText when so many of them stand in
// it (sixteen or more, and one in a hundred
// characters or more) that the file is no text at all.
QList<Dropped> dropControls(QString &text, const QString &path);

} // namespace TextEncoding
