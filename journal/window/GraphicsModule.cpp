/*
 * Loads the graphics library on the first get() and hands out the one JournalGraphics object it
 * yields. Path, outcome, failure text and whether the user was told live in one static state. A
 * failed load is remembered too, so later calls repeat the message if asked to, but not the
 * attempt; only setPath() allows a new one.
 */
#include "GraphicsModule.h"

#include "JournalGraphics.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace GraphicsModule {
namespace {

const QString FileName = QStringLiteral("libitogi-grafika.so");

struct State {
    QString path;     // set by setPath, empty: beside the program
    bool tried = false;
    bool told = false;
    JournalGraphics *graphics = nullptr;
    QString failure;
};

State &state()
{
    static State s;
    return s;
}

// Loads the library once; the library stays loaded, since charts it made
// live on in the windows.
void load()
{
    State &s = state();
    // Set before anything can fail, so each early return below counts as the one attempt.
    s.tried = true;
    const QString file = path();
    if (!QFileInfo::exists(file)) {
        s.failure = QStringLiteral("файла нет");
        return;
    }
    // The destructor of a QLibrary does not unload the file, so s.graphics stays valid after this
    // local object is gone.
    QLibrary library(file);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint); // a symbol missing fails here, not at its first call
    if (!library.load()) {
        s.failure = library.errorString();
        return;
    }
    const auto entry = reinterpret_cast<JournalGraphicsEntry>(library.resolve(JournalGraphicsEntryName));
    if (!entry) {
        s.failure = QStringLiteral("в нём нет функции %1").arg(QLatin1String(JournalGraphicsEntryName));
        return;
    }
    s.graphics = entry(JournalGraphics::Version);
    if (!s.graphics)
        s.failure = QStringLiteral("он от другой версии программы");
}

} // namespace

JournalGraphics *get(QWidget *parent, Tell tell)
{
    State &s = state();
    if (!s.tried)
        load();
    // A message shown for either kind of call sets told, which silences later Tell::Once calls but
    // not Tell::Always ones.
    if (!s.graphics && (tell == Tell::Always || !s.told)) {
        s.told = true;
        MessageBox::error(parent, QStringLiteral("Не удалось загрузить модуль диаграмм и печати «%1»: %2.")
                                      .arg(QDir::toNativeSeparators(path()), s.failure));
    }
    return s.graphics;
}

QString failure()
{
    return state().failure;
}

QString path()
{
    const QString &set = state().path;
    return set.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(FileName) : set;
}

void setPath(const QString &path)
{
    state() = State{};
    state().path = path;
}

} // namespace GraphicsModule
