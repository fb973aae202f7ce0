#pragma once

#include "Journal.h"
#include "JournalSettings.h"
#include "Loader.h"
#include "SortKeys.h"

#include <QFutureWatcher>
#include <QMainWindow>

class AnalysisPanel;
class AtMostEvery;
class AttemptDialog;
class ChartsPanel;
class InProgressPanel;
class JournalFilter;
class JournalModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class SkippedModel;
class SourceWatcher;

// The results journal's window: the attempts of the folders read, narrowed,
// analysed, charted and exported. Reading runs off the window's thread.
class JournalWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit JournalWindow(QWidget *parent = nullptr);
    ~JournalWindow() override;

    // Rezult and Tests of the program folder, and the folders added.
    journal::Sources sources() const;
    bool isLoading() const;
    SourceWatcher *watcher() const { return m_watcher; }

    // Reads the folders again; while a reading runs, once more after it.
    void reload();
    // Reads again only the folders that changed; while a reading runs, after it.
    void reloadFolders(const QStringList &folders);
    // The folders that changed are read at most this often (1 s); tests set 0
    // to have each change read at once.
    static void setReadChangesEveryForTests(qint64 ms);
    // Reads the changed folders now, not waiting for the second to pass.
    void readChangesNow();
    void addFolder(bool results);
    void removeFolder(bool results, const QString &folder);
    void setGrades(const journal::Grades &grades);
    AttemptDialog *openAttempt(int row); // a row of the journal

    void exportCsv();
    void exportXlsx();
    void printTable();
    void saveTablePdf();
    void editGrades();

    QTabWidget *Tabs;
    JournalModel *Model;
    JournalFilter *Filter;
    QTableView *TableJournal;
    QStackedWidget *StackJournal; // the table, or what to do while the journal is empty
    QLabel *LabelEmpty;
    QLabel *LabelUnreadable; // the folders that cannot be read, above the table; hidden when none
    QLabel *LabelDetail;
    QComboBox *ComboTestFilter;
    QCheckBox *CheckDates;
    QDateEdit *DateFrom;
    QDateEdit *DateTo;
    QLineEdit *EditSearch;
    SkippedModel *Skipped;
    QTableView *TableSkipped;
    AnalysisPanel *Analysis = nullptr; // built once the window is on screen
    ChartsPanel *ChartsTab = nullptr;
    InProgressPanel *InProgressTab; // attempts in progress, apart from the journal
    QLabel *LabelStatus;
    QProgressBar *ProgressLoad;
    QLabel *LabelProgress;
    QToolButton *ButtonAdd;
    QToolButton *ButtonRemove;
    QMenu *MenuRemove;
    QAction *ActionAddResults;
    QAction *ActionAddTests;
    QAction *ActionReload;
    QAction *ActionCsv;
    QAction *ActionXlsx;
    QAction *ActionPrint;
    QAction *ActionPdf;
    QAction *ActionGrades;

signals:
    void journalLoaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Loaded {
        journal::Journal journal;
        journal::SortKeys keys;
        QStringList folders; // every folder read, to be watched
        QStringList polled;  // of them, those looked at by their time of change wherever they lie
        bool changed = false; // false: nothing shown changed, the journal shown stays
        QHash<QString, std::int64_t> listedAt; // of the folders, each one's time of change as it was listed
    };
    void startReading(bool whole);
    void showReadingAll();
    void buildHiddenPanels();

    void buildControls();
    void buildToolBar();
    QWidget *buildJournalTab();
    QWidget *buildSkippedTab();
    void loadFinished();
    void showSkipped();
    void inProgressRefreshed();
    void showJournal(Loaded loaded);
    void fillTestFilter();
    void showDetail(const QModelIndex &current);
    void fillRemoveMenu();
    void filterChanged();
    void refreshPanels();
    void TableJournalDoubleClick(const QModelIndex &index);
    void TableJournalContextMenu(const QPoint &at);
    void ComboTestFilterChange();
    void datesChanged();
    void foldersChanged(bool results);
    void saveExport(const QString &path, const QByteArray &bytes);

    journal::JournalSettings m_settings;
    QStringList m_addedResults;
    QStringList m_addedTests;
    QFutureWatcher<Loaded> m_load;
    // From a reading's start until its end is told: the future stops running
    // before that, and a reading started in between would drop what it read.
    bool m_reading = false;
    bool m_reloadPending = false;
    QStringList m_changedFolders;  // changed while a reading ran, or within a second of the last
    AtMostEvery *m_readChanges;
    journal::JournalReader m_reader; // used by one reading at a time, off the window's thread
    SourceWatcher *m_watcher;
    QByteArray m_filterTestKey; // the test filtered by, kept across readings
    QList<int> m_wantedWidths;  // of the journal's columns, their texts whole
};
