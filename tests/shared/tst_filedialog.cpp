// The real file dialogs show each file-type entry by its label alone.
#include "FileDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

// Applies FileDialog::configure() to QFileDialog objects that are never shown and reads their
// state back, so no user is needed.
class TestFileDialog : public QObject {
    Q_OBJECT
private slots:
    void entriesShowTheirLabels_data();
    void entriesShowTheirLabels();
    void savePresetsNameAndKeepsStandardTitle();
    void typedNameGetsTheChosenEntrysExtension();
    void choosingAnEntryMovesToItsFolder();
};

using Filters = QList<FileDialog::Filter>;

// The picture labels contain a pattern of their own in brackets, which has to stay, since it
// belongs to the label.
void TestFileDialog::entriesShowTheirLabels_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("test file") << Filters{FileDialog::testFilter()}
                               << QStringList{"Файлы теста"};
    const Filters pictures{{"JPEG Image File (*.jpg)", "*.jpg"},
                           {"JPEG Image File (*.jpeg)", "*.jpeg"}};
    QTest::newRow("pictures") << pictures
                              << QStringList{"JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)"};
}

void TestFileDialog::entriesShowTheirLabels()
{
    QFETCH(Filters, filters);
    QFETCH(QStringList, shown);

    QFileDialog dialog;
    // The values are kind, title, folder, preset file name and entries; a default extension may
    // follow.
    FileDialog::configure(dialog, {FileDialog::Kind::Open, "Загрузить", QDir::tempPath(), {},
                                   filters});
    // The name Qt's own dialog gives its file-type box. A native dialog has no such child, and the
    // check below would fail.
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, shown);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Загрузить"));
}

// An empty title has to leave the standard one in place.
void TestFileDialog::savePresetsNameAndKeepsStandardTitle()
{
    // The expected title is taken from an untouched dialog, so the test does not depend on Qt's
    // wording or language.
    QFileDialog standard;
    standard.setAcceptMode(QFileDialog::AcceptSave);
    const QString title = standard.windowTitle();
    QVERIFY(!title.isEmpty());

    QFileDialog dialog;
    FileDialog::configure(dialog, {FileDialog::Kind::Save, QString(), QDir::tempPath(),
                                   QDir::tempPath() + "/Физика.tst", {FileDialog::testFilter()}});
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(dialog.selectedFiles().constFirst().endsWith(QStringLiteral("/Физика.tst")));
    QCOMPARE(dialog.windowTitle(), title);
}

// A name typed without an extension gets the first one of the chosen entry, so "*.gift *.txt"
// gives "gift".
void TestFileDialog::typedNameGetsTheChosenEntrysExtension()
{
    const Filters filters{FileDialog::testFilter(),
                          {"Вопросы в формате GIFT", "*.gift *.txt"},
                          {"Вопросы в формате Aiken", "*.txt"}};
    QFileDialog dialog;
    FileDialog::configure(dialog, {FileDialog::Kind::Save, QString(), QDir::tempPath(), {},
                                   filters, "tst"});
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("tst"));
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(combo);
    // The user moves through the entries with the arrow keys.
    for (const auto &[key, suffix] : {std::pair{Qt::Key_Down, "gift"}, {Qt::Key_Down, "txt"},
                                      {Qt::Key_Home, "tst"}}) {
        // Starting from "tst", Down gives "gift", Down again "txt", and Home returns to the first
        // entry and "tst".
        QTest::keyClick(combo, key);
        QCOMPARE(dialog.defaultSuffix(), QString::fromLatin1(suffix));
    }
}

// An entry may name a folder as its third value; choosing it takes the dialog there.
void TestFileDialog::choosingAnEntryMovesToItsFolder()
{
    QTemporaryDir dir;
    const QString tests = dir.path() + "/Tests";
    const QString home = dir.path() + "/Дом";
    const QString elsewhere = dir.path() + "/Другая";
    // The folders have to exist, or the dialog could not move into them.
    for (const QString &folder : {tests, home, elsewhere})
        QVERIFY(QDir().mkpath(folder));
    const Filters filters{{"Файлы теста", "*.tst", tests},
                          {"Вопросы в формате GIFT", "*.gift *.txt", home},
                          {"Все файлы", "*"}};
    QFileDialog dialog;
    FileDialog::configure(dialog, {FileDialog::Kind::Save, QString(), tests, {}, filters, "tst"});
    QCOMPARE(dialog.directory().absolutePath(), tests);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(dialog.directory().absolutePath(), home);
    // An entry without a folder leaves the dialog where the user is.
    dialog.setDirectory(elsewhere);
    // Moves to the third entry, which has no folder, so the directory set by hand stays.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(dialog.directory().absolutePath(), elsewhere);
    // Back to the first entry, whose folder applies again even though the user had gone elsewhere.
    QTest::keyClick(combo, Qt::Key_Home);
    QCOMPARE(dialog.directory().absolutePath(), tests);
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
