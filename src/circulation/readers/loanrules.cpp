#include "circulation/readers/loanrules.h"
#include "circulation/readers/readerentry.h"
#include "common/database.h"
#include "common/rowdelete.h"
#include "common/dialect.h"
#include "common/globals.h"
#include "common/report/reportparts.h"

#include <QSqlQuery>

namespace korvel::circulation {

namespace {

bool isAmountBox(int box) { return box == FineBox || box == DefileBox || box == LostBox; }

// The thirteen rule columns, as jycs and dzk both name them.
const QString kRuleColumns = QStringLiteral("daycount, bookcount, fine, defile, lost, recount, reday, ifcanre, "
                                            "orderday, ordercount, Acount, Bcount, wuzheng");

QVariantList ruleValues(const LoanRules &r)
{
    return {r.daycount, r.bookcount, r.fine.param(), r.defile.param(), r.lost.param(), r.recount, r.reday,
            r.ifcanre ? 1 : 0, r.orderday, r.ordercount, r.acount, r.bcount, r.wuzheng ? 1 : 0};
}

QString ruleAssignments()
{
    QStringList parts = kRuleColumns.split(QStringLiteral(", "));
    for (QString &p : parts)
        p += QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

} // namespace

bool loanRuleBoxAccepts(int box, const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    return isAmountBox(box) ? readerAmount(text).has_value() : readerCount(text).has_value();
}

std::optional<LoanRules> readLoanRules(const QStringList &boxes, bool ifcanre, bool wuzheng, int *badBox)
{
    LoanRules r;
    int *counts[LoanRuleBoxCount] = {&r.daycount, &r.bookcount, nullptr,       nullptr,   nullptr,  &r.recount,
                                     &r.reday,    &r.orderday,  &r.ordercount, &r.acount, &r.bcount};
    Money *amounts[LoanRuleBoxCount] = {nullptr, nullptr, &r.fine, &r.defile, &r.lost};
    for (int i = 0; i < LoanRuleBoxCount; ++i) {
        const QString text = i < boxes.size() ? boxes.at(i) : QString();
        bool ok = false;
        if (isAmountBox(i)) {
            const std::optional<Money> m = readerAmount(text);
            if ((ok = m.has_value()))
                *amounts[i] = *m;
        } else {
            const std::optional<int> n = readerCount(text);
            if ((ok = n.has_value()))
                *counts[i] = *n;
        }
        if (!ok) {
            if (badBox)
                *badBox = i;
            return std::nullopt;
        }
    }
    r.ifcanre = ifcanre;
    r.wuzheng = wuzheng;
    return r;
}

QStringList loanRuleBoxTexts(const LoanRuleTexts &r)
{
    return {r.daycount, r.bookcount, r.fine,     r.defile,     r.lost,   r.recount,
            r.reday,    r.orderday,  r.ordercount, r.acount, r.bcount};
}

LoanRuleSave LoanRuleStore::failed()
{
    m_error = m_conn.errorText();
    return {LoanRuleSave::Failed, m_error};
}

QList<LoanRuleRow> LoanRuleStore::list()
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    QList<LoanRuleRow> rows;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT readerclass, %1 FROM jycs ORDER BY jycsid").arg(ruleSelectColumns(d)), {},
                     &q)) {
        m_error = m_conn.errorText();
        return rows;
    }
    while (q.next())
        rows.append({q.value(0).toString(), rulesAt(q, 1)});
    return rows;
}

QStringList LoanRuleStore::readerTypes()
{
    ReaderStore store(m_conn);
    const QStringList types = store.readerTypes();
    m_error = store.errorText();
    return types;
}

std::optional<LoanRuleTexts> LoanRuleStore::load(const QString &type)
{
    ReaderStore store(m_conn);
    std::optional<LoanRuleTexts> rules = store.typeRules(type);
    m_error = store.errorText();
    return rules;
}

int LoanRuleStore::count(const QString &sql, const QString &type)
{
    m_error.clear();
    const QVariant n = m_conn.scalar(sql, {trimBlanks(type)});
    if (!n.isValid()) {
        m_error = m_conn.errorText();
        return -1;
    }
    return n.toInt() > 0 ? 1 : 0;
}

int LoanRuleStore::hasRules(const QString &type)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM jycs WHERE readerclass = ?"), type);
}

int LoanRuleStore::hasReaders(const QString &type)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readerclass = ?"), type);
}

