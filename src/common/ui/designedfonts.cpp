#include "common/ui/designedfonts.h"

#include <QStringList>

namespace korvel {

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString serifFallback = QStringLiteral("Noto Serif CJK SC");
    const QString sansFallback = QStringLiteral("Noto Sans CJK SC");
    const QStringList song{QStringLiteral("AR PL UMing CN"), serifFallback, sansFallback};
    const QStringList kai{QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UMing CN"), serifFallback};
    const QStringList hei{QStringLiteral("WenQuanYi Zen Hei Mono"), sansFallback, serifFallback};
    const QStringList yahei{QStringLiteral("WenQuanYi Zen Hei"), sansFallback, serifFallback};
    for (const char16_t *name : {u"宋体", u"新宋体", u"SimSun", u"NSimSun", u"仿宋", u"仿宋_GB2312", u"FangSong"})
        QFont::insertSubstitutions(QString::fromUtf16(name), song);
    for (const char16_t *name : {u"楷体", u"楷体_GB2312", u"KaiTi"})
        QFont::insertSubstitutions(QString::fromUtf16(name), kai);
    for (const char16_t *name : {u"黑体", u"SimHei"})
        QFont::insertSubstitutions(QString::fromUtf16(name), hei);
    for (const char16_t *name : {u"微软雅黑", u"Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf16(name), yahei);
}

QFont designedDefaultFont()
{
    installFontSubstitutions();
    return QFont(QStringLiteral("宋体"), 9);
}

} // namespace korvel
