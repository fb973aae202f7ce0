/*
 * Turns an HTML fragment into plain text in a single pass from left to right. At each position
 * htmlToText tries a comment, a tag, a character reference and white space, in that order, appends
 * what the piece leaves to one output string and moves past it; what none of them accepts is kept
 * as text. The helpers find where a piece ends and look its name up in tables, and the reading
 * mode alters which tags count and how line feeds are treated. Lines are trimmed only after the
 * pass. readsAsHtml runs the same pass and keeps just its verdict.
 */
#include "HtmlText.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

namespace {

// Decodes what stands between "&" and ";": the caller passes "lt" or "#1071" without the marks. An
// empty optional means unknown and leaves the reference in the text; an optional holding an empty
// string, as for "shy", means known and shows nothing. The two must stay apart.
std::optional<QString> character(QStringView reference)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("nbsp"), QStringLiteral(" ")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},     {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("quot"), QStringLiteral("\"")},  {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("laquo"), QStringLiteral("«")},  {QStringLiteral("raquo"), QStringLiteral("»")},
        {QStringLiteral("ndash"), QStringLiteral("–")},  {QStringLiteral("mdash"), QStringLiteral("—")},
        {QStringLiteral("hellip"), QStringLiteral("…")}, {QStringLiteral("deg"), QStringLiteral("°")},
        {QStringLiteral("times"), QStringLiteral("×")},  {QStringLiteral("minus"), QStringLiteral("−")},
        {QStringLiteral("lsquo"), QStringLiteral("‘")},  {QStringLiteral("rsquo"), QStringLiteral("’")},
        {QStringLiteral("ldquo"), QStringLiteral("“")},  {QStringLiteral("rdquo"), QStringLiteral("”")},
        {QStringLiteral("bdquo"), QStringLiteral("„")},  {QStringLiteral("plusmn"), QStringLiteral("±")},
        {QStringLiteral("le"), QStringLiteral("≤")},     {QStringLiteral("ge"), QStringLiteral("≥")},
        {QStringLiteral("ne"), QStringLiteral("≠")},     {QStringLiteral("middot"), QStringLiteral("·")},
        {QStringLiteral("bull"), QStringLiteral("•")},   {QStringLiteral("sect"), QStringLiteral("§")},
        {QStringLiteral("copy"), QStringLiteral("©")},   {QStringLiteral("reg"), QStringLiteral("®")},
        {QStringLiteral("euro"), QStringLiteral("€")},   {QStringLiteral("micro"), QStringLiteral("µ")},
        {QStringLiteral("sup2"), QStringLiteral("²")},   {QStringLiteral("sup3"), QStringLiteral("³")},
        {QStringLiteral("frac12"), QStringLiteral("½")}, {QStringLiteral("shy"), QString()},
        // The rest of what Windows-1251 holds.
        {QStringLiteral("numero"), QStringLiteral("№")}, {QStringLiteral("trade"), QStringLiteral("™")},
        {QStringLiteral("sbquo"), QStringLiteral("‚")},  {QStringLiteral("dagger"), QStringLiteral("†")},
        {QStringLiteral("Dagger"), QStringLiteral("‡")}, {QStringLiteral("permil"), QStringLiteral("‰")},
        {QStringLiteral("lsaquo"), QStringLiteral("‹")}, {QStringLiteral("rsaquo"), QStringLiteral("›")},
        {QStringLiteral("curren"), QStringLiteral("¤")}, {QStringLiteral("brvbar"), QStringLiteral("¦")},
        {QStringLiteral("not"), QStringLiteral("¬")},    {QStringLiteral("para"), QStringLiteral("¶")},
    };
    // The letters by their names: &Acy; is "А", &yacy; "я", &IOcy; "Ё".
    static const QHash<QString, QString> cyrillic = [] {
        // The order is that of the alphabet, since a name's place is added to the code of "А":
        // "SHCH" stands at 25, and 0x410 + 25 is 0x429, "Щ". Moving or dropping an entry shifts
        // the letters after it.
        static const char *const capitals[] = {
            "A", "B", "V", "G", "D", "IE", "ZH", "Z", "I", "J", "K", "L", "M", "N", "O", "P",
            "R", "S", "T", "U", "F", "KH", "TS", "CH", "SH", "SHCH", "HARD", "Y", "SOFT", "E", "YU", "YA"};
        QHash<QString, QString> names;
        // 32 is both the number of names above and the length of each unbroken run of codes,
        // capitals from 0x410 and small letters from 0x430. "Ё" and "ё" lie outside these runs and
        // are added by hand below.
        for (int k = 0; k < 32; ++k) {
            const QString capital = QString::fromLatin1(capitals[k]);
            // A name of one letter keeps it capital: &Acy;, &acy;; longer ones
            // are all capitals or all small: &SHCHcy;, &shchcy;.
            const QString small = capital.toLower();
            names.insert(capital + QStringLiteral("cy"), QString(QChar(char16_t(u'А' + k))));
            names.insert(small + QStringLiteral("cy"), QString(QChar(char16_t(u'а' + k))));
        }
        names.insert(QStringLiteral("IOcy"), QStringLiteral("Ё"));
        names.insert(QStringLiteral("iocy"), QStringLiteral("ё"));
        const std::pair<const char *, char16_t> others[] = {
            {"DJcy", u'Ђ'}, {"djcy", u'ђ'}, {"GJcy", u'Ѓ'}, {"gjcy", u'ѓ'}, {"Jukcy", u'Є'},
            {"jukcy", u'є'}, {"DScy", u'Ѕ'}, {"dscy", u'ѕ'}, {"Iukcy", u'І'}, {"iukcy", u'і'},
            {"YIcy", u'Ї'}, {"yicy", u'ї'}, {"Jsercy", u'Ј'}, {"jsercy", u'ј'}, {"LJcy", u'Љ'},
            {"ljcy", u'љ'}, {"NJcy", u'Њ'}, {"njcy", u'њ'}, {"TSHcy", u'Ћ'}, {"tshcy", u'ћ'},
            {"KJcy", u'Ќ'}, {"kjcy", u'ќ'}, {"Ubrcy", u'Ў'}, {"ubrcy", u'ў'}, {"DZcy", u'Џ'},
            {"dzcy", u'џ'}};
        for (const auto &[name, c] : others)
            names.insert(QString::fromLatin1(name), QString(QChar(c)));
        return names;
    }();
    // "#x42F" and "#1071" both give "Я". A bare "#" leaves no digits to read, so ok stays false
    // and the reference is unknown.
    if (reference.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = reference.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? reference.sliced(2).toUInt(&ok, 16)
                              : reference.sliced(1).toUInt(&ok, 10);
        // Zero, surrogate halves and values beyond the last code point are refused. A code above
        // 0xFFFF takes two QChars, hence fromUcs4 and not a single QChar.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t cp = code;
            return QString::fromUcs4(&cp, 1);
        }
        return std::nullopt;
    }
    const QString name = reference.toString();
    // These names get no second try in small letters: "Shchcy" is neither of the two forms stored
    // and stays unknown.
    if (const auto letter = cyrillic.constFind(name); letter != cyrillic.cend())
        return *letter;
    // Written exactly (&Dagger; is not &dagger;), or in capitals by mistake.
    if (const auto exact = named.constFind(name); exact != named.cend())
        return *exact;
    // "NBSP" and "Copy" are found here. The exact search has to come first, or "Dagger" would be
    // lowered and give "†" instead of "‡".
    const auto it = named.constFind(name.toLower());
    if (it == named.cend())
        return std::nullopt;
    return *it;
}

