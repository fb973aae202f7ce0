/*
 * Builds the teacher's main window and keeps the journal it shows in step with the folders on
 * disk. Readings run on a worker thread, one at a time: startReading launches one, loadFinished
 * takes its result, and showJournal hands it to the model, the panels and the watcher, whose
 * reports of changed folders lead to the next reading. m_reading, m_reloadPending and
 * m_changedFolders carry the state between these steps. Whatever changes the attempts shown or
 * their marks ends in filterChanged, which renews the status line and the panel on show.
 */
#include "JournalWindow.h"

#include "AfterFirstPaint.h"
#include "AnalysisPanel.h"
#include "AttemptDialog.h"
#include "AttemptText.h"
#include "ChartsPanel.h"
#include "ColumnWidths.h"
#include "Choices.h"
#include "ExportPlace.h"
#include "FileDialog.h"
#include "GradesDialog.h"
#include "AtMostEvery.h"
#include "HelpWindow.h"
#include "InProgressPanel.h"
#include "JournalFilter.h"
#include "JournalNotices.h"
#include "JournalModel.h"
#include "Loader.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "SkippedModel.h"
#include "SourceWatcher.h"
#include "Summary.h"
#include "TestChoiceDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using namespace journal;

namespace {

// Milliseconds. Only the window's constructor reads it, so a test has to set it before it makes
// the window.
qint64 readChangesEveryMs = 1000;

// Runs on a worker thread: every folder, or the folders that changed.
template <typename Loaded>
void readInBackground(QPromise<Loaded> &promise, JournalReader *reader, const Sources &sources,
                      const QStringList &changed)
{
    // An empty list stands for a reading of everything. startReading(false) must therefore not be
    // called without changed folders, which the m_readChanges callback checks first.
    if (changed.isEmpty()) {
        bool rangeSet = false;
        reader->readAll(sources, [&](int done, int total) {
            // The total is known only from the first call, so the range is set there, once, and
            // before the first value.
            if (!rangeSet) {
                promise.setProgressRange(0, total);
                rangeSet = true;
            }
            promise.setProgressValue(done);
            return !promise.isCanceled();
        });
        // Leaves without a result, which loadFinished tells apart from a result that says nothing
        // changed.
        if (promise.isCanceled())
            return;
    } else if (!reader->readAgain(changed)) {
        // Nothing the journal shows changed (a checkpoint of an attempt in
        // progress, say): the journal shown stays, not built again.
        promise.addResult(Loaded{});
        return;
    }
    Journal journal = reader->journal();
    // Worked out here so that the window's thread is spared the work, and before the journal is
    // moved into the result.
    SortKeys keys = sortKeys(journal);
    // The true marks a journal to show; the bare Loaded{} above is the one loadFinished passes
    // over.
    promise.addResult(Loaded{std::move(journal), std::move(keys), reader->folders(), reader->foldersToPoll(), true,
                             reader->listedAt()});
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

JournalWindow::JournalWindow(QWidget *parent)
    : QMainWindow(parent), m_watcher(new SourceWatcher(this))
{
    // During a lesson every answer renews a checkpoint in a results folder:
    // the folders that changed are read again at most once a second.
    m_readChanges = new AtMostEvery(readChangesEveryMs, [this] {
        // A call during a reading does nothing and loses nothing: the folders stay in
        // m_changedFolders, and loadFinished makes the request again.
        if (!m_reading && !m_changedFolders.isEmpty())
            startReading(false);
    }, this);
    m_addedResults = m_settings.resultFolders();
    m_addedTests = m_settings.testFolders();
    // Creates Model, the progress widgets and the remove menu, all of which the lines below use.
    buildControls();
    Model->setGrades(m_settings.grades());
    connect(&m_load, &QFutureWatcher<Loaded>::progressRangeChanged, ProgressLoad, &QProgressBar::setRange);
    connect(&m_load, &QFutureWatcher<Loaded>::progressValueChanged, this, [this](int value) {
        ProgressLoad->setValue(value);
        // The maximum is 0 while the total is unknown; the check keeps the first words in place
        // and avoids dividing by it. With 250 files of 1000 read the label says 25 %. The product
        // is 64-bit, as a hundredfold count could outgrow an int.
        const int total = ProgressLoad->maximum();
        if (total > 0)
            LabelProgress->setText(QStringLiteral("Чтение файлов: %1 %").arg(qint64(value) * 100 / total));
    });
    connect(&m_load, &QFutureWatcher<Loaded>::finished, this, &JournalWindow::loadFinished);
    connect(m_watcher, &SourceWatcher::changed, this, &JournalWindow::reloadFolders);

    // Picks are stored by keys, not by row or catalog index, so that applyChoices can put them
    // back into a journal read later.
    connect(Model, &JournalModel::testChosen, this, [this](const QByteArray &record, const QByteArray &test) {
        m_settings.setChoice(record, test);
        m_settings.sync();
    });
    // New grades and picks both arrive through this signal, so neither has to renew the status
    // line and the panels itself.
    connect(Model, &JournalModel::dataChanged, this, &JournalWindow::filterChanged);
    fillRemoveMenu();
    // The first look shows the folders being read; the reading starts once
    // the window is on screen, so that its thread does not hold the window up,
    // after the pages of the tabs not on show.
    m_reloadPending = true;
    showReadingAll();
    afterFirstPaint(this, [this] {
        buildHiddenPanels();
        reload();
    });
}

void JournalWindow::buildHiddenPanels()
{
    // In place of the empty page under the same title; the journal's tab stays current.
    const auto place = [this](int index, QWidget *panel) {
        // The indices passed below are the places given to the two empty pages in buildControls; a
        // tab added before them there must move them here too.
        QWidget *standIn = Tabs->widget(index);
        const QString title = Tabs->tabText(index);
        Tabs->removeTab(index);
        Tabs->insertTab(index, panel, title);
        // removeTab takes the page out of the tabs but does not delete it.
        delete standIn;
    };
    place(1, Analysis = new AnalysisPanel(this));
    place(2, ChartsTab = new ChartsPanel(this));
}

JournalWindow::~JournalWindow()
{
    // The worker uses m_reader, a member of this window, so it must have ended before the members
    // go. A whole reading notices the cancelling through its progress callback; a reading of
    // changed folders is given no such callback and is waited for.
    if (m_load.isRunning()) {
        m_load.cancel();
        m_load.waitForFinished();
    }
}

void JournalWindow::buildControls()
{
    setWindowTitle(QStringLiteral("Итоги тестирования"));
    resize(1180, 680);
    buildToolBar();

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->addTab(buildJournalTab(), QStringLiteral("Журнал"));
    // Their pages come once the window is on screen (buildHiddenPanels):
    // at first only their titles show.
    Tabs->addTab(new QWidget(Tabs), QStringLiteral("Анализ вопросов"));
    Tabs->addTab(new QWidget(Tabs), QStringLiteral("Диаграммы"));
    Tabs->addTab(buildSkippedTab(), QStringLiteral("Пропущенные файлы"));
    InProgressTab = new InProgressPanel(this);
    Tabs->addTab(InProgressTab, QStringLiteral("Идут сейчас"));
    connect(InProgressTab, &InProgressPanel::refreshed, this, &JournalWindow::inProgressRefreshed);
    // Connected after the tabs are added: adding the first one already changes the current page,
    // and there is nothing to refresh yet.
    connect(Tabs, &QTabWidget::currentChanged, this, &JournalWindow::refreshPanels);
    setCentralWidget(Tabs);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    // The words stand beside the bar, not in it, where a style may cut them.
    LabelProgress = new QLabel(this);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    ProgressLoad = new QProgressBar(this);
    ProgressLoad->setObjectName(QStringLiteral("ProgressLoad"));
    ProgressLoad->setTextVisible(false);
    ProgressLoad->setFixedWidth(160);
    ProgressLoad->hide();
    LabelProgress->hide();
    statusBar()->addWidget(LabelStatus, 1);
    statusBar()->addPermanentWidget(LabelProgress);
    statusBar()->addPermanentWidget(ProgressLoad);
}

void JournalWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Действия"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *addMenu = new QMenu(this);
    ActionAddResults = addMenu->addAction(QStringLiteral("Папку с результатами…"), this, [this] { addFolder(true); });
    ActionAddTests = addMenu->addAction(QStringLiteral("Папку с тестами…"), this, [this] { addFolder(false); });
    ButtonAdd = new QToolButton(this);
    ButtonAdd->setText(QStringLiteral("Добавить папку…"));
    ButtonAdd->setMenu(addMenu);
    ButtonAdd->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(ButtonAdd);

    // Stays empty here; fillRemoveMenu fills it and disables the button while there is no added
    // folder.
    MenuRemove = new QMenu(this);
    ButtonRemove = new QToolButton(this);
    ButtonRemove->setText(QStringLiteral("Убрать папку"));
    ButtonRemove->setMenu(MenuRemove);
    ButtonRemove->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(ButtonRemove);

    ActionReload = bar->addAction(QStringLiteral("Обновить"), this, &JournalWindow::reload);
    bar->addSeparator();
    ActionCsv = bar->addAction(QStringLiteral("В CSV…"), this, &JournalWindow::exportCsv);
    ActionXlsx = bar->addAction(QStringLiteral("В Excel…"), this, &JournalWindow::exportXlsx);
    ActionPrint = bar->addAction(QStringLiteral("Печать…"), this, &JournalWindow::printTable);
    ActionPdf = bar->addAction(QStringLiteral("В PDF…"), this, &JournalWindow::saveTablePdf);
    bar->addSeparator();
    ActionGrades = bar->addAction(QStringLiteral("Оценки…"), this, &JournalWindow::editGrades);
    bar->addSeparator();
    bar->addAction(HelpWindow::action(this, Guide::Teacher, QStringLiteral("Журнал результатов")));
}

QWidget *JournalWindow::buildJournalTab()
{
    auto *page = new QWidget(this);
    ComboTestFilter = new QComboBox(page);
    ComboTestFilter->setObjectName(QStringLiteral("ComboTestFilter"));
    ComboTestFilter->setMinimumContentsLength(24);
    connect(ComboTestFilter, &QComboBox::currentIndexChanged, this, &JournalWindow::ComboTestFilterChange);

    CheckDates = new QCheckBox(QStringLiteral("Даты с"), page);
    // The last month is only a proposal: datesChanged hands the dates to the filter only while the
    // box is ticked.
    DateFrom = new QDateEdit(QDate::currentDate().addMonths(-1), page);
    DateTo = new QDateEdit(QDate::currentDate(), page);
    for (QDateEdit *edit : {DateFrom, DateTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The whole date beside the calendar's arrow, whatever the style.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40);
        connect(edit, &QDateEdit::dateChanged, this, &JournalWindow::datesChanged);
    }
    connect(CheckDates, &QCheckBox::toggled, this, &JournalWindow::datesChanged);

    EditSearch = new QLineEdit(page);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setPlaceholderText(QStringLiteral("Поиск по фамилии, имени, отчеству, учётной записи"));
    // The button shows only over a search typed in; its icon, looked up in
    // the desktop's icon theme, costs more than the rest of the window.
    afterFirstPaint(this, [this] { EditSearch->setClearButtonEnabled(true); });

    // Their rows differ. The table's indexes belong to Filter and must go through mapToSource
    // before their row may be used with Model, and through mapFromSource on the way back.
    Model = new JournalModel(this);
    Filter = new JournalFilter(Model, this);
    connect(EditSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        Filter->setSearch(text);
        filterChanged();
    });

    TableJournal = new QTableView(page);
    TableJournal->setObjectName(QStringLiteral("TableJournal"));
    TableJournal->setModel(Filter);
    TableJournal->setItemDelegateForColumn(JournalModel::Test, new TestChoiceDelegate(TableJournal));
    TableJournal->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableJournal->setSelectionMode(QAbstractItemView::SingleSelection);
    TableJournal->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    TableJournal->setWordWrap(false);
    TableJournal->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows of one height and fixed column widths: a hundred thousand rows scroll
    // without measuring any of them.
    TableJournal->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TableJournal->verticalHeader()->setDefaultSectionSize(TableJournal->fontMetrics().height() + 6);
    TableJournal->verticalHeader()->hide();
    TableJournal->horizontalHeader()->setStretchLastSection(true);
    TableJournal->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    TableJournal->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // the journal's own order
    // Enabling this sorts at once by the header's indicator, so the indicator has to be cleared
    // before it.
    TableJournal->setSortingEnabled(true);
    connect(TableJournal, &QTableView::doubleClicked, this, &JournalWindow::TableJournalDoubleClick);
    connect(TableJournal, &QTableView::customContextMenuRequested, this, &JournalWindow::TableJournalContextMenu);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Тест:"), page));
    filters->addWidget(ComboTestFilter);
    filters->addSpacing(12);
    filters->addWidget(CheckDates);
    filters->addWidget(DateFrom);
    filters->addWidget(new QLabel(QStringLiteral("по"), page));
    filters->addWidget(DateTo);
    filters->addSpacing(12);
    filters->addWidget(EditSearch, 1);
    // The row's whole story in words: the note in full, the test's candidates, the file.
    LabelDetail = new QLabel(page);
    LabelDetail->setObjectName(QStringLiteral("LabelDetail"));
    LabelDetail->setWordWrap(true);
    LabelDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The selection model comes with setModel and another setModel would replace it, so this
    // connection has to follow that call.
    connect(TableJournal->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &JournalWindow::showDetail);

    LabelUnreadable = new QLabel(page);
    LabelUnreadable->setObjectName(QStringLiteral("LabelUnreadable"));
    LabelUnreadable->setWordWrap(true);
    LabelUnreadable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelUnreadable->setStyleSheet(QStringLiteral("color: #b01010"));
    LabelUnreadable->hide();
    // The columns give way to the window's width, whatever the names' length.
    TableJournal->viewport()->installEventFilter(this);

    LabelEmpty = new QLabel(page);
    LabelEmpty->setObjectName(QStringLiteral("LabelEmpty"));
    LabelEmpty->setWordWrap(true);
    LabelEmpty->setAlignment(Qt::AlignCenter);
    LabelEmpty->setMargin(40);
    // Holds the table and the words for an empty journal in one place; showJournal chooses which
    // of them is seen.
    StackJournal = new QStackedWidget(page);
    StackJournal->addWidget(TableJournal);
    StackJournal->addWidget(LabelEmpty);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(LabelUnreadable);
    layout->addWidget(StackJournal, 1);
    layout->addWidget(LabelDetail);
    return page;
}

QWidget *JournalWindow::buildSkippedTab()
{
    Skipped = new SkippedModel(this);
    TableSkipped = new QTableView(this);
    TableSkipped->setObjectName(QStringLiteral("TableSkipped"));
    TableSkipped->setModel(Skipped);
    TableSkipped->verticalHeader()->hide();
    TableSkipped->setColumnWidth(SkippedModel::File, 520);
    TableSkipped->horizontalHeader()->setStretchLastSection(true);
    return TableSkipped;
}

Sources JournalWindow::sources() const
{
    // The program's own folders come first and are always read; the added ones follow. The list is
    // put together anew at each call, so a reading started after a change takes the new folders.
    return {QStringList{rezultDir()} + m_addedResults, QStringList{testsDir()} + m_addedTests};
}

bool JournalWindow::isLoading() const
{
    // A change reported but not yet read counts as loading too. The constructor sets
    // m_reloadPending, so the answer is true even before the first reading starts.
    return m_reading || m_reloadPending || !m_changedFolders.isEmpty();
}

void JournalWindow::reload()
{
    // If a reading is under way, only this flag is left behind: loadFinished then drops that
    // reading's result and starts a whole one.
    m_reloadPending = true;
    if (!m_reading)
        startReading(true);
}

void JournalWindow::reloadFolders(const QStringList &folders)
{
    // Folders may gather here several times over before the next reading; startReading removes the
    // repeats.
    m_changedFolders.append(folders);
    m_readChanges->request();
}

void JournalWindow::setReadChangesEveryForTests(qint64 ms)
{
    readChangesEveryMs = ms;
}

void JournalWindow::readChangesNow()
{
    m_readChanges->runNow();
}

void JournalWindow::showReadingAll()
{
    // A range of 0 to 0 makes the bar show that work goes on without an amount, until the reader
    // reports its total.
    ProgressLoad->setRange(0, 0);
    ProgressLoad->show();
    LabelProgress->setText(QStringLiteral("Чтение файлов…"));
    LabelProgress->show();
}

void JournalWindow::startReading(bool whole)
{
    QStringList changed;
    if (whole) {
        m_reloadPending = false;
        m_changedFolders.clear(); // read with the rest
        showReadingAll();
    } else {
        // The member is emptied as it is taken, so reports that come during this reading gather
        // for the next one. Reports of A, B and A give one reading of A and B. The progress bar is
        // not brought up for such a short reading.
        changed = std::exchange(m_changedFolders, {});
        changed.removeDuplicates();
    }
    m_reading = true;
    // The sources and the changed folders are copied into the task, but m_reader is shared with it
    // by pointer. It is m_reading that keeps a second task from using the reader at the same time,
    // so each caller makes sure it is false first.
    m_load.setFuture(QtConcurrent::run(readInBackground<Loaded>, &m_reader, sources(), changed));
}

void JournalWindow::loadFinished()
{
    m_reading = false;
    const QFuture<Loaded> future = m_load.future();
    // With a reload pending the result is dropped: it may come from a set of folders that is no
    // longer the chosen one.
    if (future.resultCount() > 0 && !m_reloadPending) {
        // What was read is shown at once, even when more changed meanwhile.
        Loaded loaded = future.result(); // copies share the lists: nothing big is copied
        if (loaded.changed)
            showJournal(std::move(loaded));
    }
    if (m_reloadPending || future.resultCount() == 0) {
        startReading(true); // the folders to read changed meanwhile
        return;
    }
    // The bar stays as it is and journalLoaded waits: it is emitted only after a reading during
    // which no further change was reported. A reading that found nothing new also gets there,
    // without the journal being shown again.
    if (!m_changedFolders.isEmpty()) {
        m_readChanges->request();
        return;
    }
    ProgressLoad->hide();
    LabelProgress->hide();
    emit journalLoaded(); // the journal is as the folders are
}

void JournalWindow::showJournal(Loaded loaded)
{
    journal::Journal &journal = loaded.journal;
    // The journal comes from the reader without the teacher's picks, so they are put in before the
    // model gets it.
    applyChoices(journal, m_settings.choices());
    const QModelIndex current = TableJournal->currentIndex();
    // Remembered by file, since a new journal may number its rows differently, and taken before
    // setJournal, whose reset makes the table forget its current row.
    const QString currentFile = current.isValid() ? Model->attempt(Filter->mapToSource(current).row()).file() : QString();
    // These are the folders just read: a change of them sets m_reloadPending, and loadFinished
    // shows no result while that is set.
    const Sources read = sources();
    Model->setJournal(std::move(journal), std::move(loaded.keys));
    showSkipped();
    InProgressTab->setFolders(read.resultFolders);
    ExportPlace::setReadFolders(read.resultFolders + read.testFolders);
    m_watcher->setFolders(loaded.folders, loaded.polled, loaded.listedAt);
    // Needs the new catalog in the model, as the tests' indices may have moved with it.
    fillTestFilter();
    // Results of older runners name no account: their names keep the room.
    TableJournal->setColumnHidden(JournalModel::Account, Model->journal().withAccount == 0);
    // The report's percentage stands in the note of an attempt ended early ("в отчёте
    // 100,00"): with names of 30 letters the window has no room for one more column.
    TableJournal->setColumnHidden(JournalModel::ReportPercent, true);
    // Measured once for each journal and kept, so that a change of the window's size only shares
    // out the room again in eventFilter.
    m_wantedWidths = wantedJournalWidths(TableJournal, *Model);
    fitJournalColumns(TableJournal, m_wantedWidths);
    const bool empty = Model->rowCount() == 0;
    const QList<SkippedFile> &unreadable = Model->journal().unreadableFolders;
    LabelEmpty->setText(empty ? emptyJournalText(Model->journal(), read) : QString());
    // With no table the empty journal's words name the folders themselves.
    LabelUnreadable->setText(unreadableFoldersText(unreadable));
    LabelUnreadable->setVisible(!empty && !unreadable.isEmpty());
    StackJournal->setCurrentWidget(empty ? static_cast<QWidget *>(LabelEmpty) : TableJournal);
    // Gives -1 when no row was current or its file is no longer in the journal; then no row is
    // chosen again.
    const int row = Model->rowOfFile(currentFile);
    if (row >= 0)
        TableJournal->setCurrentIndex(Filter->mapFromSource(Model->index(row, 0)));
    // Called outright, because the selection model sends no signal when the model is reset, and
    // the label would go on describing an attempt of the old journal.
    showDetail(TableJournal->currentIndex());
    filterChanged();
}

bool JournalWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Until the first journal is shown there are no widths to fit. The event is passed on in any
    // case, as the table needs it too.
    if (watched == TableJournal->viewport() && event->type() == QEvent::Resize && !m_wantedWidths.isEmpty())
        fitJournalColumns(TableJournal, m_wantedWidths);
    return QMainWindow::eventFilter(watched, event);
}

