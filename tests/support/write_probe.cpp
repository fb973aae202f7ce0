// Writes one record through the programs' own file code, in a process of its
// own, so that tests can run many writers at once or a writer under another
// user. Prints the path written, or the error box's text; exits 0 or 1.
//
//   lab_write_probe results <program folder> <surname> <marker>
//       a result record of the surname, ended at 12:00:00, its Procent = marker
//   lab_write_probe test <path> <marker>
//       a test record whose every byte is the marker (0..255), in place of path

#include "FileNames.h"
#include "RecordFile.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    try {
        if (args.size() == 5 && args.at(1) == QLatin1String("results")) {
            TRezult r = zeroRecord<TRezult>();
            r.Fam.assign(args.at(3));
            r.Procent = args.at(4).toDouble();
            r.DanoOtvetov = 1;
            out << writeResults(resultsFilePath(args.at(2), args.at(3), QTime(12, 0, 0),
                                                QLocale(QLocale::Russian)),
                                r)
                << '\n';
            return 0;
        }
        if (args.size() == 4 && args.at(1) == QLatin1String("test")) {
            TTest t = zeroRecord<TTest>();
            std::memset(&t, args.at(3).toInt(), sizeof t);
            writeTest(args.at(2), t);
            out << args.at(2) << '\n';
            return 0;
        }
    } catch (const FileError &e) {
        out << e.boxText() << '\n';
        return 1;
    }
    return 2;
}
