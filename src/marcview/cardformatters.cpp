#include "marcview/cardformatters.h"
#include "common/globals.h"

namespace korvel {

const QString CardFormatters::kMissingTitleMessage = QStringLiteral("本条记录缺少题名，无法正常显示！");

namespace {

const QChar kDelimiter(0x1F);
const QString kCrLf = QStringLiteral("\r\n");

// Calls f(code, value) for each subfield of a field text, in order. The
// last character (the terminator) is dropped and whatever stands before the
// first delimiter (the indicators) is passed over. A delimiter right after
// another yields a subfield whose code is that delimiter.
template<typename F>
void walk(const QString &marcDai, F f)
{
    if (marcDai.isEmpty())
        return;
    const QStringView text = QStringView(marcDai).chopped(1);
    qsizetype p = text.indexOf(kDelimiter);
    while (p >= 0) {
        const qsizetype next = text.indexOf(kDelimiter, p + 1);
        const qsizetype end = next >= 0 ? next : text.size();
        if (p + 1 < end) // a code follows; a delimiter as the code is passed over by every caller
            f(text[p + 1], text.sliced(p + 2, end - p - 2).toString());
        p = next;
    }
}

// When g is empty it becomes v; otherwise g + sep + v.
void append(QString &g, const QString &v, QStringView sep)
{
    if (g.isEmpty()) {
        g = v;
    } else {
        g += sep;
        g += v;
    }
}

} // namespace

QString zdxsKaPian::JoinSubfieldA(const QString &marcDai)
{
    QString g;
    walk(marcDai, [&](QChar code, const QString &v) {
        if (code == u'a')
            append(g, v, u" 、");
    });
    return g;
}

QString CardFormatters::Kapian010(const QString &marcDai) const
{
    const QString priceMark = m_program == CardProgram::CatDesk ? QStringLiteral(":￥") : QStringLiteral(":");
    QString t;
    walk(marcDai, [&](QChar code, const QString &v) {
        switch (code.unicode()) {
        case u'a':
            if (t.isEmpty())
                t = QStringLiteral("ISBN ") + v;
            else
                t += kCrLf + QStringLiteral("  ISBN ") + v;
            break;
        case u'b':
            t += QStringLiteral("（") + v + QStringLiteral("）");
            break;
        case u'd':
            t += priceMark + v;
            break;
        case u'z':
            if (t.isEmpty())
                t = QStringLiteral("无效的ISBN:") + v;
            else
                t += kCrLf + QStringLiteral("  无效的ISBN:") + v;
            break;
        default:
            break;
        }
    });
    return trimBlanks(t);
}

QString CardFormatters::Kapian200(const QString &marcDai, QStringList *messages) const
{
    QString t;
    walk(marcDai, [&](QChar code, const QString &v) {
        switch (code.unicode()) {
        case u'a': case u'c': case u'i': append(t, v, u"，"); break;
        case u'd': append(t, v, u"＝"); break;
        case u'e': append(t, v, u"："); break;
        case u'h': append(t, v, u"·"); break;
        case u'v': append(t, v, u"．"); break;
        case u'f':
            if (t.isEmpty()) {
                if (messages)
                    messages->append(kMissingTitleMessage);
            } else {
                t += u"／";
                t += v;
            }
            break;
        case u'g':
            if (t.isEmpty() && messages)
                messages->append(kMissingTitleMessage);
            append(t, v, u"；");
            break;
        default:
            break;
        }
    });
    return trimBlanks(t);
}

QString CardFormatters::Kapian205(const QString &marcDai) const
{
    QString e, r;
    walk(marcDai, [&](QChar code, const QString &v) {
        if (code == u'a')
            e = v;
        else if (code == u'f')
            append(r, v, u"；");
    });
    if (e.isEmpty())
        return QString();
    QString out = QStringLiteral("·—") + e;
    if (!r.isEmpty())
        out += u',' + r;
    return trimBlanks(out);
}

QString CardFormatters::Kapian206(const QString &marcDai) const
{
    QString g;
    walk(marcDai, [&](QChar code, const QString &v) {
        if (code == u'a')
            append(g, v, u"、");
    });
    return g.isEmpty() ? QString() : QStringLiteral("·—") + trimBlanks(g);
}

QString CardFormatters::Kapian207(const QString &marcDai) const
{
    QString g;
    walk(marcDai, [&](QChar code, const QString &v) {
        if (code != u'a')
            return;
        if (g.isEmpty())
            g = QStringLiteral("·—") + v;
        else
            g += QStringLiteral("、") + v;
    });
    return trimBlanks(g);
}

QString CardFormatters::Kapian208(const QString &marcDai) const
{
    QString e, r;
    walk(marcDai, [&](QChar code, const QString &v) {
        if (code == u'a')
            e = v;
        else if (code == u'd')
            append(r, v, u"=");
    });
    if (e.isEmpty())
        return QString();
    QString out = QStringLiteral("·—") + e;
    if (!r.isEmpty())
        out += u'=' + r;
    return trimBlanks(out);
}

QString CardFormatters::Kapian210(const QString &marcDai) const
{
    if (marcDai.isEmpty())
        return QString();
    QString p, m;
    walk(marcDai, [&](QChar code, const QString &v) {
        switch (code.unicode()) {
        case u'a': append(p, v, u"；"); break;
        case u'b': p += QStringLiteral("（") + v + u')'; break;
        case u'c': p += QStringLiteral("：") + v; break;
        case u'd': p += QStringLiteral("，") + v; break;
        case u'e': append(m, v, u"；"); break;
        case u'f': append(m, v, u","); break;
        case u'g': append(m, v, u"："); break;
        case u'h': append(m, v, u"，"); break;
        default: break;
        }
    });
    QString out = QStringLiteral("·—") + trimBlanks(p);
    if (!m.isEmpty())
        out += QStringLiteral("（") + trimBlanks(m) + QStringLiteral("）");
    return out;
}

QString CardFormatters::Kapian215(const QString &marcDai) const
{
    const bool pages = m_program == CardProgram::CatDesk;
    QString a, c, d, e;
    walk(marcDai, [&](QChar code, const QString &v) {
        switch (code.unicode()) {
        case u'a': append(a, pages ? v + QStringLiteral("页") : v, u"、"); break;
        case u'c': c = v; break;
        case u'd': append(d, v, u"、"); break;
        case u'e': append(e, v, u"、"); break;
        default: break;
        }
    });
    if (a.isEmpty() && c.isEmpty() && d.isEmpty() && e.isEmpty())
        return QString();
    QString out = kCrLf + QStringLiteral("  ") + a;
    if (!c.isEmpty())
        out += QStringLiteral("：") + c;
    if (!d.isEmpty())
        out += QStringLiteral("；") + d;
    if (!e.isEmpty())
        out += u'+' + e;
    return out;
}

QString CardFormatters::Kapian225(const QString &marcDai) const
{
    QString t;
    walk(marcDai, [&](QChar code, const QString &v) {
        switch (code.unicode()) {
        case u'a': case u'i': case u'x': append(t, v, u"，"); break;
        case u'd': append(t, v, u"＝"); break;
        case u'e': append(t, v, u"："); break;
        case u'h': append(t, v, u"·"); break;
        case u'v': append(t, v, u"；"); break;
        case u'f':
            if (!t.isEmpty()) {
                t += u"／";
                t += v;
            }
            break;
        default:
            break;
        }
    });
    return trimBlanks(t);
}

QString CardFormatters::Kapian327(const QString &marcDai) const
{
    QString g;
    walk(marcDai, [&](QChar code, const QString &v) {
        if (code == u'a')
            append(g, v, u"·—");
    });
    return trimBlanks(g);
}

QString CardFormatters::Kapian686(const QString &marcDai) const
{
    QString g;
    walk(marcDai, [&](QChar code, const QString &v) {
        if (code == u'a')
            append(g, v, u",");
    });
    return trimBlanks(g);
}

} // namespace korvel