// The length of a character reference "&…;" at i, 0 when there is none.
qsizetype referenceAt(QStringView s, qsizetype i)
{
    // Counted from the "&", so the ";" is looked for at most ten places on. The bound keeps a text
    // full of bare ampersands from being scanned far for each of them.
    constexpr qsizetype Longest = 10; // "&#x10FFFF;"
    for (qsizetype j = i + 1; j < s.size() && j - i <= Longest; ++j) {
        const QChar c = s.at(j);
        // For "&lt;" at 0 the ";" is at 3 and the length is 4, both marks included. "&;" encloses
        // nothing and is no reference.
        if (c == QLatin1Char(';'))
            return j > i + 1 ? j - i + 1 : 0;
        // Only ASCII letters and digits may stand inside, with "#" allowed just after the "&". The
        // blank in "Tom & Jerry;" therefore ends the search at once.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !(c == QLatin1Char('#') && j == i + 1))
            return 0;
    }
    return 0;
}

// The elements of HTML a question file is seen to hold; in GIFT's default
// format only these are tags.
bool isHtmlElement(const QString &name)
{
    // The names are in small letters because tagAt lowers a name before asking. A name added here
    // makes such tags disappear from texts in the default format, where they had stayed as
    // written.
    static const QSet<QString> names{
        QStringLiteral("a"),       QStringLiteral("abbr"),   QStringLiteral("address"),
        QStringLiteral("article"), QStringLiteral("audio"),  QStringLiteral("b"),
        QStringLiteral("big"),     QStringLiteral("blockquote"), QStringLiteral("body"),
        QStringLiteral("br"),      QStringLiteral("button"), QStringLiteral("canvas"),
        QStringLiteral("caption"), QStringLiteral("center"), QStringLiteral("cite"),
        QStringLiteral("code"),    QStringLiteral("col"),    QStringLiteral("colgroup"),
        QStringLiteral("dd"),      QStringLiteral("del"),    QStringLiteral("dfn"),
        QStringLiteral("div"),     QStringLiteral("dl"),     QStringLiteral("dt"),
        QStringLiteral("em"),      QStringLiteral("embed"),  QStringLiteral("figcaption"),
        QStringLiteral("figure"),  QStringLiteral("font"),   QStringLiteral("footer"),
        QStringLiteral("form"),    QStringLiteral("h1"),     QStringLiteral("h2"),
        QStringLiteral("h3"),      QStringLiteral("h4"),     QStringLiteral("h5"),
        QStringLiteral("h6"),      QStringLiteral("head"),   QStringLiteral("header"),
        QStringLiteral("hr"),      QStringLiteral("html"),   QStringLiteral("i"),
        QStringLiteral("iframe"),  QStringLiteral("img"),    QStringLiteral("input"),
        QStringLiteral("ins"),     QStringLiteral("kbd"),    QStringLiteral("label"),
        QStringLiteral("li"),      QStringLiteral("link"),   QStringLiteral("main"),
        QStringLiteral("mark"),    QStringLiteral("math"),   QStringLiteral("meta"),
        QStringLiteral("nobr"),    QStringLiteral("object"), QStringLiteral("ol"),
        QStringLiteral("option"),  QStringLiteral("p"),      QStringLiteral("picture"),
        QStringLiteral("pre"),     QStringLiteral("q"),      QStringLiteral("s"),
        QStringLiteral("samp"),    QStringLiteral("script"), QStringLiteral("section"),
        QStringLiteral("select"),  QStringLiteral("small"),  QStringLiteral("source"),
        QStringLiteral("span"),    QStringLiteral("strike"), QStringLiteral("strong"),
        QStringLiteral("style"),   QStringLiteral("sub"),    QStringLiteral("sup"),
        QStringLiteral("svg"),     QStringLiteral("table"),  QStringLiteral("tbody"),
        QStringLiteral("td"),      QStringLiteral("textarea"), QStringLiteral("tfoot"),
        QStringLiteral("th"),      QStringLiteral("thead"),  QStringLiteral("title"),
        QStringLiteral("tr"),      QStringLiteral("tt"),     QStringLiteral("u"),
        QStringLiteral("ul"),      QStringLiteral("var"),    QStringLiteral("video"),
        QStringLiteral("wbr"),
    };
    // A word processor's own tags carry a prefix: <o:p>, <w:sdt>.
    return names.contains(name) || name.contains(QLatin1Char(':'));
}

