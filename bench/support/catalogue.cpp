#include "support/catalogue.h"

#include "common/database.h"

#include <QDate>
#include <QHash>
#include <QMap>

namespace korvel::bench::catalogue {

namespace {

QStringList words(const QString &spaced) { return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

const QStringList &letters()
{
    static const QStringList l = words(QStringLiteral("A B C D E F G H I J K N O P Q R S T U V X Z"));
    return l;
}
// 40 × 60 × 20 titles; an adjective and a topic together (phraseOf) are in
// about one title in 2,400.
const QStringList &adjectives()
{
    static const QStringList l = words(QStringLiteral(
        "现代 当代 中国 西方 古代 近代 实用 基础 高等 简明 新编 比较 应用 理论 综合 国际 城市 乡村 青少年 大众 "
        "传统 创新 数字 网络 绿色 经典 世界 东方 地方 民族 历代 海外 通俗 图解 趣味 科学 人文 公共 社会 全球"));
    return l;
}
const QStringList &topics()
{
    static const QStringList l = words(QStringLiteral(
        "汉语 文学 哲学 经济 法律 教育 历史 地理 艺术 音乐 美术 建筑 医学 农业 化学 物理 数学 天文 生物 环境 "
        "管理 会计 金融 军事 体育 心理 伦理 宗教 语言 写作 诗歌 小说 戏剧 电影 摄影 书法 园林 交通 航空 机械 "
        "电子 计算机 通信 材料 能源 水利 林业 畜牧 食品 纺织 服装 旅游 新闻 出版 档案 图书馆 博物馆 考古 民俗 家庭"));
    return l;
}
const QStringList &suffixes()
{
    static const QStringList l = words(QStringLiteral(
        "研究 概论 导论 教程 史 手册 词典 文集 选读 十讲 百问 入门 原理 方法 实务 案例 评论 论稿 读本 札记"));
    return l;
}
const QStringList &surnames()
{
    static const QStringList l = words(QStringLiteral(
        "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 "
        "彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 "
        "石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 "
        "万 钱 严 覃 武 戴 莫 孔 向 汤"));
    return l;
}
const QStringList &givenChars()
{
    static const QStringList l = words(QStringLiteral(
        "伟 芳 娜 秀 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 霞 平 刚 桂 华 建 国 文 志 红 玉 兰 "
        "英 海 云 飞 鹏 辉 宇 晨 欣 怡 思 博 浩"));
    return l;
}
const QStringList &roles()
{
    static const QStringList l = words(QStringLiteral("著 编著 主编 编 译 著 著 主编"));
    return l;
}
const QStringList &publishers()
{
    static const QStringList l = words(QStringLiteral(
        "人民出版社 商务印书馆 中华书局 人民文学出版社 科学出版社 高等教育出版社 北京大学出版社 清华大学出版社 "
        "上海古籍出版社 生活·读书·新知三联书店 中国社会科学出版社 机械工业出版社 电子工业出版社 作家出版社"));
    return l;
}
const QStringList &places()
{
    static const QStringList l = words(QStringLiteral("北京 北京 北京 上海 上海 南京 杭州 广州 成都 武汉 长沙 西安"));
    return l;
}
const QStringList &locations()
{
    static const QStringList l = words(QStringLiteral("基藏书库 流通书库 中文阅览室 样本书库 教参书库"));
    return l;
}

template <typename T>
const T &pick(const QList<T> &list, quint64 h) { return list.at(int(h % quint64(list.size()))); }

QString isbn13(qint64 n)
{
    // 978-7-pppp-iiii-c: a group-7 ISBN unique for every n below 50,000,000
    const QString publisher = QString::number(5000 + n / 10000);
    const QString item = QString::number(n % 10000).rightJustified(4, QLatin1Char('0'));
    const QString digits = QStringLiteral("9787") + publisher + item;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    const int check = (10 - sum % 10) % 10;
    return QStringLiteral("978-7-%1-%2-%3").arg(publisher, item).arg(check);
}

QString price(quint64 h)
{
    const qint64 fen = 800 + qint64(h % 12000) / 10 * 10; // 8.00 to 127.90, whole jiao
    return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

bool fillTitlesAndCopies(FillContext &ctx, QString *)
{
    const quint64 seed = ctx.seed;
    QHash<QString, int> lastNumber; // book number given last, by class
    if (!ctx.sink.beginTable(QStringLiteral("zsk"),
                             {"zskid", "cataman", "bookname", "classcode", "zch", "author", "authorcode", "isbn",
                              "pubplace", "pubdate", "ztc", "books", "endnote", "catatime", "edition",
                              "publisher", "pages", "appendix", "booksauthor", "docclass", "lagclass", "measure",
                              "fzqfh", "bookcount"}))
        return false;
    const QDate first(2000, 1, 3);
    const QString docclass = QStringLiteral("中文图书");
    const QString lent = QStringLiteral("借出"), lost = QStringLiteral("丢失"), off = QStringLiteral("注销"),
                  held = QStringLiteral("库本");
    for (qint64 id = 1; id <= ctx.titles; ++id) {
        const quint64 h = mix(seed, quint64(id), 1);
        const QString cls = classOf(seed, id);
        int &number = lastNumber[cls];
        number += (h >> 40) % 100 == 0 ? 2 : 1; // about one number in a hundred left free
        const int n = copiesOf(seed, id);
        const bool series = (h >> 8) % 10 == 0;
        const QString author = authorOf(seed, id);
        QVariantList row{
            id, QStringLiteral("system"), titleOf(seed, id), cls, number, author,
            QString(QChar(u'A' + int((h >> 12) % 26))) + QString::number(10 + (h >> 16) % 90),
            isbnOf(seed, id), pick(places(), h >> 20), QStringLiteral("%1.%2").arg(1990 + (h >> 24) % 35).arg(1 + (h >> 28) % 12),
            pick(topics(), h >> 32) + QStringLiteral("－") + pick(suffixes(), h >> 36),
            series ? pick(adjectives(), h >> 44) + pick(topics(), h >> 48) + QStringLiteral("丛书") : QString(),
            QString(), first.addDays(id * 9000 / ctx.titles), QStringLiteral("第%1版").arg(1 + (h >> 52) % 3),
            pick(publishers(), h >> 54), int(80 + (h >> 56) % 600), QString(),
            series ? authorOf(seed, id + 7) : QString(), docclass, QStringLiteral("chi"), QStringLiteral("21cm"),
            (h >> 60) == 0 ? QStringLiteral("2") : QString(), n};
        if (!ctx.sink.row(row))
            return false;
    }
    if (!ctx.sink.endTable())
        return false;
    // ~3 copies a title: 84 % on the shelf, 10 % lent, 2 % lost, 2 % written
    // off, 2 % not for loan; one copy in ten has a price of its own.
    if (!ctx.sink.beginTable(QStringLiteral("sck"), {"zskid", "barcode", "rollcode", "price", "bookplace",
                                                     "borrowstatus", "bookstatus", "operator"}))
        return false;
    qint64 barcode = 0;
    for (qint64 id = 1; id <= ctx.titles; ++id) {
        const QString titlePrice = price(mix(seed, quint64(id), 2));
        const int n = copiesOf(seed, id);
        for (int k = 0; k < n; ++k) {
            const quint64 c = mix(seed, quint64(id) * 8 + k, 3);
            const int s = int(c % 100);
            if (!ctx.sink.row({id, QString::number(++barcode).rightJustified(10, QLatin1Char('0')), QString(),
                               c % 10 == 9 ? price(c >> 8) : titlePrice, pick(locations(), c >> 16),
                               s >= 98 ? 0 : 1, s < 84 ? held : s < 94 ? lent : s < 96 ? lost : s < 98 ? off : held,
                               QStringLiteral("system")}))
                return false;
        }
    }
    if (!ctx.sink.endTable())
        return false;
    if (!ctx.sink.beginTable(QStringLiteral("zchaotable"), {"ZTFLhao", "maxzchao"}))
        return false;
    QMap<QString, int> ordered;
    for (auto it = lastNumber.cbegin(); it != lastNumber.cend(); ++it)
        ordered.insert(it.key(), it.value());
    for (auto it = ordered.begin(); it != ordered.end(); ++it)
        if (!ctx.sink.row({it.key(), it.value()}))
            return false;
    if (!ctx.sink.endTable())
        return false;
    // The next title id to hand out.
    return ctx.conn.exec(QStringLiteral("UPDATE global SET code = ? WHERE type = 'zskid'"),
                         {QString::number(ctx.titles + 1)});
}

bool fillCopyStore(FillContext &ctx, QString *)
{
    if (!ctx.sink.beginTable(QStringLiteral("taoluTable"),
                             {"bookname", "author", "edition", "isbn", "pubplace", "publisher", "pubdate", "pages",
                              "classcode", "docclass", "lagclass", "price"}))
        return false;
    const qint64 rows = copyStoreRows(ctx.titles);
    for (qint64 j = 1; j <= rows; ++j) {
        const quint64 h = mix(ctx.seed, quint64(j), 4);
        // Half are records of catalogued titles (the same ISBN), half are not.
        const qint64 id = 1 + qint64(h % quint64(ctx.titles));
        const bool catalogued = (h >> 32) % 2 == 0;
        const qint64 other = ctx.titles + j;
        if (!ctx.sink.row({catalogued ? titleOf(ctx.seed, id) : titleOf(ctx.seed, other),
                           authorOf(ctx.seed, catalogued ? id : other), QStringLiteral("第1版"),
                           catalogued ? ownIsbn(id) : ownIsbn(other), pick(places(), h >> 8),
                           pick(publishers(), h >> 16), QStringLiteral("%1").arg(2000 + (h >> 24) % 25),
                           int(100 + (h >> 40) % 500), classOf(ctx.seed, catalogued ? id : other),
                           QStringLiteral("中文图书"), QStringLiteral("chi"), price(h >> 20)}))
            return false;
    }
    return ctx.sink.endTable();
}

bool fillLocations(FillContext &ctx, QString *)
{
    if (!ctx.sink.beginTable(QStringLiteral("czk"), {"bookplace"}))
        return false;
    QStringList seen;
    for (const QString &l : locations())
        if (!seen.contains(l)) {
            seen << l;
            if (!ctx.sink.row({l}))
                return false;
        }
    return ctx.sink.endTable();
}

} // namespace

QString busyClass() { return QStringLiteral("I247.5"); }

QString classOf(quint64 seed, qint64 id)
{
    const quint64 h = mix(seed, quint64(id), 5);
    if (h % 1000 < 56)
        return busyClass();
    // 22 main classes × 90 numbers: about 480 titles a class at 1,000,000
    return letters().at(int((h >> 10) % 22)) + QString::number(10 + (h >> 20) % 90);
}

QString ownIsbn(qint64 id) { return isbn13(id); }

QString isbnOf(quint64 seed, qint64 id)
{
    const quint64 h = mix(seed, quint64(id), 6);
    const int r = int(h % 100);
    if (r < 3)
        return QString();
    if (r < 8 && id > 6)
        return isbn13(id - 1 - qint64((h >> 8) % 5)); // a further volume or reprint
    return isbn13(id);
}

QString titleOf(quint64 seed, qint64 id)
{
    const quint64 h = mix(seed, quint64(id), 7);
    QString t = phraseOf(seed, id) + pick(suffixes(), h >> 24);
    if ((h >> 40) % 8 == 0)
        t += QStringLiteral("（第%1卷）").arg(1 + (h >> 44) % 6);
    return t;
}

QString phraseOf(quint64 seed, qint64 id)
{
    const quint64 h = mix(seed, quint64(id), 7);
    return pick(adjectives(), h) + pick(topics(), h >> 12);
}

QString authorOf(quint64 seed, qint64 id)
{
    const quint64 h = mix(seed, quint64(id), 8);
    QString name = pick(surnames(), h) + pick(givenChars(), h >> 8);
    if ((h >> 16) % 3)
        name += pick(givenChars(), h >> 20);
    return name + pick(roles(), h >> 28);
}

int copiesOf(quint64 seed, qint64 id) { return 1 + int(mix(seed, quint64(id), 9) % 5); }

qint64 copyStoreRows(qint64 titles) { return qMax<qint64>(100, titles / 20); }

QList<TableFiller> fillers()
{
    return {{QStringLiteral("catalogue"), &fillTitlesAndCopies},
            {QStringLiteral("copystore"), &fillCopyStore},
            {QStringLiteral("locations"), &fillLocations}};
}

} // namespace korvel::bench::catalogue
