#pragma once

#include "Records.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>

#include <cstdint>

namespace journal {

// The answer at one position: the question's slot number, the variant chosen
// and whether the runner counted it right.
struct Answer {
    std::uint8_t question;
    std::uint8_t variant;
    bool right;
};

// One attempt as the journal shows it, taken from a sound result record.
struct Attempt {
    QString fam;
    QString name;
    QString otch;
    double dataTest = 0;
    double vremya = 0;
    double storedProcent = 0;   // as the file holds it
    double percent = 0;         // 100 × right / answers, recomputed
    QDate date;                 // of DataTest, local as stored
    QTime time;
    int right = 0;
    QList<Answer> answers;      // positions 1..DanoOtvetov
    QByteArray recordKey;       // names the record across runs, for a pick among several
                                // tests: a hash of its 1088 bytes in hex (set where several fit)
    // The first file that held the record, as its folder and its name: both
    // texts are shared with the folder's listing and with the other attempts
    // of the folder, so a hundred thousand paths take no memory of their own.
    QString folder;
    QString fileName;
    std::size_t recordHash = 0; // of its 1088 bytes, to find the same record in two files

    std::size_t reportKey = 0;  // of its names and answers, to find its text report by
    QString account;            // the login account that ran it, from its text report; empty when unknown
    QString interruption;       // from its text report: "прервана … в …" when it was continued after a break

    QList<int> fits;            // the catalog's tests whose answer key fits
    int chosen = -1;            // the teacher's pick among several fits
    bool recovered = false;     // read from the hidden temporary file of an unfinished write
    bool accountShared = false; // its account ran attempts under other students' names too
    bool namesShared = false;   // its names ran attempts under another account too
    bool beyondRules = false;   // its account began more attempts at its test than the test's rules allow

    QString file() const { return folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName; }
    void setFile(const QString &path);

    // The test the attempt is counted for: the only one that fits, or the
    // teacher's pick; -1 for none.
    int test() const { return fits.size() == 1 ? fits.constFirst() : chosen; }
    bool isAmbiguous() const { return fits.size() > 1; }

    // The file's percentage differs from the one its answers give: the file
    // was changed by hand.
    bool procentMismatch() const;
};

} // namespace journal

// Every member moves by its bytes alone, so a growing list of attempts is
// enlarged in place by the allocator (a big block is remapped, not copied):
// the journal's hundred thousand attempts never stand in memory twice.
Q_DECLARE_TYPEINFO(journal::Attempt, Q_RELOCATABLE_TYPE);

namespace journal {

// The names read so far, so that the same name read from many records is
// held once: a school's thousands of results share a few hundred first names
// and patronymics. One per reading thread.
class NameTexts {
public:
    QString text(const ShortStr<30> &field);
    QString text(QByteArrayView bytes); // Windows-1251: a login account too

private:
    QHash<QByteArray, QString> m_texts;
};

// An attempt of a record whose bytes were found sound, read from the file
// `fileName` of `folder`.
Attempt attemptFromRecord(const TRezult &record, const QByteArray &recordKey, const QString &folder,
                          const QString &fileName, NameTexts *names = nullptr);
// The same from a file's whole path.
Attempt attemptFromRecord(const TRezult &record, const QByteArray &recordKey, const QString &file);

// The key of a record's bytes, as Attempt::recordKey holds it.
QByteArray recordKeyOf(const QByteArray &bytes);

} // namespace journal