// What a tag shows that plain text cannot, empty for a tag whose text plain
// text shows.
QString unshowableTag(const QString &name)
{
    static const QHash<QString, QString> what{
        {QStringLiteral("img"), QStringLiteral("рисунок")},
        {QStringLiteral("picture"), QStringLiteral("рисунок")},
        {QStringLiteral("svg"), QStringLiteral("рисунок")},
        {QStringLiteral("canvas"), QStringLiteral("рисунок")},
        {QStringLiteral("table"), QStringLiteral("таблица")},
        {QStringLiteral("video"), QStringLiteral("видео")},
        {QStringLiteral("audio"), QStringLiteral("звук")},
        {QStringLiteral("iframe"), QStringLiteral("встроенная страница")},
        {QStringLiteral("object"), QStringLiteral("встроенный объект")},
        {QStringLiteral("embed"), QStringLiteral("встроенный объект")},
        {QStringLiteral("math"), QStringLiteral("формула")},
    };
    const auto it = what.constFind(name);
    // The tag's name follows the word, so that "img" and "svg", which share one word, can be told
    // apart: "рисунок (<svg>)".
    return it == what.cend() ? QString() : QStringLiteral("%1 (<%2>)").arg(*it, name);
}

// Both the opening and the closing tag of these elements go through breakLine. "br" and "hr" are
// absent because they write a line feed even where one already stands.
bool isBlock(const QString &name)
{
    static const QSet<QString> blocks{
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("li"), QStringLiteral("h1"),
        QStringLiteral("h2"), QStringLiteral("h3"),  QStringLiteral("h4"), QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("tr"),  QStringLiteral("dt"), QStringLiteral("dd"),
        QStringLiteral("blockquote"), QStringLiteral("pre"), QStringLiteral("caption"),
        QStringLiteral("ul"), QStringLiteral("ol"),  QStringLiteral("dl"), QStringLiteral("table"),
        QStringLiteral("section"), QStringLiteral("article"), QStringLiteral("header"),
        QStringLiteral("footer"), QStringLiteral("figure"), QStringLiteral("address"),
    };
    return blocks.contains(name);
}

