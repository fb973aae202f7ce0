/*
 * Compares each soft limit with the least an attempt needs, raises it where the hard limit allows,
 * and returns a text for the first one that stays too low.
 */
#include "ResourceLimits.h"

#include <sys/resource.h>

namespace resourcelimits {

namespace {

// The least value is in the resource's own unit, bytes or descriptors; the text goes into the
// brackets of the message.
struct Need {
    int resource;
    rlim_t least;
    const char16_t *what;
};

// The largest file an attempt writes is its text report, some kilobytes;
// every limit here leaves a wide margin over what an attempt uses.
constexpr Need Needs[] = {
    {RLIMIT_FSIZE, rlim_t(1) << 20, u"размер записываемого файла"},
    {RLIMIT_NOFILE, 64, u"число открытых файлов"},
};

} // namespace

QString raiseOrRefuse()
{
    for (const Need &need : Needs) {
        rlimit limit {};
        // A limit that cannot be read is passed over, not refused.
        if (::getrlimit(need.resource, &limit) != 0)
            continue;
        if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < need.least) {
            // For open files, soft 32 with hard 4096 is raised to 64, but soft 32 with hard 48 is
            // refused.
            if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < need.least) {
                return QStringLiteral("Программа проведения тестирования запущена с ограничением, при котором "
                                      "попытку нельзя сохранить (%1). Тестирование на этом компьютере "
                                      "невозможно: сообщите об этом учителю.")
                    .arg(QString::fromUtf16(need.what));
            }
            // The hard limit goes back unchanged.
            limit.rlim_cur = need.least;
            if (::setrlimit(need.resource, &limit) != 0)
                return QStringLiteral("Программа проведения тестирования не может снять ограничение (%1). "
                                      "Сообщите об этом учителю.")
                    .arg(QString::fromUtf16(need.what));
        }
    }
    return QString();
}

} // namespace resourcelimits