// The chosen row whole, its names and test however narrow their columns.
void JournalWindow::showDetail(const QModelIndex &current)
{
    // With no row chosen the label gives a hint that depends on the counts of rows, which is why
    // filterChanged calls here as well.
    if (!current.isValid()) {
        const QString hint = noRowChosenText(Model->rowCount(), Filter->rowCount());
        LabelDetail->setText(hint);
        LabelDetail->setVisible(!hint.isEmpty());
        return;
    }
    LabelDetail->show();
    // The index is the table's, so it is mapped first: Model->attempt takes the journal's row.
    const Attempt &a = Model->attempt(Filter->mapToSource(current).row());
    // A missing part leaves spare spaces, which simplified removes: with no patronymic "Иванов
    // Пётр " becomes "Иванов Пётр". The three names are put in by one call, so a % sign within a
    // name is not taken for a place to fill.
    QString text = QStringLiteral("%1 %2 %3").arg(a.fam, a.name, a.otch).simplified();
    if (!a.account.isEmpty())
        text += QStringLiteral(" (учётная запись %1)").arg(a.account);
    if (const QString test = current.siblingAtColumn(JournalModel::Test).data().toString(); !test.isEmpty())
        text += QStringLiteral(", тест «%1»").arg(test);
    const QString note = noteText(a, Model->journal().catalog);
    if (!note.isEmpty())
        text += QStringLiteral(". Примечание: ") + note;
    text += QStringLiteral(". Файл: ") + shownPath(a.file());
    LabelDetail->setText(text);
}