// A file of sound or video that a link or a source names ("…/gimn.mp3"),
// named for the teacher; empty when the tag names none.
QString mediaLinkIn(QStringView tag)
{
    struct Kind {
        const char *extension;
        const char *what;
    };
    static constexpr Kind kinds[] = {
        {".mp3", "звук"},   {".wav", "звук"},   {".ogg", "звук"},   {".oga", "звук"},
        {".m4a", "звук"},   {".aac", "звук"},   {".flac", "звук"},  {".wma", "звук"},
        {".mid", "звук"},   {".mp4", "видео"},  {".webm", "видео"}, {".avi", "видео"},
        {".mov", "видео"},  {".wmv", "видео"},  {".mkv", "видео"},  {".flv", "видео"},
        {".ogv", "видео"},  {".m4v", "видео"},
    };
    // The table's order decides, not the place in the tag: one that names an .mp4 and then an .mp3
    // is reported as sound.
    for (const Kind &k : kinds) {
        const QLatin1StringView extension(k.extension);
        for (qsizetype at = tag.indexOf(extension, 0, Qt::CaseInsensitive); at >= 0;
             at = tag.indexOf(extension, at + 1, Qt::CaseInsensitive)) {
            // A refused hit does not end the search: in "a.mp3.html?b.mp3" the first is followed
            // by "." and passed over, the second counts.
            const qsizetype end = at + extension.size();
            // "a.mp3" ends a name; "a.mp3x" and "a.mp3.html" do not.
            if (end < tag.size() && (tag.at(end).isLetterOrNumber() || tag.at(end) == QLatin1Char('.')))
                continue;
            // The extension comes from the table, so "GIMN.MP3" is shown as ".mp3".
            return QStringLiteral("%1 (ссылка на файл %2)").arg(QString::fromUtf8(k.what), extension);
        }
    }
    return QString();
}

// The end is an index into the whole text, not into the tag, so a caller can take it as its next
// position.
struct Tag {
    QString name; // in small letters
    bool closing = false;
    qsizetype end = 0; // just after its ">"
};

