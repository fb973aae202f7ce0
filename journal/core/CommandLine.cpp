/*
 * Reads the arguments in one pass from left to right into Options and stops at the first mistake.
 * A result holds either the options or an error text, so the caller can tell failure by the empty
 * options. Folder existence is not looked at here.
 */
#include "CommandLine.h"

namespace journal {
namespace {

// "--csv OUT" and "--csv=OUT" alike; false when the value is missing.
bool takeValue(const QStringList &args, int &i, const QString &option, QString *value)
{
    // The value may sit in the same argument or in the next one. In the second case i is moved
    // onto it, so that the caller's loop does not read the value again as a folder.
    const QString &arg = args.at(i);
    if (arg.startsWith(option + QLatin1Char('='))) {
        *value = arg.mid(option.size() + 1);
        return !value->isEmpty();
    }
    if (i + 1 >= args.size())
        return false;
    *value = args.at(++i);
    return !value->isEmpty();
}

bool isOption(const QString &arg, const QString &option)
{
    // The equals sign is part of the test, so that a longer word such as "--csvfile" is reported
    // as unknown and not taken for "--csv".
    return arg == option || arg.startsWith(option + QLatin1Char('='));
}

} // namespace

QString usageText()
{
    return QStringLiteral(
        "Использование: Itogi [--csv ФАЙЛ] [--xlsx ФАЙЛ] [--tests ПАПКА]... [--grades 85,70,50] [ПАПКА]...\n"
        "Без окна читает результаты тестирования из папок ПАПКА (по умолчанию Rezult рядом\n"
        "с программой) и тесты из папок --tests (по умолчанию Tests), записывает журнал\n"
        "в CSV, в Excel или в оба файла; нужен хотя бы один из них.\n"
        "  --csv ФАЙЛ        журнал в CSV (UTF-8, поля через «;»)\n"
        "  --xlsx ФАЙЛ       журнал и анализ вопросов в книгу Excel\n"
        "  --tests ПАПКА     папка с файлами тестов; можно указать несколько раз\n"
        "  --grades 5,4,3    проценты, с которых ставятся оценки 5, 4 и 3\n"
        "                    (по умолчанию заданные в окне программы, иначе 85,70,50)\n"
        "  --help            эта справка\n"
        "Выбор теста для неоднозначных попыток берётся из сделанного в окне программы.\n"
        "Коды выхода: 0 — журнал записан, 1 — файл не записан, 2 — ошибка в аргументах.\n");
}

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    Options options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        QString value;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Reading goes on after this, so a mistake in a later argument is still reported in
            // place of the help.
            options.help = true;
        } else if (isOption(arg, QStringLiteral("--csv")) || isOption(arg, QStringLiteral("--xlsx"))) {
            const bool csv = isOption(arg, QStringLiteral("--csv"));
            const QString name = csv ? QStringLiteral("--csv") : QStringLiteral("--xlsx");
            QString &target = csv ? options.csv : options.xlsx;
            if (!takeValue(arguments, i, name, &value))
                return {std::nullopt, QStringLiteral("после %1 нужно имя файла").arg(name)};
            // An empty target means "not given yet", which works because takeValue refuses empty
            // values.
            if (!target.isEmpty())
                return {std::nullopt, QStringLiteral("%1 указан дважды").arg(name)};
            target = value;
        } else if (isOption(arg, QStringLiteral("--tests"))) {
            if (!takeValue(arguments, i, QStringLiteral("--tests"), &value))
                return {std::nullopt, QStringLiteral("после --tests нужна папка")};
            // Unlike the output files, this option may be repeated, and the folders keep the order
            // they were given in.
            options.testFolders.append(value);
        } else if (isOption(arg, QStringLiteral("--grades"))) {
            if (!takeValue(arguments, i, QStringLiteral("--grades"), &value))
                return {std::nullopt, QStringLiteral("после --grades нужны три порога, например 85,70,50")};
            options.grades = parseGrades(value);
            if (!options.grades) {
                return {std::nullopt, QStringLiteral("пороги оценок «%1» не годятся: нужны три числа от 100 "
                                                     "до 0 по убыванию, например 85,70,50")
                                          .arg(value)};
            }
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return {std::nullopt, QStringLiteral("неизвестный параметр %1").arg(arg)};
        } else {
            // A lone "-" ends up here too, since the branch above asks for more than one
            // character.
            options.resultFolders.append(arg);
        }
    }
    // Checked after the loop, as the outputs may stand anywhere among the arguments; a request for
    // help needs none.
    if (!options.help && options.csv.isEmpty() && options.xlsx.isEmpty())
        return {std::nullopt, QStringLiteral("не указан ни --csv ФАЙЛ, ни --xlsx ФАЙЛ")};
    return {options, QString()};
}

} // namespace journal
