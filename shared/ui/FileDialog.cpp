/*
 * Shows file and folder dialogs, or answers for them from a queue in test mode. Each call packs
 * its arguments into a Request; in test mode that is recorded and answered before a QFileDialog is
 * even built, otherwise the dialog is set up, run until it closes and its result returned. Open
 * and save dialogs share one setup and one way of turning the chosen file type back into an index,
 * while the folder dialog is set up on its own. The test mode's switch, queue and record live in
 * one static state.
 */
#include "FileDialog.h"

#include <QFileDialog>
#include <QQueue>

#include <utility>

namespace FileDialog {
namespace {

struct TestState {
    bool on = false;
    QQueue<Choice> choices;
    QList<Request> requests;
};

TestState &test()
{
    static TestState state;
    return state;
}

// Records the request even when no choice is queued. Choices are handed out in the order they were
// queued, whatever the kind of dialog.
Choice answer(const Request &request)
{
    test().requests.append(request);
    return test().choices.isEmpty() ? Choice{} : test().choices.dequeue();
}

// The toolkit reads the patterns from the last parenthesised part of an entry
// and, with the details hidden, shows what stands before it. So a label that
// itself ends in "(*.jpg)" is shown whole.
QString entryText(const Filter &filter)
{
    return filter.label + QStringLiteral(" (") + filter.patterns + QLatin1Char(')');
}

// "*.gift *.txt" gives "gift".
QString suffixOf(const Filter &filter)
{
    // Only the first pattern counts. One that does not start with "*.", such as "*", gives an
    // empty suffix.
    const QString first = filter.patterns.section(QLatin1Char(' '), 0, 0);
    return first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
}

Choice run(QFileDialog &dialog, const Request &request)
{
    configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // With the details hidden the toolkit may name the entry by its label alone, so both forms are
    // compared. If none matches, index 0 is returned; if several do, the last one.
    const QString selected = dialog.selectedNameFilter();
    int index = 0;
    for (int i = 0; i < request.filters.size(); ++i) {
        if (selected == entryText(request.filters.at(i)) || selected == request.filters.at(i).label)
            index = i;
    }
    return {dialog.selectedFiles().constFirst(), index};
}

} // namespace

Filter testFilter()
{
    return {QStringLiteral("Файлы теста"), QStringLiteral("*.tst")};
}

void configure(QFileDialog &dialog, const Request &request)
{
    // The options come first: Qt wants them, this one above all, set before the dialog's other
    // properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.kind == Kind::Open ? QFileDialog::AcceptOpen
                                                    : QFileDialog::AcceptSave);
    // AnyFile also accepts a name that does not exist, for opening as well as saving.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.title.isEmpty()) // else the toolkit's own "Save As" title
        dialog.setWindowTitle(request.title);
    dialog.setDirectory(request.folder);
    QStringList entries;
    for (const Filter &f : request.filters)
        entries.append(entryText(f));
    dialog.setNameFilters(entries);
    if (!entries.isEmpty())
        dialog.selectNameFilter(entries.constFirst());
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // The dialog starts in request.folder even if the first entry has a folder of its own; that
    // one applies once the user picks an entry. The filters are captured by value because the
    // dialog may outlive the request, and the connection ends with the dialog, which is both
    // sender and context.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters = request.filters](const QString &selected) {
                         for (const Filter &f : filters) {
                             if ((selected == entryText(f) || selected == f.label)
                                 && !f.folder.isEmpty())
                                 dialog.setDirectory(f.folder);
                         }
                     });
    // With an empty defaultSuffix no entry adds an extension, not even after the user switches.
    if (request.kind == Kind::Save && !request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
        // A typed name gets the extension of the entry chosen, not always the first's.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, filters = request.filters](const QString &selected) {
                             // After choosing an entry with "*.gift *.txt", a typed "quiz" becomes
                             // "quiz.gift".
                             for (const Filter &f : filters) {
                                 if (selected == entryText(f) || selected == f.label)
                                     dialog.setDefaultSuffix(suffixOf(f));
                             }
                         });
    }
}

Choice open(QWidget *parent, const QString &title, const QString &folder,
            const QList<Filter> &filters)
{
    const Request request{Kind::Open, title, folder, QString(), filters};
    if (test().on)
        return answer(request);
    QFileDialog dialog(parent);
    return run(dialog, request);
}

Choice save(QWidget *parent, const QString &title, const QString &folder, const QString &fileName,
            const QList<Filter> &filters, const QString &defaultSuffix)
{
    const Request request{Kind::Save, title, folder, fileName, filters, defaultSuffix};
    if (test().on)
        return answer(request);
    QFileDialog dialog(parent);
    return run(dialog, request);
}

QString chooseFolder(QWidget *parent, const QString &title, const QString &folder)
{
    const Request request{Kind::Folder, title, folder, QString(), {}};
    // Only the path of the queued choice is used here; its filter index is ignored.
    if (test().on)
        return answer(request).path;
    QFileDialog dialog(parent, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                        const QList<Filter> &filters)
{
    return open(parent, title, folder, filters).path;
}

void setTestMode(bool on)
{
    // Switching either way drops queued choices and recorded requests, so choices must be queued
    // after the mode is turned on.
    test() = TestState{};
    test().on = on;
}

void setNextFileName(const QString &path, int filter)
{
    // The index is returned as given, without a check against the request's filters. An empty path
    // stands for a cancelled dialog.
    test().choices.enqueue({path, filter});
}

QList<Request> takeRequests()
{
    // Leaves the record empty, so each request is handed out once; queued choices stay.
    return std::exchange(test().requests, {});
}

} // namespace FileDialog