// The tag that begins at i, if one does: "<", an optional "/", a name that
// begins with a letter, then anything but "<" up to ">".
std::optional<Tag> tagAt(QStringView s, qsizetype i, HtmlReading reading)
{
    // The caller must have seen "<" at i; it is not tested again here.
    Tag tag;
    qsizetype j = i + 1;
    if (j < s.size() && s.at(j) == QLatin1Char('/')) {
        tag.closing = true;
        ++j;
    }
    const qsizetype nameStart = j;
    // "2 < 3" and "x<5" fail here, a blank and a digit beginning no name, and their "<" stays
    // text.
    if (j >= s.size() || !(s.at(j).unicode() < 0x80 && s.at(j).isLetter()))
        return std::nullopt;
    // Stops at the first character that cannot belong to a name, so "<br/>" and "<BR class=x>"
    // both give "br". The colon is let in to keep "o:p" whole, which isHtmlElement accepts by that
    // colon.
    while (j < s.size() && s.at(j).unicode() < 0x80
           && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char(':') || s.at(j) == QLatin1Char('-')))
        ++j;
    tag.name = s.sliced(nameStart, j - nameStart).toString().toLower();
    for (; j < s.size(); ++j) {
        // A second "<" before any ">" shows that the first was a plain sign: in "a<b or <i>c</i>"
        // the first stays text, and "<i>" is still found when the pass reaches it.
        if (s.at(j) == QLatin1Char('<'))
            return std::nullopt;
        if (s.at(j) == QLatin1Char('>'))
            break;
    }
    if (j >= s.size())
        return std::nullopt;
    tag.end = j + 1;
    // "vector<int>" has the form of a tag, so only the name can save it: Default refuses it here,
    // Declared takes it as a tag.
    if (reading == HtmlReading::Default && !isHtmlElement(tag.name))
        return std::nullopt;
    return tag;
}

// Where the element whose contents are no text ends: after its closing tag,
// or at the end of the text.
qsizetype afterElement(QStringView s, qsizetype from, const QString &name)
{
    const QString closing = QStringLiteral("</") + name;
    // "</script" also begins "</scripts>", so each hit is parsed and its whole name compared.
    // Reading it as Declared leaves the decision on the name to that comparison alone.
    for (qsizetype at = s.indexOf(closing, from, Qt::CaseInsensitive); at >= 0;
         at = s.indexOf(closing, at + 1, Qt::CaseInsensitive)) {
        const std::optional<Tag> tag = tagAt(s, at, HtmlReading::Declared);
        if (tag && tag->name == name)
            return tag->end;
    }
    // With no closing tag the rest of the text counts as contents, and htmlToText drops it.
    return s.size();
}

// isSpace accepts U+00A0 too; it is excluded so that a no-break space is not squeezed together
// with the blanks around it.
bool isWhite(QChar c, HtmlReading reading)
{
    if (reading == HtmlReading::Default && c == QLatin1Char('\n'))
        return false; // the text's own line break stays
    return c.isSpace() && c != QChar(0x00A0);
}

} // namespace

