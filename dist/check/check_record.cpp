// Checks a results file the package check's driver wrote, against the test
// taken (read as root: the driver never sees the key): a sound result record
// as Itogi judges it, every position of the test answered, each answer the
// variant the driver chose there, each mark and the percentage as the test's
// key gives them, and the names typed.
//
//   lab_check_record <results file> <test file> <surname> <name> <patronymic>
//
// Prints the score and exits 0, or prints the first difference and exits 1.

#include "DriverChoice.h"
#include "RecordFile.h"
#include "ResultRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() != 6) {
        out << "usage: lab_check_record <results file> <test file> <surname> <name> <patronymic>\n";
        return 2;
    }
    const auto fail = [&](const QString &why) {
        out << args.at(1) << ": " << why << '\n';
        return 1;
    };

    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (const QString problem = journal::resultProblem(bytes, file.size()); !problem.isEmpty())
        return fail(problem);
    const TRezult r = journal::resultFromBytes(bytes);
    TTest test = zeroRecord<TTest>();
    try {
        readTest(args.at(2), test);
    } catch (const FileError &e) {
        return fail(args.at(2) + QStringLiteral(": ") + e.message());
    }

    if (r.Fam.text() != args.at(3) || r.Name.text() != args.at(4) || r.Otch.text() != args.at(5))
        return fail(QStringLiteral("the names are %1 %2 %3").arg(r.Fam.text(), r.Name.text(), r.Otch.text()));
    if (r.DanoOtvetov != test.Kol)
        return fail(QStringLiteral("%1 positions answered of %2").arg(r.DanoOtvetov).arg(test.Kol));
    QSet<int> asked;
    int right = 0;
    for (int p = 1; p <= r.DanoOtvetov; ++p) {
        const TOtvet &a = r.otvet(p);
        if (a.NomerVoprosa < 1 || a.NomerVoprosa > test.VsegoVopros || asked.contains(a.NomerVoprosa))
            return fail(QStringLiteral("position %1 holds question %2").arg(p).arg(a.NomerVoprosa));
        asked.insert(a.NomerVoprosa);
        if (a.Otvet != driverChoice(p))
            return fail(QStringLiteral("position %1 holds variant %2, the driver chose %3")
                            .arg(p).arg(a.Otvet).arg(driverChoice(p)));
        const bool isRight = a.Otvet == test.vopros(a.NomerVoprosa).PravOtvet;
        if (a.Verno != (isRight ? 1 : 0))
            return fail(QStringLiteral("position %1 is marked %2, the key says %3")
                            .arg(p).arg(a.Verno).arg(isRight ? 1 : 0));
        right += isRight;
    }
    const double procent = 100.0 * right / r.DanoOtvetov;
    if (r.Procent != procent)
        return fail(QStringLiteral("Procent %1, the key gives %2").arg(r.Procent, 0, 'g', 17).arg(procent, 0, 'g', 17));
    out << right << " of " << r.DanoOtvetov << " right, " << r.Procent << " %\n";
    return 0;
}
