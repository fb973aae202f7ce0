/*
 * Runs a conversion between question files from the command line. The raw arguments are first
 * searched for the switch; the run then parses them, settles both formats, reads the input into a
 * question set and writes a copy of that set in the output format. Messages go to the given
 * stream, and the result tells whether all, some or none of the questions went across. Writing
 * starts only after the arguments, the two paths and the input have passed their checks.
 */
#include "ConvertCommand.h"

#include "Cp1251.h"
#include "FileIdentity.h"
#include "QuestionFiles.h"
#include "RecordFile.h"
#include "RecordFit.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstring>
#include <optional>

namespace ConvertCommand {
namespace {

const QString Usage = QStringLiteral(
    "Использование: Kelmis --convert ВХОД ВЫХОД [--format gift] [--minutes N]\n"
    "  Форматы по расширению: .tst — файл теста, .gift — GIFT, .txt — Aiken\n"
    "  (или GIFT с --format gift). Для файла теста нужно --minutes N, от 0 до 255.");

constexpr int MaxMinutes = 255; // KolMin is one byte

// Minutes stay empty until the option is given, since 0 is itself a legal time; the run asks for
// them only when the output is a test.
struct Arguments {
    QString in;
    QString out;
    QuestionFormat txt = QuestionFormat::Aiken; // what a .txt file holds
    std::optional<int> minutes;
};

// The arguments, or the reason they are refused.
std::optional<Arguments> parse(const QStringList &arguments, QString &error)
{
    Arguments a;
    QStringList files;
    bool convertSeen = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Takes both "--minutes=40" and "--minutes 40". The second form moves i on, so that the
        // loop does not then count 40 as a file name. The next argument is taken even if it begins
        // with dashes, and "--minutes=" gives an empty value; the checks on the value refuse both.
        auto value = [&](const QString &option) -> std::optional<QString> {
            if (arg.startsWith(option + QLatin1Char('=')))
                return arg.mid(option.size() + 1);
            if (i + 1 < arguments.size())
                return arguments.at(++i);
            error = QStringLiteral("После %1 не хватает значения.").arg(option);
            return std::nullopt;
        };
        // A second --convert falls through to the unknown parameters and is refused.
        if (arg == QLatin1String("--convert") && !convertSeen) {
            convertSeen = true;
        } else if (arg == QLatin1String("--format") || arg.startsWith(QLatin1String("--format="))) {
            const std::optional<QString> v = value(QStringLiteral("--format"));
            if (!v)
                return std::nullopt;
            if (v->compare(QLatin1String("gift"), Qt::CaseInsensitive) == 0) {
                a.txt = QuestionFormat::Gift;
            } else if (v->compare(QLatin1String("aiken"), Qt::CaseInsensitive) == 0) {
                a.txt = QuestionFormat::Aiken;
            } else {
                error = QStringLiteral("Неизвестный формат «%1»: можно gift или aiken.").arg(*v);
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--minutes") || arg.startsWith(QLatin1String("--minutes="))) {
            const std::optional<QString> v = value(QStringLiteral("--minutes"));
            if (!v)
                return std::nullopt;
            bool ok = false;
            const int minutes = v->toInt(&ok, 10);
            if (!ok || minutes < 0 || minutes > MaxMinutes) {
                error = QStringLiteral("Время на тест «%1» должно быть целым числом минут от 0 до "
                                       "255.")
                            .arg(*v);
                return std::nullopt;
            }
            a.minutes = minutes;
        } else if (arg.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("Неизвестный параметр «%1».").arg(arg);
            return std::nullopt;
        } else {
            // Whatever does not begin with two dashes is a file name, and the order matters: input
            // first, output second.
            files.append(arg);
        }
    }
    if (files.size() != 2) {
        error = QStringLiteral("Нужно назвать два файла: что преобразовать и куда записать.");
        return std::nullopt;
    }
    a.in = files.at(0);
    a.out = files.at(1);
    return a;
}

// Only .txt depends on the --format option, and one setting serves both sides: from .txt to .txt,
// input and output have the same format. The error is set only when no format is found.
std::optional<QuestionFormat> formatOf(const QString &path, const Arguments &a, QString &error)
{
    if (const std::optional<QuestionFormat> f = formatOfName(path))
        return f;
    if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        return a.txt;
    error = QStringLiteral("По имени «%1» не понять формат: нужно расширение .tst, .gift или .txt.")
                .arg(QFileInfo(path).fileName());
    return std::nullopt;
}

// The name as the record's 30 characters of Windows-1251 can hold it, with
// a note for each change.
QString nameForTest(const QString &name, QuestionSet &set)
{
    QString fitting = name;
    if (const QString missing = Cp1251::unrepresentable(name); !missing.isEmpty()) {
        // Goes by whole code points, as a character such as an emoji takes two UTF-16 units and
        // must go as one. Removal comes before the length check so that lost characters use up no
        // room: 29 letters and two emoji are 33 units, but 29 after this loop, and nothing is cut.
        for (char32_t cp : missing.toUcs4())
            fitting.remove(QString::fromUcs4(&cp, 1));
        set.note(0, QStringLiteral("Из названия теста убраны знаки, которых нет в кодировке "
                                   "Windows-1251: %1.")
                        .arg(Cp1251::describe(missing)));
    }
    constexpr int NameCapacity = decltype(TTest::NameTest)::Capacity;
    if (fitting.size() > NameCapacity) {
        fitting.truncate(NameCapacity);
        set.note(0, QStringLiteral("Название теста сокращено до %1 знаков: «%2».")
                        .arg(NameCapacity)
                        .arg(fitting));
    }
    return fitting;
}

QString shownName(const QString &path)
{
    return QFileInfo(path).fileName();
}

void print(QTextStream &err, const QString &prefix, const QuestionSet &set)
{
    set.forEachNoteText([&](const QString &line) { err << prefix << ": " << line << '\n'; });
}

} // namespace

// Works on the plain argv, so it needs no Qt objects. Only the exact word counts, and the
// program's own name is skipped.
bool requested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--convert") == 0)
            return true;
    }
    return false;
}