PlainText htmlToText(const QString &html, HtmlReading reading)
{
    PlainText result;
    QString out;
    out.reserve(html.size());
    const QStringView s(html);
    qsizetype i = 0;
    bool inPre = false; // a <pre> keeps its lines
    // Adds nothing at the start of the output or right after a line feed. In "a</p><p>b" the
    // closing tag writes the break and the opening one finds it there, which gives two lines and
    // no empty one between them.
    const auto breakLine = [&out] {
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
    };
    while (i < s.size()) {
        const QChar c = s.at(i);
        // Must come before the tag test: "!" is no letter, so tagAt would refuse "<!--" and the
        // comment would be kept as text. A comment that is not closed takes the rest of the text
        // with it.
        if (c == QLatin1Char('<') && s.sliced(i).startsWith(QLatin1String("<!--"))) {
            const qsizetype end = s.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? s.size() : end + 3;
            result.changed = true;
            continue;
        }
        if (c == QLatin1Char('<')) {
            if (const std::optional<Tag> tag = tagAt(s, i, reading)) {
                result.changed = true;
                const QStringView whole = s.sliced(i, tag->end - i);
                i = tag->end;
                // A flag and not a depth: the first closing tag ends it, however many were opened.
                if (tag->name == QLatin1String("pre"))
                    inPre = !tag->closing;
                // Closing tags go no further, so only opening ones are reported as unshowable,
                // skip contents or write "^" and "_".
                if (tag->closing) {
                    if (isBlock(tag->name))
                        breakLine();
                    continue;
                }
                // The first find is kept for the whole text. The element is asked before its
                // attributes, so a video tag with src "a.mp4" is reported as "видео (<video>)" and
                // not as a link to a file.
                if (result.unshowable.isEmpty())
                    result.unshowable = unshowableTag(tag->name);
                if (result.unshowable.isEmpty())
                    result.unshowable = mediaLinkIn(whole);
                // i already stands after the opening tag, where afterElement has to start. The
                // next branch does not ask what the output ends with, so "<br><br>" leaves an
                // empty line.
                if (tag->name == QLatin1String("script") || tag->name == QLatin1String("style"))
                    i = afterElement(s, i, tag->name);
                else if (tag->name == QLatin1String("br") || tag->name == QLatin1String("hr"))
                    out += QLatin1Char('\n');
                else if (isBlock(tag->name))
                    breakLine(); // a block begins on a line of its own
                else if (tag->name == QLatin1String("sup"))
                    out += QLatin1Char('^');
                else if (tag->name == QLatin1String("sub"))
                    out += QLatin1Char('_');
                continue;
            }
        }
        if (c == QLatin1Char('&')) {
            if (const qsizetype length = referenceAt(s, i); length > 0) {
                // The decoded text goes straight to the output and is not read again: "&lt;b&gt;"
                // ends as the characters "<b>", and "&amp;lt;" as "&lt;". When the name is unknown
                // only the "&" is copied below, and the rest follows as ordinary text.
                if (const std::optional<QString> decoded = character(s.sliced(i + 1, length - 2))) {
                    out += *decoded;
                    i += length;
                    result.changed = true;
                    continue;
                }
            }
        }
        if (c == QLatin1Char('\n') && reading == HtmlReading::Default) {
            // The text's own line break (GIFT's default format) after one a
            // tag made is no second one.
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            // The blanks had to go first: after "a<br> " the output ends with a blank, which would
            // hide the line feed before it and let a second one in.
            if (!out.endsWith(QLatin1Char('\n')))
                out += c;
            ++i;
            continue;
        }
        // Only the Declared reading gets here, as Default has dealt with line feeds above. The
        // white space test below would make a blank of this one.
        if (inPre && c == QLatin1Char('\n')) {
            out += c;
            ++i;
            continue;
        }
        if (isWhite(c, reading)) {
            while (i < s.size() && isWhite(s.at(i), reading))
                ++i;
            out += QLatin1Char(' ');
            continue;
        }
        out += c;
        ++i;
    }
    if (reading == HtmlReading::Default && !result.changed) {
        // The pass squeezes blanks even where no markup stands: "a  b" is "a b" in out. Hence the
        // input itself is handed back and not out.
        result.text = html; // no markup: the text as it is
        return result;
    }
    // Trimming each line removes blanks the pass left beside line feeds; the last trim drops empty
    // lines at both ends, such as the break written by a final "</p>".
    QStringList lines = out.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    result.text = lines.join(QLatin1Char('\n')).trimmed();
    // In the Declared reading lost white space counts as a change too: " a " gives "a" and true.
    // Default arrives here with the flag already set.
    result.changed = result.changed || result.text != html;
    return result;
}

// Works because the Default reading sets the flag for markup alone and not for squeezed blanks. It
// costs a full conversion, whose text is thrown away.
bool readsAsHtml(const QString &text)
{
    return htmlToText(text, HtmlReading::Default).changed;
}
