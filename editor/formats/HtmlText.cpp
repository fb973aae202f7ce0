#include "HtmlText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString character(const QString &reference)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("nbsp"), QStringLiteral(" ")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("quot"), QStringLiteral("\"")}, {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("laquo"), QStringLiteral("«")}, {QStringLiteral("raquo"), QStringLiteral("»")},
        {QStringLiteral("ndash"), QStringLiteral("–")}, {QStringLiteral("mdash"), QStringLiteral("—")},
        {QStringLiteral("hellip"), QStringLiteral("…")}, {QStringLiteral("deg"), QStringLiteral("°")},
        {QStringLiteral("times"), QStringLiteral("×")}, {QStringLiteral("minus"), QStringLiteral("−")},
    };
    if (reference.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = reference.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? reference.mid(2).toUInt(&ok, 16)
                              : reference.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t cp = code;
            return QString::fromUcs4(&cp, 1);
        }
        return QString();
    }
    return named.value(reference.toLower());
}

} // namespace

QString htmlToText(const QString &html)
{
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    static const QRegularExpression breaks(
        QStringLiteral(R"(<br\s*/?>|</p\s*>|</div\s*>|</li\s*>)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral(R"(<[^>]*>)"));
    static const QRegularExpression reference(QStringLiteral(R"(&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);)"));

    QString text = html;
    text.replace(space, QStringLiteral(" "));
    text.replace(breaks, QStringLiteral("\n"));
    text.remove(tag);

    QString plain;
    qsizetype done = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString c = character(m.captured(1));
        if (c.isEmpty())
            continue; // unknown: left as written
        plain += QStringView(text).sliced(done, m.capturedStart() - done);
        plain += c;
        done = m.capturedEnd();
    }
    plain += QStringView(text).sliced(done);

    QStringList lines = plain.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    return lines.join(QLatin1Char('\n')).trimmed();
}
