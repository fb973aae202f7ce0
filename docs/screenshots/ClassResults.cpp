/*
 * Makes up the demo data that the journal's pictures show. One half writes finished result
 * records, drawing questions and answers from a single seeded generator and weighing each answer
 * by the student's skill against the question's difficulty. The other half writes checkpoints of
 * attempts still running, with no randomness: their fields come from a small table, the test and
 * the moment passed in. Both take the keys and question counts from the test they are given, and
 * write below the program folder.
 */
#include "ClassResults.h"

#include "Checkpoint.h"
#include "DateTimeValue.h"
#include "FileNames.h"
#include "RecordFile.h"
#include "Report.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Student {
    const char16_t *fam;
    const char16_t *name;
    const char16_t *otch;
    double skill; // the chance of knowing an ordinary question
};

// Row order matters: a row's index shifts its finish time and duration, and the rows draw from one
// generator in turn, so a row inserted or moved changes the answers of those after it.
const Student Class[] = {
    {u"Алексеева", u"Анна", u"Игоревна", 0.95},       {u"Борисов", u"Дмитрий", u"Олегович", 0.55},
    {u"Васильева", u"Екатерина", u"Андреевна", 0.85}, {u"Григорьев", u"Максим", u"Павлович", 0.35},
    {u"Денисова", u"Ольга", u"Викторовна", 0.75},     {u"Егоров", u"Илья", u"Сергеевич", 0.65},
    {u"Жукова", u"Полина", u"Александровна", 0.9},    {u"Зайцев", u"Артём", u"Николаевич", 0.45},
    {u"Исаева", u"Вера", u"Михайловна", 0.8},         {u"Козлов", u"Никита", u"Алексеевич", 0.6},
    {u"Лебедева", u"София", u"Дмитриевна", 0.7},      {u"Морозов", u"Кирилл", u"Иванович", 0.5},
    {u"Новикова", u"Дарья", u"Романовна", 0.88},      {u"Орлов", u"Тимофей", u"Андреевич", 0.4},
    {u"Павлова", u"Алиса", u"Евгеньевна", 0.78},      {u"Романов", u"Глеб", u"Витальевич", 0.58},
    {u"Семёнова", u"Ксения", u"Олеговна", 0.68},      {u"Тихонов", u"Егор", u"Денисович", 0.3},
    {u"Ульянова", u"Варвара", u"Ильинична", 0.92},    {u"Фёдоров", u"Лев", u"Максимович", 0.62},
    {u"Хохлова", u"Ева", u"Станиславовна", 0.72},     {u"Цветков", u"Марк", u"Юрьевич", 0.48},
    {u"Чернова", u"Милана", u"Артёмовна", 0.82},      {u"Шубин", u"Арсений", u"Павлович", 0.52},
};

// The question the strong students misread: its wording leads them astray.
constexpr int MisleadingQuestion = 4;

// How hard each question of the demo test is, 0..1.
const double Difficulty[] = {0.35, 0.45, 0.5, 0.6, 0.3, 0.55, 0.65, 0.5, 0.7, 0.6, 0.75, 0.45, 0.55, 0.8};

// The chance that a student of this skill answers a question of this
// difficulty: the stronger the student, the likelier.
double chanceOfRight(double skill, double difficulty)
{
    // A logistic curve: equal skill and difficulty give 0.5. Skill 0.95 against difficulty 0.35
    // gives about 0.99, skill 0.3 against 0.8 about 0.02.
    return 1.0 / (1.0 + std::exp(-8.0 * (skill - difficulty)));
}

} // namespace

void writeClassResults(const QString &programDir, const TTest &test)
{
    // The last row finishes shortly before 10:05, which keeps the whole class ahead of
    // sceneMoment() at 10:06. More rows or a wider spacing could break that.
    const QDateTime start(QDate(2026, 3, 5), QTime(9, 40));
    std::mt19937 random(2026); // the same class on every run
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    int index = 0;
    for (const Student &s : Class) {
        // Shuffling 1..VsegoVopros and keeping the first Kol gives distinct questions. Kol must
        // not exceed VsegoVopros, or resize would pad the order with question 0.
        std::vector<int> order(test.VsegoVopros);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), random);
        order.resize(test.Kol);

        TRezult r = zeroRecord<TRezult>();
        r.Fam.assign(QString::fromUtf16(s.fam));
        r.Name.assign(QString::fromUtf16(s.name));
        r.Otch.assign(QString::fromUtf16(s.otch));
        r.DanoOtvetov = test.Kol;
        for (int p = 1; p <= test.Kol; ++p) {
            const int q = order[std::size_t(p - 1)];
            const int key = test.vopros(q).PravOtvet;
            // On the misleading question skill counts backwards: 0.95 leaves a chance of 0.05,
            // while 0.3 gets 0.7. Elsewhere the difficulty table repeats after 14 questions.
            const double knows = q == MisleadingQuestion ? 1.0 - s.skill
                                                          : chanceOfRight(s.skill, Difficulty[(q - 1) % 14]);
            // Both formulas for a wrong answer stay within 1..4 and miss the key: with key 3,
            // offsets 0, 1 and 2 give 4, 1 and 2. An ordinary question uses up its second draw
            // even when the answer is right.
            const bool right = chance(random) < knows;
            // A wrong answer is any other variant; on the misleading question
            // it is the one its wording suggests.
            const int wrong = q == MisleadingQuestion ? key % 4 + 1 : (key + int(chance(random) * 3)) % 4 + 1;
            r.otvet(p).NomerVoprosa = q;
            r.otvet(p).Otvet = right ? key : wrong;
            r.otvet(p).Verno = right ? 1 : 0;
        }
        // Computed from the record itself, so the marks must be in first.
        r.Procent = Report::procent(r);
        // Rows are 47 seconds apart, plus a part that shrinks with skill: about 150 seconds at
        // 0.95, 540 at 0.3. The same moment goes into the record and the file name.
        const QDateTime finished = start.addSecs(index * 47 + int(600 * (1.2 - s.skill)));
        r.DataTest = toDateTimeValue(finished);
        // Index 5 gives 11 minutes 5 seconds; the minutes run from 6 to 12.
        r.Vremya = durationValue(0, 6 + index % 7, (index * 13) % 60);
        writeResults(resultsFilePath(programDir, r.Fam.text(), finished.time()), r);
        ++index;
    }
}