int run(const QStringList &arguments, QTextStream &err)
{
    QString error;
    const std::optional<Arguments> a = parse(arguments, error);
    std::optional<QuestionFormat> inFormat;
    std::optional<QuestionFormat> outFormat;
    if (a) {
        inFormat = formatOf(a->in, *a, error);
        if (inFormat)
            outFormat = formatOf(a->out, *a, error);
        // An empty format compares unequal to Test, so a format that was not recognised keeps its
        // own message.
        if (outFormat == QuestionFormat::Test && !a->minutes)
            error = QStringLiteral("Для файла теста укажите время на тест: --minutes N (от 0 до "
                                   "255).");
    }
    // Every refusal above fills the error, so this one check covers them all. Past it the
    // arguments and both formats hold values and are dereferenced without further tests; a new
    // refusal must set the error too.
    if (!error.isEmpty()) {
        err << error << '\n' << Usage << '\n';
        return Failed;
    }
    // Written over its input, a file would keep only what went across: the
    // questions left out would be gone from what may be the only copy.
    if (sameFile(a->in, a->out)) {
        err << QStringLiteral("«%1» и «%2» — один и тот же файл: результат записывается в другой "
                              "файл, иначе вопросы, которые не переносятся, пропали бы. Файл не "
                              "изменён.")
                   .arg(a->in, a->out)
            << '\n';
        return Failed;
    }

    QuestionSet set;
    try {
        if (*inFormat == QuestionFormat::Test) {
            TTest test = zeroRecord<TTest>();
            readTest(a->in, test);
            set = questionsOfTest(test, test.VsegoVopros);
        } else {
            set = readQuestionFile(a->in, *inFormat);
        }
    } catch (const FileError &e) {
        err << QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(a->in, TextFile::causeText(e))
            << '\n';
        return Failed;
    }
    // Printed before anything is written, so the notes on reading appear even when the run fails
    // later.
    print(err, shownName(a->in), set);
    // Counted before writing, which may drop more: with 10 questions read and 2 left out the total
    // is 12, and if the writer drops one, the last line says 9 of 12.
    const int total = int(set.questions.size()) + set.leftOutCount();
    if (set.questions.isEmpty()) {
        err << QStringLiteral("В файле «%1» нет ни одного вопроса, который можно перенести; файл "
                              "«%2» не записан.")
                   .arg(shownName(a->in), shownName(a->out))
            << '\n';
        return Failed;
    }

    QuestionSet written = set;
    // The reading notes are already printed; from here the copy gathers only those made while
    // writing.
    written.notes.clear();
    try {
        if (*outFormat == QuestionFormat::Test) {
            TTest test = zeroRecord<TTest>();
            test.NameTest.assign(nameForTest(written.name, written));
            putIntoTest(test, written.questions);
            test.Kol = test.VsegoVopros;
            // The cast loses nothing: parsing refused values over 255, and a test output without
            // minutes was refused before reading.
            test.KolMin = static_cast<std::uint8_t>(*a->minutes);
            writeTest(a->out, test);
        } else if (!writeQuestionFile(a->out, *outFormat, written)) {
            // The notes gathered while writing come first, as they may say why no question could
            // be kept.
            print(err, shownName(a->in), written);
            err << QStringLiteral("Ни один вопрос из файла «%1» нельзя записать в формате %2; файл "
                                  "«%3» не записан.")
                       .arg(shownName(a->in), formatName(*outFormat), shownName(a->out))
                << '\n';
            return Failed;
        }
    } catch (const FileError &e) {
        err << QStringLiteral("Не удалось записать файл «%1»: %2.").arg(a->out, TextFile::causeText(e))
            << '\n';
        return Failed;
    }
    print(err, shownName(a->in), written);
    const int across = int(written.questions.size());
    err << QStringLiteral("Перенесено вопросов: %1 из %2.").arg(across).arg(total);
    if (const int descriptions = set.descriptionCount(); descriptions > 0)
        err << QStringLiteral(" Описаний без вопроса не перенесено: %1.").arg(descriptions);
    err << '\n';
    return across < total ? SomeLeftOut : AllAcross;
}

} // namespace ConvertCommand
