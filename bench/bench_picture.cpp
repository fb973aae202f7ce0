// How long presenting a picture question takes: a 6000 x 4000 JPEG decoded
// straight to the question area, beside decoding the whole photo and scaling
// it and beside libjpeg's own decode at an eighth of the size (goal: at most
// 1.25 times that least); and moving back to a picture already shown (that photo, and a
// progressive 12-megapixel one), which the testing window keeps decoded.
//
//   bench_picture [repetitions]

#include "BenchPhoto.h"
#include "FileDialog.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "QuestionPicture.h"
#include "RecordFile.h"
#include "RegimTesta.h"
#include "Ticker.h"

#include <QApplication>
#include <QImageReader>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        QDir(dir.path()).mkpath(QLatin1String(sub));
    setProgramDirForTests(dir.path());
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Ticker::setManualForTests(true);

    const QStringList names{QStringLiteral("photo.jpg"), QStringLiteral("progressive.jpg")};
    std::printf("Writing a 6000 x 4000 JPEG and a progressive 4240 x 2832 one...\n");
    writePhoto(dir.filePath(QStringLiteral("Picture/") + names[0]), QSize(6000, 4000), false);
    writePhoto(dir.filePath(QStringLiteral("Picture/") + names[1]), QSize(4240, 2832), true);

    TTest test = zeroRecord<TTest>();
    test.Kol = test.VsegoVopros = 2;
    test.KolMin = 10;
    for (int n = 1; n <= 2; ++n) {
        test.vopros(n).Vopros.assign(names[n - 1]);
        test.vopros(n).PravOtvet = 1;
    }
    const QString testPath = dir.filePath(QStringLiteral("Tests/photo.tst"));
    writeTest(testPath, test);

    LocalExam::install();
    auto opened = TFormRegimTesta::open({testPath, QStringLiteral("Ф"), QStringLiteral("И"), QStringLiteral("О")},
                                        nullptr);
    if (!opened) {
        std::fprintf(stderr, "the test did not start\n");
        return 2;
    }
    TFormRegimTesta &window = *opened;
    window.show();
    if (!MessageBox::takeShown().isEmpty()) {
        std::fprintf(stderr, "the test did not start\n");
        return 2;
    }

    const QString photo = dir.filePath(QStringLiteral("Picture/") + names[0]);
    const QSize shown = fittedSize(QSize(6000, 4000));
    const double fullThenScale = medianMilliseconds(runs, [&] {
        const QImage full(photo, "jpeg");
        const QImage scaled = full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull())
            std::exit(2);
    });
    // The least libjpeg can do: every coded block is read whatever the size,
    // and an eighth of the size is its smallest scale.
    const double eighth = medianMilliseconds(runs, [&] {
        QImageReader reader(photo, "jpeg");
        reader.setScaledSize(QSize(750, 500));
        if (reader.read().isNull())
            std::exit(2);
    });
    std::printf("median of %d runs\n", runs);
    std::printf("%s: full decode, then scale:      %8.1f ms\n", qPrintable(names[0]), fullThenScale);
    std::printf("%s: libjpeg's decode at an eighth (750x500), no scaling after: %8.1f ms\n", qPrintable(names[0]),
                eighth);

    bool ok = true;
    for (int p = 1; p <= 2; ++p) {
        Attempt &attempt = window.attempt();
        const QString name = names[attempt.poryadok(p) - 1];
        const QString path = dir.filePath(QStringLiteral("Picture/") + name);
        QString why;
        const double first = medianMilliseconds(runs, [&] {
            if (loadQuestionPicture(path, &why).isNull())
                std::exit(2);
        });
        attempt.Tek = p;
        attempt.VyvodVopros(); // shown once; the runs move back to it
        const double again = medianMilliseconds(runs, [&] { attempt.VyvodVopros(); });
        const bool fastBack = again * 10 <= first;
        ok = ok && fastBack;
        std::printf("%s: decode at %dx%d (first showing): %8.1f ms\n", qPrintable(name),
                    fittedSize(QImageReader(path).size()).width(),
                    fittedSize(QImageReader(path).size()).height(), first);
        std::printf("%s: present it again (moving back):  %8.1f ms  %s\n", qPrintable(name), again,
                    fastBack ? "OK (at least 10 times faster)" : "TOO SLOW (under 10 times faster)");
        if (name == names[0]) {
            // What is shown costs little more than libjpeg's least.
            const bool least = first <= 1.25 * eighth;
            ok = ok && least;
            std::printf("the scaled decode is %.1f times faster than the full one, %.2f times the decode at an "
                        "eighth: %s\n",
                        fullThenScale / first, first / eighth,
                        least ? "OK (at most 1.25)" : "TOO SLOW (over 1.25)");
        }
    }
    if (!MessageBox::takeShown().isEmpty()) {
        std::fprintf(stderr, "a picture could not be shown\n");
        return 2;
    }
    return ok ? 0 : 1;
}