// The checkpoints that cannot be read are skipped files like any other.
void JournalWindow::showSkipped()
{
    // The loader leaves checkpoints out: the panel tells what is wrong with one.
    Journal shown = Model->journal();
    // Added to a copy: the model's journal keeps the loader's list alone, and repeated calls do
    // not pile up the same checkpoints.
    shown.skipped += InProgressTab->inProgress().skipped;
    Skipped->setJournal(shown);
    Tabs->setTabText(Tabs->indexOf(TableSkipped),
                     QStringLiteral("Пропущенные файлы (%1)").arg(Skipped->rowCount()));
}

void JournalWindow::inProgressRefreshed()
{
    // The panel refreshes apart from the journal's readings, so the skipped files are put together
    // again here too.
    showSkipped();
    Tabs->setTabText(Tabs->indexOf(InProgressTab),
                     QStringLiteral("Идут сейчас (%1)").arg(InProgressTab->inProgress().attempts.size()));
}

void JournalWindow::fillTestFilter()
{
    // Clearing and filling the box moves its current item, and ComboTestFilterChange would take
    // each move for the teacher's choice. An emptied box even reads as test 0, since its missing
    // data converts to 0.
    const QSignalBlocker quiet(ComboTestFilter);
    ComboTestFilter->clear();
    ComboTestFilter->addItem(QStringLiteral("Все тесты"), int(JournalFilter::AllTests));
    const TestCatalog &catalog = Model->journal().catalog;
    // Falls back to all tests when the chosen one has left the catalog. Otherwise the key finds it
    // again: a test that was at index 2 and now stands at 5 stays chosen, as item 6, after the
    // item for all tests.
    int keep = 0;
    for (int t = 0; t < catalog.size(); ++t) {
        ComboTestFilter->addItem(catalog.at(t).name, t);
        if (catalog.at(t).key == m_filterTestKey)
            keep = ComboTestFilter->count() - 1;
    }
    ComboTestFilter->addItem(QStringLiteral("Тест не найден"), int(JournalFilter::NoTest));
    ComboTestFilter->addItem(QStringLiteral("Тест не выбран (неоднозначно)"), int(JournalFilter::Unresolved));
    // Values below 0 are the choices that name no single test; they have no key and are found by
    // the item's data.
    const int previous = Filter->test();
    if (previous < 0)
        keep = ComboTestFilter->findData(previous);
    ComboTestFilter->setCurrentIndex(keep);
    // The box is silent here, so the filter has to be told directly, also when the same test
    // merely got another index.
    Filter->setTest(ComboTestFilter->currentData().toInt());
}

