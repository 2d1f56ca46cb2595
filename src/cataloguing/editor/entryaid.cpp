#include "cataloguing/editor/entryaid.h"

#include <QDate>

namespace korvel::marced {

namespace {

AidElement fixed(int position, const QString &text)
{
    AidElement e;
    e.position = position;
    e.length = int(text.size());
    e.kind = AidKind::Fixed;
    e.fixedText = text;
    e.filler = QStringLiteral("#");
    return e;
}

AidElement single(int position, const QString &accepted, QList<AidEntry> entries, bool picks = true)
{
    AidElement e;
    e.position = position;
    e.length = 1;
    e.kind = AidKind::Single;
    e.filler = QStringLiteral("#");
    e.accepted = accepted;
    e.entries = std::move(entries);
    e.picksFromList = picks;
    return e;
}

AidElement code(int position, int length, const QString &filler, QList<AidEntry> entries, bool picks)
{
    AidElement e;
    e.position = position;
    e.length = length;
    e.kind = AidKind::Code;
    e.filler = filler;
    e.codeLength = length;
    e.entries = std::move(entries);
    e.picksFromList = picks;
    return e;
}

AidElement year(int position)
{
    AidElement e;
    e.position = position;
    e.length = 4;
    e.kind = AidKind::Year;
    e.filler = QStringLiteral("####");
    return e;
}

// Entries without explanations.
QList<AidEntry> plain(const QStringList &entries)
{
    QList<AidEntry> list;
    for (const QString &e : entries)
        list.append({e, QString()});
    return list;
}

AidTable makeLeaderTable()
{
    AidTable t;
    t.formName = QStringLiteral("frmHelpLR000");
    t.caption = QStringLiteral("头标区辅助录入");
    t.valueTip = QStringLiteral("记录头标区");
    t.valueLength = 24;
    t.showsNotes = true;

    const QList<AidEntry> status = {
        {QStringLiteral("c=经修改的记录"),
         QStringLiteral("当由于改错而变更成为一个新记录，或者记录中有字段被删除，均为经修改的记当使用“c”。对于先前发行的出版前记录（如CIP在版编目记录），若整个记录由后来发行的记录替代，则后发行的记录要和代码“p”而是“c”。因此，一个以前标定为“n”、“o”、或“p”的记录，若做了更改其代码均应为“c”。")},
        {QStringLiteral("d=被删除的记录"),
         QStringLiteral("为了标识一个记录不再有效，可以通过提供该记录的记录控制号（这类记录可以不仅包含记当头标、地址目次区和001记录控制号字段）或者提供记录发行时的全部字段的方法进行交换。无论哪种情况，均可使用一般性附注字段300来说明该记录被删除的原因。")},
        {QStringLiteral("n=新记录"),
         QStringLiteral("新记录（包括出版前记录，如CIP记录）用“N”标识。如果已发行较高层记录，则取用代码“o”而不用“n”。")},
        {QStringLiteral("o=曾发行较高层次记录"),
         QStringLiteral("在分层体系中，低于已发行的最高记录的各层新记录，用“o”表示。（参见第8字符位，即层次等级取2）")},
        {QStringLiteral("p=曾发行不完整的记录或出版前记录"), QStringLiteral("用于替代出版前记录（如CIP记录）的记录。")},
    };
    const QList<AidEntry> type = {
        {QStringLiteral("a=文字资料印刷品录"), QStringLiteral("文字资料印刷品")},
        {QStringLiteral("b=文字资料手稿"), QStringLiteral("文字资料手稿")},
        {QStringLiteral("c=乐谱印刷品"), QStringLiteral("乐谱印刷品")},
        {QStringLiteral("d=乐谱手稿"), QStringLiteral("乐谱手稿")},
        {QStringLiteral("e=测绘资料印刷品"), QStringLiteral("测绘资料印刷品")},
        {QStringLiteral("f=测绘资料手稿"), QStringLiteral("测绘资料手稿")},
        {QStringLiteral("g=放映和视频资料"), QStringLiteral("电影、数字用电影片、幻灯插片、透明胶片、录像制品。")},
        {QStringLiteral("i=非音乐性录音资料"), QStringLiteral("非音乐性录音资料")},
        {QStringLiteral("j=音乐性录音资料"), QStringLiteral("音乐性录音资料")},
        {QStringLiteral("k=二维图形"), QStringLiteral("图画、设计图等。")},
        {QStringLiteral("l=计算机存贮价质"), QStringLiteral("计算机存贮价质")},
        {QStringLiteral("m=多媒体"), QStringLiteral("多媒体")},
        {QStringLiteral("r=三维制品和教具"), QStringLiteral("三维制品和教具")},
        {QStringLiteral("u=拓片"), QStringLiteral("拓片")},
        {QStringLiteral("v=善本书"), QStringLiteral("善本书")},
    };
    const QList<AidEntry> level = {
        {QStringLiteral("a=分析级(组成部分)"),
         QStringLiteral("该书目所描述的实体在物理上包含在另一实体之中。采用代码“a”的实例有：刊物中的一篇文章；刊物中的一个连续性栏目或专辑；会议文集中的一篇论文。")},
        {QStringLiteral("m=专著"),
         QStringLiteral("以一册或限定数量分册即可出全的出版物。采用代码“m”的实例有：单行本专著，套本（多卷专著），套书之单册，报纸之特刊，单张地图，地图集，计划以有限量分册出全的丛编，地球仪。")},
        {QStringLiteral("s=连续出版物"),
         QStringLiteral("以连续的卷期并计划无限期连续出版的出版物。采用代码“s“的实例有：仍在出版的期刊（现刊）；已停止出版的整套期刊报纸：年鉴等。")},
        {QStringLiteral("c＝合集"),
         QStringLiteral("汇集型书目实体。采用代码“c”的实例有；盒装的册子汇集；各种不同形式的资料汇部为一集；个人作者的全部手稿等。该代码适用于合集。")},
    };
    const QList<AidEntry> hierarchy = {
        {QStringLiteral("#=层次关系未定或不采用层次结构"), QStringLiteral("层次关系未定或不采用层次结构")},
        {QStringLiteral("0=无层次关系"), QStringLiteral("无层次关系")},
        {QStringLiteral("1=最高层次记录"), QStringLiteral("最高层次记录")},
        {QStringLiteral("2=低于最高层级的记录"), QStringLiteral("所有的低层记录")},
    };
    const QList<AidEntry> encoding = {
        {QStringLiteral("#=完全级"), QStringLiteral("编制机读记录时，曾与出版式物核对过。")},
        {QStringLiteral("1=次级1"),
         QStringLiteral("编制机读记录时，未核对过编目实体。例如：该记录是桶据目录卡制作的，其字段号、指示符和子字段代码可能不具有与源文献核对过的那种可靠性和准确性。")},
        {QStringLiteral("2=次级2"),
         QStringLiteral("该记录为出版前记录（在版式编目记录）。这类记录通常是不完整的。如载体形态字段可能没有或者不全。")},
        {QStringLiteral("3=次级3"),
         QStringLiteral("该记录为不完整的记录，而且以后可能或不可能由发行机构升级为完全级的记录。在版编目记录用次级2。")},
    };
    const QList<AidEntry> form = {
        {QStringLiteral("#=记录完全采用ＩＳＢＤ格式"),
         QStringLiteral("记录中出现的全部ＩＳＢＤ数据元素都有符合ＩＳＢＤ规定。因中国国家标准文献著录规则（包括各分则）与ＩＳＢＤ等效，帮对于完全采用国标者用也用该代码标示。")},
        {QStringLiteral("i＝记录为部分的或不完全的ＩＳＢＤ格式"), QStringLiteral("不是全部而是部分字段符合ＩＳＢＤ规定。")},
        {QStringLiteral("n＝记录为非ＩＳＢＤ类格式"), QStringLiteral("记录中的数据元素不符合ＩＳＢＤ规定。")},
    };

    t.elements = {
        fixed(0, QStringLiteral("?????")),
        single(5, QStringLiteral("cdnop#"), status),
        single(6, QStringLiteral("abcdefgijklmruv#"), type),
        single(7, QStringLiteral("amsc#"), level),
        single(8, QStringLiteral("012#"), hierarchy),
        fixed(9, QStringLiteral("#")),
        fixed(10, QStringLiteral("2")),
        fixed(11, QStringLiteral("2")),
        fixed(12, QStringLiteral("?????")),
        single(17, QStringLiteral("123#"), encoding),
        single(18, QStringLiteral("in#"), form),
        fixed(19, QStringLiteral("#")),
        fixed(20, QStringLiteral("450#")),
    };
    const QStringList captions = {
        QStringLiteral("记录长度"),   QStringLiteral("记录状态"),     QStringLiteral("记录类型"),
        QStringLiteral("书目级别"),   QStringLiteral("层次等级"),     QStringLiteral("未定义"),
        QStringLiteral("指示符长度"), QStringLiteral("子字段长度"),   QStringLiteral("数据起始地址"),
        QStringLiteral("编目等级"),   QStringLiteral("著录格式"),     QStringLiteral("未定义"),
        QStringLiteral("地址目次区结构"),
    };
    const QStringList tips = {
        QString(), QStringLiteral("查看记录状态列表"), QStringLiteral("查看记录类型列表"),
        QStringLiteral("查看书目级别列表"), QStringLiteral("查看层次等级列表"), QString(), QString(), QString(),
        QString(), QStringLiteral("查看编目等级列表"), QStringLiteral("查看著录格式列表"), QString(), QString(),
    };
    for (int i = 0; i < 13; ++i) {
        const bool coded = t.elements[i].kind != AidKind::Fixed;
        t.labels.append({captions[i], {i}, coded ? i : -1, tips[i]});
    }
    t.dropBoxes = {1, 2, 3, 4, 9, 10};
    t.dropAnchors = t.dropBoxes;
    return t;
}

AidTable makeField100Table()
{
    AidTable t;
    t.formName = QStringLiteral("frmHelpLR100");
    t.caption = QStringLiteral("100字段辅助录入");
    t.valueTip = QStringLiteral("100字段");
    t.valueLength = 36;
    t.showsNotes = false;

    const QList<AidEntry> dateType = plain({
        QStringLiteral("a=现仍出版连续出版物"),
        QStringLiteral("b=已停刊的连续出版物"),
        QStringLiteral("c=刊行状态不明的连续出版物"),
        QStringLiteral("d=一交或一年内出全的专著"),
        QStringLiteral("e=复制本（重印本、影印本、再版本、摹抄本和拓本）"),
        QStringLiteral("f=出版年不确定的专著"),
        QStringLiteral("g=出版时间超过一年的专著"),
        QStringLiteral("h=具有实际出版时间和版权/特许专卖权的专著"),
        QStringLiteral("i=具有发表/发行是期和制作日期的专著"),
        QStringLiteral("j=具有详细出版时间专著"),
    });
    const QList<AidEntry> audience = plain({
        QStringLiteral("a=青少年（一般性。当b c d 或e未采用或不适用时）"),
        QStringLiteral("b=学龄前儿童（0-5岁）"),
        QStringLiteral("c=学龄儿童（5-10岁）"),
        QStringLiteral("d=少年儿童（9-14岁）"),
        QStringLiteral("e=青年（14-20岁）"),
        QStringLiteral("k=成人（学术）"),
        QStringLiteral("m=成人（一般）"),
        QStringLiteral("u=不详"),
    });
    const QList<AidEntry> government = plain({
        QStringLiteral("a=中央（国家、联邦）级"),
        QStringLiteral("b=省、直辖市、自治区、州"),
        QStringLiteral("c=县、省辖市"),
        QStringLiteral("d=市、乡、镇"),
        QStringLiteral("e=中央级以下地政机构的联合出版物"),
        QStringLiteral("f=国际机构"),
        QStringLiteral("g=流亡政府或地下政府"),
        QStringLiteral("h=级别不详"),
        QStringLiteral("u=无法确定是否为政府出版物"),
        QStringLiteral("y=非政府出版物"),
        QStringLiteral("z=其它政府级别"),
    });
    const QList<AidEntry> modified = plain({QStringLiteral("0=记录无变更"), QStringLiteral("1=记录有变更")});
    const QList<AidEntry> language = plain({
        QStringLiteral("chi=汉语"),
        QStringLiteral("ara=阿拉伯语"),
        QStringLiteral("che=车臣语"),
        QStringLiteral("chu=古代俄语"),
        QStringLiteral("egy=埃及语"),
        QStringLiteral("eng=英语"),
        QStringLiteral("epo=世界语"),
        QStringLiteral("fre=法语"),
        QStringLiteral("ger=德语"),
        QStringLiteral("grc=古希腊语"),
        QStringLiteral("jpn=日语"),
        QStringLiteral("kor=朝语"),
        QStringLiteral("mon=蒙古语"),
        QStringLiteral("rus=俄语"),
        QStringLiteral("sit=汉藏语系"),
        QStringLiteral("tib=藏语"),
        QStringLiteral("san=梵语"),
    });
    const QList<AidEntry> transliteration = plain({
        QStringLiteral("a=ISO(国际标准化组织）音译表，包括汉语拼音方案"),
        QStringLiteral("b=其它音译方案"),
        QStringLiteral("c=多种音译体系：ISO或其它方案"),
        QStringLiteral("y=未使用音译"),
    });
    const QList<AidEntry> charset = plain({
        QStringLiteral("01=ISO  646，IRV version(基本拉丁集）"),
        QStringLiteral("02=ISO  Registration #37(基本基里尔集）"),
        QStringLiteral("03=ISO  5426（扩充拉丁集）"),
        QStringLiteral("04=ISO DIS   5427（扩充基里尔集）"),
        QStringLiteral("05=ISO 5428（希腊集）"),
        QStringLiteral("06=ISO 6438 （非洲编码字符集）"),
        QStringLiteral("10=GB/IEC 2312-80信息交换用汉字编码字符集基本集（双七位）"),
        QStringLiteral("50=ISO/IEC 10646 通用多八位编码字符集"),
    });
    const QList<AidEntry> extraCharset =
        plain({QStringLiteral("12=交换用汉字编码辅助集 3"), QStringLiteral("13=交换用汉字编码辅助集 5")});
    const QList<AidEntry> script = plain({
        QStringLiteral("ba=拉丁文"),
        QStringLiteral("ca=基里尔文"),
        QStringLiteral("da =日文—文字类型未指定"),
        QStringLiteral("db=日文—汉字"),
        QStringLiteral("dc=日文—假名"),
        QStringLiteral("ea=中文-文字类型未指定"),
        QStringLiteral("eb=中文—汉字"),
        QStringLiteral("ec=中文—汉语拼音"),
        QStringLiteral("fa =阿拉伯文"),
        QStringLiteral("ga=希腊文"),
        QStringLiteral("ha=希伯来文"),
        QStringLiteral("ia=泰文"),
        QStringLiteral("ja=梵文"),
        QStringLiteral("ka =朝鲜文"),
        QStringLiteral("la=泰米尔文"),
        QStringLiteral("ma=格鲁吉亚文"),
        QStringLiteral("zz=其它"),
    });
    const QString audienceChars = QStringLiteral("abcdekmu#");
    const QString none2 = QStringLiteral("##");

    AidElement entered = fixed(0, QStringLiteral("????????"));
    entered.filler.clear();
    t.elements = {
        entered,
        single(8, QStringLiteral("abcdefghij#"), dateType),
        year(9),
        year(13),
        single(17, audienceChars, audience, false),
        single(18, audienceChars, audience, false),
        single(19, audienceChars, audience, false),
        single(20, QStringLiteral("abcdefghuyz#"), government),
        single(21, QStringLiteral("01#"), modified),
        code(22, 3, QStringLiteral("chi"), language, true),
        single(25, QStringLiteral("abcy#"), transliteration),
        code(26, 2, none2, charset, false),
        code(28, 2, none2, charset, false),
        code(30, 2, none2, extraCharset, false),
        code(32, 2, none2, extraCharset, false),
        code(34, 2, none2, script, true),
    };
    t.labels = {
        {QStringLiteral("记录生成时间"), {0}, -1, QString()},
        {QStringLiteral("出版时间类型"), {1}, 1, QStringLiteral("查看出版时间类型列表")},
        {QStringLiteral("出版年①"), {2}, -1, QString()},
        {QStringLiteral("出版年②"), {3}, -1, QString()},
        {QStringLiteral("阅读对象代码"), {4, 5, 6}, -1, QString()},
        {QStringLiteral("政府出版物代码"), {7}, 7, QStringLiteral("查看政府出版物代码列表")},
        {QStringLiteral("变更记录代码"), {8}, 8, QStringLiteral("查看变更记录代码列表")},
        {QStringLiteral("编目语种代码"), {9}, 9, QStringLiteral("查看编目语种代码列表")},
        {QStringLiteral("音译代码"), {10}, 10, QStringLiteral("查看音译代码列表")},
        {QStringLiteral("字符集"), {11, 12}, -1, QString()},
        {QStringLiteral("补充字符集"), {13, 14}, -1, QString()},
        {QStringLiteral("题名文种代码"), {15}, 15, QStringLiteral("查看题名文种代码列表")},
    };
    t.dropBoxes = {1, 7, 8, 9, 10, 15};
    t.dropAnchors = {1, 7, 8, 9, 10, 7}; // the script's list opens below the government box
    return t;
}

} // namespace

const AidTable &leaderAidTable()
{
    static const AidTable table = makeLeaderTable();
    return table;
}

const AidTable &field100AidTable()
{
    static const AidTable table = makeField100Table();
    return table;
}

QStringList codesOf(const AidElement &element)
{
    QStringList codes;
    for (const AidEntry &e : element.entries)
        codes << e.entry.left(element.codeLength);
    return codes;
}

bool isAidYear(const QString &text)
{
    if (text.size() != 4)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return QDate::fromString(text + QStringLiteral("/01/01"), QStringLiteral("yyyy/MM/dd")).isValid();
}

QString aidCharQuestion() { return QStringLiteral("输入字符不在规定范围内。是否重新输入？"); }
QString aidCodeQuestion() { return QStringLiteral("输入代码不在规定范围内。是否重新输入？"); }
QString aidYearMessage() { return QStringLiteral("输入年份格式不正确。请重新输入"); }
QString aidTitle() { return QStringLiteral("操作提示"); }

EntryAidRules::EntryAidRules(const AidTable &table) : m_table(&table)
{
    for (const AidElement &e : table.elements)
        m_boxes << (e.kind == AidKind::Fixed ? e.fixedText : QString());
}

void EntryAidRules::load(const QString &incoming)
{
    for (int i = 0; i < boxCount(); ++i) {
        const AidElement &e = element(i);
        m_boxes[i] = e.kind == AidKind::Fixed ? e.fixedText : incoming.mid(e.position, e.length);
    }
    BuildValue();
    m_nowIndex = -10;
}

void EntryAidRules::setBox(int i, const QString &text)
{
    if (i >= 0 && i < boxCount())
        m_boxes[i] = text;
}

QString EntryAidRules::BuildValue()
{
    m_value.clear();
    for (int i = 0; i < boxCount(); ++i) {
        QString &text = m_boxes[i];
        if ((text.isEmpty() || text == QStringLiteral(" ")) && !element(i).filler.isEmpty())
            text = element(i).filler;
        m_value += text;
    }
    return m_value;
}

EntryAidRules::Listing EntryAidRules::enter(int i)
{
    m_boxes[i] = m_boxes[i].toLower();
    BuildValue();
    const AidElement &e = element(i);
    Listing listing;
    if (e.entries.isEmpty())
        return listing; // a year box: the list empties, nowIndex stays
    m_nowIndex = i;
    const QString code = m_boxes[i].trimmed().toLower();
    for (const AidEntry &entry : e.entries) {
        if (listing.selected < 0 && entry.entry.left(e.codeLength) == code)
            listing.selected = int(listing.entries.size());
        listing.entries << entry.entry;
    }
    return listing;
}

void EntryAidRules::leave(int i)
{
    if (m_boxes[i].isEmpty())
        m_boxes[i] = element(i).filler;
    m_boxes[i] = m_boxes[i].toLower();
    BuildValue();
}

EntryAidRules::Key EntryAidRules::keyPress(int i, int code)
{
    if (code == 13)
        return Key::MoveOn;
    if (code < 33 || code > 126)
        return Key::Pass;
    const AidElement &e = element(i);
    QString &text = m_boxes[i];
    switch (e.kind) {
    case AidKind::Fixed:
        return Key::Pass;
    case AidKind::Single:
        text = QString(QChar(code)).toLower();
        return e.accepted.contains(text) ? Key::Handled : Key::AskChar;
    case AidKind::Year:
        if (text.size() < 4)
            return Key::Pass;
        return isAidYear(text) ? Key::MoveOn : Key::BadYear;
    case AidKind::Code:
        if (text.size() < e.length)
            return Key::Pass;
        return codesOf(e).contains(text) ? Key::Handled : Key::AskCode;
    }
    return Key::Pass;
}

QString EntryAidRules::codeOf(int element, const QString &entry) const
{
    return entry.left(this->element(element).codeLength);
}

QString EntryAidRules::noteOf(int element, const QString &entry) const
{
    if (!m_table->showsNotes || element < 0 || element >= boxCount() || entry.isEmpty())
        return QString();
    const QString code = entry.left(1);
    for (const AidEntry &e : this->element(element).entries)
        if (e.entry.left(1) == code)
            return e.note;
    return QString();
}

} // namespace korvel::marced
