#include "support/marcrecords.h"

#include "common/marc/iso2709.h"

using namespace korvel::marc;

namespace korvel::bench {

namespace {

Field field(const char *tag, std::initializer_list<std::pair<char, QString>> subfields, const char *ind = "  ")
{
    Field f;
    f.tag = tag;
    f.indicators = ind;
    for (const auto &[code, value] : subfields)
        f.subfields.append({code, toGbk(value)});
    return f;
}

} // namespace

// A catalogue record of a usual size (about 700 bytes), varied by i.
QByteArray makeRecord(int i)
{
    static const QString titles[] = {QStringLiteral("中国通史"), QStringLiteral("计算机程序设计艺术"),
                                     QStringLiteral("红楼梦"), QStringLiteral("数据库系统概论")};
    static const QString authors[] = {QStringLiteral("范文澜著"), QStringLiteral("高德纳著"),
                                      QStringLiteral("曹雪芹著"), QStringLiteral("王珊，萨师煊编著")};
    Record r;
    r.leader = "     nam  22        450 ";
    r.addControlField("001", QByteArray("QV2003050614") + QByteArray::number(100000 + i));
    const int k = i % 4;
    r.fields << field("010", {{'a', QStringLiteral("7-5000-%1-1").arg(i % 10000, 4, 10, QLatin1Char('0'))},
                              {'d', QStringLiteral("CNY%1.50").arg(10 + i % 90)}})
             << field("100", {{'a', QStringLiteral("20030506d2003    em y0chiy0121    ea")}})
             << field("101", {{'a', QStringLiteral("chi")}}, "0 ")
             << field("200", {{'a', titles[k] + QString::number(i)}, {'b', QStringLiteral("专著")},
                              {'f', authors[k]}}, "1 ")
             << field("205", {{'a', QStringLiteral("第%1版").arg(1 + i % 3)}})
             << field("210", {{'a', QStringLiteral("北京")}, {'c', QStringLiteral("中华书局")},
                              {'d', QString::number(1990 + i % 30)}})
             << field("215", {{'a', QString::number(100 + i % 900)}, {'c', QStringLiteral("图")},
                              {'d', QStringLiteral("21cm")}})
             << field("225", {{'a', QStringLiteral("大学教材丛书")}}, "2 ")
             << field("300", {{'a', QStringLiteral("据原书第%1版译出").arg(1 + i % 5)}})
             << field("330", {{'a', QStringLiteral("本书系统地介绍了有关的基本概念、基本原理和方法，内容丰富，"
                                                  "叙述清楚，可作为高等学校有关专业的教材或参考书。")}})
             << field("606", {{'a', QStringLiteral("历史")}, {'y', QStringLiteral("中国")}}, "0 ")
             << field("606", {{'a', QStringLiteral("通史")}}, "0 ")
             << field("690", {{'a', QStringLiteral("K20")}, {'v', QStringLiteral("4")}})
             << field("701", {{'a', authors[k].left(3)}, {'4', QStringLiteral("著")}}, " 0")
             << field("801", {{'a', QStringLiteral("CN")}, {'b', QStringLiteral("青萝软件")},
                              {'c', QStringLiteral("20030506")}}, " 0")
             << field("905", {{'d', QStringLiteral("K20")}, {'e', QString::number(i % 50)}});
    return writeRecord(r);
}

QByteArray makeFile(int n, int first)
{
    QByteArray file;
    for (int i = first; i < first + n; ++i) {
        file += makeRecord(i);
        file += "\r\n";
    }
    return file;
}

} // namespace korvel::bench