void JournalWindow::ComboTestFilterChange()
{
    const int test = ComboTestFilter->currentData().toInt();
    // The key is kept beside the index because the index holds only for the present catalog;
    // fillTestFilter looks the test up by it after the next reading.
    m_filterTestKey = test >= 0 ? Model->journal().catalog.at(test).key : QByteArray();
    Filter->setTest(test);
    // The analysis page does not exist until buildHiddenPanels has run.
    if (test >= 0 && Analysis)
        Analysis->selectTest(test);
    filterChanged();
}

void JournalWindow::datesChanged()
{
    // Unticked, both ends are passed as invalid dates, which leaves the range open on both sides.
    if (CheckDates->isChecked())
        Filter->setDates(DateFrom->date(), DateTo->date());
    else
        Filter->setDates(QDate(), QDate());
    filterChanged();
}

void JournalWindow::filterChanged()
{
    // Reads the filter and never sets it, so callers must change the filter first. The counts and
    // the mean are of the rows shown, not of the whole journal.
    const QList<int> shown = Filter->shownAttempts();
    const auto mean = meanPercent(Model->journal(), shown);
    QString text = QStringLiteral("Показано попыток: %1 из %2").arg(shown.size()).arg(Model->rowCount());
    if (mean)
        text += QStringLiteral("; средний процент: %1").arg(percentText(*mean));
    LabelStatus->setText(text);
    if (!TableJournal->currentIndex().isValid())
        showDetail(QModelIndex()); // what applies to the rows shown now
    refreshPanels();
}

