#include "common/brand.h"
#include "common/settings.h"

namespace korvel {

Brand Brand::current()
{
    const QString app = QStringLiteral("Korvel");
    const QString sec = QStringLiteral("Brand");
    Brand b;
    b.maker = getSetting(app, sec, QStringLiteral("Maker"), QStringLiteral("青萝软件公司"));
    b.brandWord = getSetting(app, sec, QStringLiteral("BrandWord"), QStringLiteral("Korvel"));
    b.web = getSetting(app, sec, QStringLiteral("Web"), QStringLiteral("http://www.korvel.example.cn"));
    b.mail = getSetting(app, sec, QStringLiteral("Mail"), QStringLiteral("service@korvel.example.cn"));
    b.telephone = getSetting(app, sec, QStringLiteral("Telephone"), QStringLiteral("010-00000000"));
    b.fax = getSetting(app, sec, QStringLiteral("Fax"), QStringLiteral("010-00000001"));
    return b;
}

} // namespace korvel