LoanRuleSave LoanRuleStore::save(bool adding, const QString &type, const LoanRules &rules, bool push)
{
    m_error.clear();
    const QString name = trimBlanks(type);
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    QSqlQuery q;
    if (adding) {
        if (!m_conn.exec(QStringLiteral("INSERT INTO jycs (readerclass, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?)")
                             .arg(kRuleColumns),
                         QVariantList{name} + ruleValues(rules), &q)) {
            if (isUniqueViolation(q.lastError()))
                return {LoanRuleSave::Duplicate};
            return failed();
        }
    } else {
        if (!m_conn.exec(QStringLiteral("UPDATE jycs SET %1 WHERE readerclass = ?").arg(ruleAssignments()),
                         ruleValues(rules) + QVariantList{name}, &q))
            return failed();
        if (q.numRowsAffected() == 0)
            return {LoanRuleSave::Missing};
    }
    // The readers are locked first in the order of their card numbers, as
    // every change of several readers at once takes them, so that two such
    // changes wait for each other in one direction only.
    if (push
        && (!m_conn.exec(QStringLiteral("SELECT readercode FROM dzk WHERE readerclass = ? ORDER BY readercode")
                             + m_conn.dialect().rowLock(),
                         {name})
            || !m_conn.exec(QStringLiteral("UPDATE dzk SET %1 WHERE readerclass = ?").arg(ruleAssignments()),
                            ruleValues(rules) + QVariantList{name})))
        return failed();
    if (!tx.commit())
        return failed();
    return {};
}

std::optional<DeletedRows> LoanRuleStore::remove(const QStringList &types)
{
    m_error.clear();
    QVariantList keys;
    for (const QString &type : types)
        keys << trimBlanks(type);
    return deleteRows(m_conn, {QStringLiteral("jycs"), QStringLiteral("readerclass"), {}, {}, {}}, keys, &m_error);
}

Report ltcsPrint()
{
    Report r;
    r.title = QStringLiteral("图书馆图书借阅参数");
    r.paper = Paper::a4Landscape();
    r.pageHeader.setHeight(1590).label(QStringLiteral("图书馆图书借阅参数,借阅图书时请参照本规定"), 0, 0, 14600, 390);
    r.pageHeader.last().font = ReportFont().size(15).setBold();
    r.pageHeader.last().alignment = Qt::AlignCenter;
    static const ReportColumn columns[] = {
        {"读者类型", "readerclass", 0, 1200},       {"可借册数", "bookcount", 1200, 1000},
        {"可借天数", "daycount", 2200, 1000},       {"可预借册数", "ordercount", 3200, 1200},
        {"可预借天数", "orderday", 4400, 1200},     {"可续借次数", "recount", 5600, 1200},
        {"可续借天数", "reday", 6800, 1200},        {"可无证借书", "wuzhengjie", 8000, 1200},
        {"超期可续借", "chaoqixujie", 9200, 1200},  {"超期罚款倍数", "fine", 10400, 1430},
        {"污损罚款倍数", "defile", 11830, 1430},    {"丢失罚款倍数", "lost", 13260, 1430},
    };
    ColumnPlaces places;
    places.captionTop = 900;
    places.captionHeight = 270;
    places.fieldTop = 150;
    addColumns(r, columns, places);
    for (int top : {1200, 1206, 1210})
        r.pageHeader.line(0, top, 14600);
    r.detail.setHeight(540);
    r.pageFooter.setHeight(420);
    slashPageFooter(r.pageFooter,
                    {30, 14600, {75, 8025, 8670, 8805}, {2295, 630, 135, 615}, Qt::AlignLeft | Qt::AlignVCenter});
    return r;
}

ReportData ltcsPrintData(const QList<LoanRuleRow> &rows)
{
    ReportData data({QStringLiteral("readerclass"), QStringLiteral("daycount"), QStringLiteral("bookcount"),
                     QStringLiteral("fine"), QStringLiteral("defile"), QStringLiteral("lost"),
                     QStringLiteral("recount"), QStringLiteral("reday"), QStringLiteral("chaoqixujie"),
                     QStringLiteral("wuzhengjie"), QStringLiteral("orderday"), QStringLiteral("ordercount")});
    auto yesNo = [](bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); };
    for (const LoanRuleRow &row : rows) {
        const LoanRuleTexts &r = row.rules;
        data.addRow({row.readerclass, r.daycount, r.bookcount, r.fine, r.defile, r.lost, r.recount, r.reday,
                     yesNo(r.ifcanre), yesNo(r.wuzheng), r.orderday, r.ordercount});
    }
    return data;
}

} // namespace korvel::circulation