void JournalWindow::refreshPanels()
{
    // The analysis and the charts are worked out only while they are looked at.
    if (Tabs->currentWidget() == Analysis) {
        // Taken before the new attempts are set, so that the teacher's test on this page can be
        // chosen again afterwards. A test chosen in the journal's filter goes before it.
        const int test = Analysis->currentTest();
        // The panel gets a pointer to the model's own journal. Its address stays the same from one
        // reading to the next, but setJournal changes what is behind it.
        Analysis->setAttempts(&Model->journal(), Filter->shownAttempts());
        if (Filter->test() >= 0)
            Analysis->selectTest(Filter->test());
        else if (test >= 0)
            Analysis->selectTest(test);
    } else if (Tabs->currentWidget() == ChartsTab) {
        ChartsTab->setAttempts(Model->journal(), Filter->shownAttempts(), Model->grades());
    }
}

void JournalWindow::fillRemoveMenu()
{
    // Only added folders are listed, so the program's own two cannot be removed. The menu is built
    // anew after each change of the lists.
    MenuRemove->clear();
    for (const bool results : {true, false}) {
        for (const QString &folder : results ? m_addedResults : m_addedTests) {
            const QString text = (results ? QStringLiteral("Результаты: ") : QStringLiteral("Тесты: ")) + shownPath(folder);
            // Captured by value: the loop's variables are gone by the time the action is chosen.
            MenuRemove->addAction(text, this, [this, results, folder] { removeFolder(results, folder); });
        }
    }
    ButtonRemove->setEnabled(!MenuRemove->isEmpty());
}

