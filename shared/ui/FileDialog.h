#pragma once

#include <QList>
#include <QString>

class QFileDialog;
class QWidget;

// Every file dialog of the programs goes through here, so that tests can
// choose a file in advance and read how the dialog was set up.
namespace FileDialog {

enum class Kind { Open, Save, Folder };

// One entry of the dialog's file-type list: the label the user reads and the
// patterns it shows, "*.tst" or "*.gift *.txt".
struct Filter {
    QString label;
    QString patterns;
    // The folder the dialog moves to when the user chooses this entry, so
    // that files of a kind are offered where they belong; empty: it stays.
    QString folder = {};

    bool operator==(const Filter &) const = default;
};

// The test file's one entry, "Файлы теста".
Filter testFilter();

struct Request {
    Kind kind;
    QString title;
    QString folder;   // the folder the dialog opens in
    QString fileName; // the name preset in the dialog, empty for none
    QList<Filter> filters;
    // Added to a name typed without an extension in a save dialog: the
    // extension of the entry chosen, this one for the first entry.
    QString defaultSuffix = {};
};

// What the user chose: the path, empty when cancelled, and the index of the
// file-type entry selected when the dialog closed.
struct Choice {
    QString path;
    int filter = 0;

    bool isEmpty() const { return path.isEmpty(); }
};

// An open dialog; the chosen file need not exist.
Choice open(QWidget *parent, const QString &title, const QString &folder,
            const QList<Filter> &filters);

// A save dialog that asks before replacing a file and adds defaultSuffix to a
// name typed without an extension.
Choice save(QWidget *parent, const QString &title, const QString &folder, const QString &fileName,
            const QList<Filter> &filters, const QString &defaultSuffix);

// A folder; empty when cancelled.
QString chooseFolder(QWidget *parent, const QString &title, const QString &folder);

// The path alone, for dialogs whose file-type entry does not matter.
QString getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                        const QList<Filter> &filters);

// Sets up a real dialog for the request: the entries show their labels only,
// as the programs name them.
void configure(QFileDialog &dialog, const Request &request);

// Test mode: dialogs are not shown but recorded, and answered with the next
// queued choice, or cancelled when none is queued.
void setTestMode(bool on);
void setNextFileName(const QString &path, int filter = 0);
QList<Request> takeRequests();

} // namespace FileDialog