namespace {

struct AtWork {
    const char16_t *fam;
    const char16_t *name;
    const char16_t *otch;
    const char *computer;
    int answered;     // positions reached
    int clockSeconds; // on the attempt's clock at the last write
    int savedAgo;     // seconds before now
};

// The answered count must not exceed the test's Kol, since it is used as the current position and
// as the number of answers filled in.
const AtWork Group[] = {
    {u"Щукин", u"Роман", u"Андреевич", "pc07", 8, 10 * 60 + 35, 9},
    {u"Яковлева", u"Таисия", u"Романовна", "pc03", 6, 9 * 60 + 12, 20},
    {u"Юдин", u"Платон", u"Ильич", "pc11", 4, 4 * 60 + 3, 6 * 60 + 30},
};

} // namespace

void writeClassAtWork(const QString &programDir, const TTest &test, const QDateTime &now)
{
    const QByteArray digest = checkpoint::testDigest(test);
    int index = 0;
    for (const AtWork &s : Group) {
        TCheckpoint cp{};
        cp.Serial = quint64(s.answered) * 3;
        // The first byte, 0, 16 or 32, already tells the three attempts apart.
        for (int i = 0; i < AttemptIdSize; ++i) // fixed, as everything in the pictures
            cp.AttemptId[i] = std::uint8_t(index * 16 + i);
        cp.Fam.assign(QString::fromUtf16(s.fam));
        cp.Name.assign(QString::fromUtf16(s.name));
        cp.Otch.assign(QString::fromUtf16(s.otch));
        cp.TestFile.assign(QStringLiteral("Demo.tst"));
        cp.NameTest = test.NameTest;
        cp.Computer.assign(QString::fromLatin1(s.computer));
        std::copy_n(digest.constData(), CheckpointDigestSize, reinterpret_cast<char *>(cp.TestDigest));
        cp.Kol = test.Kol;
        cp.KolMin = test.KolMin;
        cp.Tek = s.answered;
        cp.DanoOtvetov = s.answered;
        cp.Selected = 1;
        // Consecutive questions from a start shifted by 5 per student, wrapping at the end: with
        // 14 questions the third student gets 11, 12, 13, 14, 1 and so on. No question repeats
        // while Kol is at most VsegoVopros.
        for (int p = 0; p < test.Kol; ++p)
            cp.Poryadok[p] = (p + index * 5) % test.VsegoVopros + 1;
        // Every position reached holds the right answer; later ones keep the zeros from the
        // initialisation.
        for (int p = 0; p < s.answered; ++p) {
            cp.Otvety[p].NomerVoprosa = cp.Poryadok[p];
            cp.Otvety[p].Otvet = test.vopros(cp.Poryadok[p]).PravOtvet;
            cp.Otvety[p].Verno = 1;
        }
        cp.ClockSeconds = s.clockSeconds;
        // All times derive from the last save, so they agree with the clock. With now at 10:06,
        // the third student saved at 9:59:30 and, with 4:03 on the clock, started at 9:55:27.
        const QDateTime saved = now.addSecs(-s.savedAgo);
        cp.Started = toDateTimeValue(saved.addSecs(-s.clockSeconds));
        cp.Saved = toDateTimeValue(saved);
        cp.SavedUtcMs = saved.toMSecsSinceEpoch();
        // The name is made from the checkpoint, so its fields are filled in before this.
        const QString path = QDir(programDir).filePath(
            QStringLiteral("Rezult/") + checkpoint::fileName(cp));
        writeNewFile(path, checkpoint::encode(cp));
        // The file's own time too, as the file server keeps it.
        QFile file(path);
        // Done after the write, which would itself renew the modification time. This mode neither
        // truncates the file nor creates a missing one.
        if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            file.setFileTime(saved, QFileDevice::FileModificationTime);
        ++index;
    }
}