void JournalWindow::addFolder(bool results)
{
    const QString folder = FileDialog::chooseFolder(
        this, results ? QStringLiteral("Добавить папку с результатами") : QStringLiteral("Добавить папку с тестами"),
        results ? rezultDir() : testsDir());
    if (folder.isEmpty())
        return;
    // Brought to one form, absolute and without "." or "..", so that the comparison below
    // recognises a folder reached by another path: D:/a/../b and D:/b are the same.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList &added = results ? m_addedResults : m_addedTests;
    // Includes the program's own folder, which therefore cannot be added a second time. Only
    // folders of the same kind are compared, so one folder may serve for both results and tests.
    const QStringList all = results ? sources().resultFolders : sources().testFolders;
    for (const QString &f : all) {
        if (QDir::cleanPath(f) == clean) {
            MessageBox::message(this, QStringLiteral("Папка %1 уже читается.").arg(shownPath(clean)));
            return;
        }
    }
    added.append(clean);
    foldersChanged(results);
}

void JournalWindow::removeFolder(bool results, const QString &folder)
{
    QStringList &added = results ? m_addedResults : m_addedTests;
    // A folder that is not in the list changes nothing: no settings are written and no reading
    // starts.
    if (!added.removeOne(folder))
        return;
    foldersChanged(results);
}

