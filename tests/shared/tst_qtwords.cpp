// Qt's own dialogs speak Russian in every program: the words of Debian's
// qtbase_ru, and those it lacks.
#include "Look.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestQtWords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void words_data();
    void words();
    void kindOfAFolderInTheFileDialog();
};

void TestQtWords::initTestCase()
{
    Look::setUpApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

void TestQtWords::words_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("disambiguation");
    QTest::addColumn<QString>("russian");

    // Held by qtbase_ru.
    QTest::newRow("yes") << "QPlatformTheme" << "&Yes" << "" << "&Да";
    QTest::newRow("cancel") << "QPlatformTheme" << "Cancel" << "" << "Отмена";
    QTest::newRow("file name") << "QFileDialog" << "File &name:" << "" << "&Имя файла:";
    QTest::newRow("type column") << "QFileSystemModel" << "Type" << "" << "Тип";
    // Missing there: the kind of an entry in the file dialog's list.
    QTest::newRow("folder") << "QAbstractFileIconProvider" << "Folder" << "All other platforms" << "Папка";
    QTest::newRow("drive") << "QAbstractFileIconProvider" << "Drive" << "" << "Диск";
    QTest::newRow("file of a kind") << "QAbstractFileIconProvider" << "%1 File" << "" << "Файл %1";
    // A word nobody translates stays as it is.
    QTest::newRow("unknown context") << "NoSuchContext" << "Folder" << "" << "Folder";
}

void TestQtWords::words()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, disambiguation);
    QFETCH(QString, russian);
    const QByteArray c = context.toLatin1(), s = source.toLatin1(), d = disambiguation.toLatin1();
    QCOMPARE(QCoreApplication::translate(c.constData(), s.constData(), d.isEmpty() ? nullptr : d.constData()), russian);
}

void TestQtWords::kindOfAFolderInTheFileDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(QFileIconProvider().type(QFileInfo(dir.path())), QStringLiteral("Папка"));
}

QTEST_MAIN(TestQtWords)
#include "tst_qtwords.moc"
