/*
 * Shows the unfinished attempts in a table with a line of counts above it, refreshed by a ticker
 * and by folder change signals. Both ways end in refresh(), which reads on a worker thread;
 * readFinished() then takes the result on the panel's own thread and fills the model. One look
 * runs at a time: a request made meanwhile sets m_again and is served when the look ends. What a
 * look learned about the folders is kept in m_known and handed to the next one.
 */
#include "InProgressPanel.h"

#include "AtMostEvery.h"
#include "Ticker.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using journal::InProgressAttempt;

namespace {
// One value for all panels in the process; while it is invalid, refresh() uses the clock.
QDateTime nowForTests;
}

// A read-only table over a copy of the last look's attempts, in the order that look gave them.
// Each reading replaces the list whole.
class InProgressModel : public QAbstractTableModel {
public:
    enum Column { Student, Account, Test, Answered, TimeLeft, Computer, State, Saved, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setAttempts(const QList<InProgressAttempt> &attempts)
    {
        beginResetModel();
        m_attempts = attempts;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_attempts.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const InProgressAttempt &a = m_attempts.at(index.row());
        switch (index.column()) {
        case Student:
            return QStringList{a.fam, a.name, a.otch}.join(QLatin1Char(' '));
        case Account:
            return a.account;
        case Test:
            // This is the one column whose tooltip differs from its text: it shows the test's
            // file. The others repeat the cell, so a text cut by a narrow column can still be
            // read.
            return role == Qt::ToolTipRole ? a.testFile : a.testName;
        case Answered:
            return QStringLiteral("%1 из %2").arg(a.answered).arg(a.kol);
        case TimeLeft:
            return journal::timeLeftText(a.secondsLeft);
        case Computer:
            return a.computer;
        case State:
            return journal::stateText(a);
        case Saved:
            return a.saved.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        // The titles follow the order of Column. A column added there needs a title here and a
        // width in the panel's constructor, since the arrays take their size from ColumnCount and
        // would be filled up with null or 0.
        static const char16_t *const titles[ColumnCount] = {
            u"Ученик", u"Учётная запись", u"Тест", u"Дано ответов", u"Осталось времени", u"Компьютер",
            u"Состояние", u"Сохранено"};
        return QString::fromUtf16(titles[section]);
    }

private:
    QList<InProgressAttempt> m_attempts;
};

InProgressPanel::InProgressPanel(QWidget *parent)
    : QWidget(parent), m_model(new InProgressModel(this)), m_ticker(new Ticker(RefreshInterval, this))
{
    LabelInProgress = new QLabel(this);
    LabelInProgress->setObjectName(QStringLiteral("LabelInProgress"));
    LabelInProgress->setWordWrap(true);
    TableInProgress = new QTableView(this);
    TableInProgress->setObjectName(QStringLiteral("TableInProgress"));
    TableInProgress->setModel(m_model);
    TableInProgress->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableInProgress->verticalHeader()->hide();
    const int widths[InProgressModel::ColumnCount] = {230, 120, 170, 100, 120, 140, 90, 140};
    for (int c = 0; c < InProgressModel::ColumnCount; ++c) // never narrower than the header
        TableInProgress->setColumnWidth(c, std::max(widths[c], TableInProgress->horizontalHeader()->sectionSizeHint(c)));
    TableInProgress->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelInProgress);
    layout->addWidget(TableInProgress, 1);

    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &InProgressPanel::folderChanged);
    connect(m_ticker, &Ticker::timeout, this, &InProgressPanel::refresh);
    m_changeLook = new AtMostEvery(ChangedFolderInterval, [this] { refresh(); }, this);
    connect(&m_reading, &QFutureWatcher<journal::CheckpointLook>::finished, this,
            &InProgressPanel::readFinished);
    m_ticker->start();
}

InProgressPanel::~InProgressPanel()
{
    // The worker has its own copies and never touches the panel, but without this wait it could
    // still be running after the panel is gone.
    m_reading.waitForFinished();
}

void InProgressPanel::setFolders(const QStringList &resultFolders)
{
    if (resultFolders == m_folders)
        return;
    m_folders = resultFolders;
    // The guard is there because QFileSystemWatcher warns when it is given an empty list to
    // remove.
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    for (const QString &folder : m_folders) {
        // A folder that does not exist cannot be watched, but it stays in m_folders, so every look
        // still asks for it.
        if (QFileInfo(folder).isDir())
            m_watcher.addPath(folder);
    }
    refresh();
}

void InProgressPanel::setNowForTests(const QDateTime &now)
{
    nowForTests = now;
}

void InProgressPanel::folderChanged(const QString &folder)
{
    // A set, so repeated signals for one folder merge into a single listing by the next look.
    m_relist.insert(folder);
    m_changeLook->request();
}

void InProgressPanel::refresh()
{
    if (m_looking) {
        m_again = true; // the folder changed while it was read
        return;
    }
    m_again = false;
    m_looking = true;
    const QDateTime now = nowForTests.isValid() ? nowForTests : QDateTime::currentDateTimeUtc();
    // The lambda owns copies of all it needs, so the panel may change while it runs. The exchange
    // empties m_relist as the look starts: a folder reported changed from then on goes into the
    // new set and is listed by the following look instead of being lost.
    m_reading.setFuture(QtConcurrent::run(
        [folders = m_folders, known = m_known, relist = std::exchange(m_relist, {}), now] {
            return journal::lookAtCheckpoints(folders, known, relist, now);
        }));
}

void InProgressPanel::readFinished()
{
    // Cleared first, as refresh() would otherwise only set m_again, both when called below and
    // when called by a slot of refreshed().
    m_looking = false;
    journal::CheckpointLook look = m_reading.result();
    m_known = std::move(look.folders);
    m_listed += look.listed;
    m_read = std::move(look.found);
    m_model->setAttempts(m_read.attempts);
    const auto count = [this](InProgressAttempt::State state) {
        return std::count_if(m_read.attempts.begin(), m_read.attempts.end(),
                             [state](const InProgressAttempt &a) { return a.state == state; });
    };
    // Attempts ended with their record still to be written are named only when there are some.
    const auto ended = count(InProgressAttempt::State::Ended);
    // The ended attempts get their own clause through %4, which is empty at zero. With 2 running,
    // 1 interrupted, 0 abandoned and 1 ended the line starts "Идёт: 2, прервано: 1, брошено: 0,
    // завершено без записанного результата: 1."
    LabelInProgress->setText(
        QStringLiteral("Идёт: %1, прервано: %2, брошено: %3%4. Это попытки без результата: они не "
                       "входят в журнал, оценки, анализ, диаграммы и выгрузки.")
            .arg(count(InProgressAttempt::State::Running))
            .arg(count(InProgressAttempt::State::Interrupted))
            .arg(count(InProgressAttempt::State::Abandoned))
            .arg(ended ? QStringLiteral(", завершено без записанного результата: %1").arg(ended)
                       : QString()));
    emit refreshed();
    // Comes after refreshed(), so listeners see this look's result before the next one starts. If
    // a listener has already called refresh(), m_again is false by now and no second look is
    // queued.
    if (m_again)
        refresh();
}