// The added folders are remembered for the next run and read at once.
void JournalWindow::foldersChanged(bool results)
{
    if (results)
        m_settings.setResultFolders(m_addedResults);
    else
        m_settings.setTestFolders(m_addedTests);
    m_settings.sync();
    fillRemoveMenu();
    // A whole reading is needed, as the set of folders itself has changed. If one is already
    // running with the old set, reload has its result dropped.
    reload();
}

void JournalWindow::setGrades(const Grades &grades)
{
    // Emits dataChanged when there are rows, and through it the status line and the panel on show
    // follow the new grades.
    Model->setGrades(grades);
    m_settings.setGrades(grades);
    m_settings.sync();
}

void JournalWindow::editGrades()
{
    auto *dialog = new GradesDialog(Model->grades(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() below returns at once, so the grades are taken when the dialog is accepted, while it
    // still exists. Closing it any other way changes nothing.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { setGrades(dialog->grades()); });
    dialog->open();
}

AttemptDialog *JournalWindow::openAttempt(int row)
{
    // The row is the journal's, not the table's; callers map it first.
    auto *dialog = new AttemptDialog(Model->journal(), row, Model->grades(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // The dialog deletes itself when closed, so the caller must not hold on to this pointer beyond
    // that.
    return dialog;
}

void JournalWindow::TableJournalDoubleClick(const QModelIndex &index)
{
    if (index.flags() & Qt::ItemIsEditable)
        return; // the Тест cell of an ambiguous attempt: the pick is being made there
    openAttempt(Filter->mapToSource(index).row());
}

void JournalWindow::TableJournalContextMenu(const QPoint &at)
{
    // The point is in the viewport's coordinates, as indexAt expects; the same viewport turns it
    // into a place on the screen for the menu.
    const QModelIndex index = TableJournal->indexAt(at);
    if (!index.isValid())
        return;
    const int row = Filter->mapToSource(index).row();
    QMenu menu(this);
    menu.addAction(QStringLiteral("Подробно…"), this, [this, row] { openAttempt(row); });
    if (Model->attempt(row).isAmbiguous()) {
        // Stays an index of the filter, unlike row above, because the table edits cells of the
        // model it shows. The item appears under the same condition that makes the cell editable
        // in JournalModel::flags.
        const QModelIndex testCell = index.siblingAtColumn(JournalModel::Test);
        menu.addAction(QStringLiteral("Выбрать тест…"), this, [this, testCell] { TableJournal->edit(testCell); });
    }
    menu.exec(TableJournal->viewport()->mapToGlobal(at));
}
