#include "cataloguing/workstation/fieldchecks.h"

#include "cataloguing/workstation/booknumbers.h"
#include "common/copystates.h"
#include "common/database.h"

#include <QRegularExpression>

namespace korvel {

using namespace copystate;

namespace {

EntryProblem problem(const QString &message, EntryProblem::Icon icon, int field, int row = -1, int column = -1)
{
    EntryProblem p;
    p.message = message;
    p.icon = icon;
    p.field = field;
    p.row = row;
    p.column = column;
    return p;
}
} // namespace

std::optional<QString> FieldChecks::pagesText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    if (!t.at(0).isDigit())
        t = t.mid(1).trimmed();
    if (!t.isEmpty() && !t.at(t.size() - 1).isDigit())
        t.chop(1);
    const std::optional<int> n = numbertext::wholeNumber(t);
    if (!n)
        return std::nullopt;
    return QString::number(*n);
}

int FieldChecks::leadingCount(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\+?([0-9]{1,6})"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString FieldChecks::dateMessage(const QString &text)
{
    if (numbertext::date(text))
        return QString();
    // A date with a shorter year still reads as a date; it is refused with
    // the request for the full form.
    static const QRegularExpression shortYear(QStringLiteral("^[0-9]{1,3}([-/.])[0-9]{1,2}\\1[0-9]{1,2}$"));
    if (shortYear.match(text.trimmed()).hasMatch())
        return QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)");
    return QStringLiteral("请输入正确的日期格式(例如:2003-01-01)");
}

std::optional<EntryProblem> FieldChecks::validateTitle(TitleEntry *e)
{
    using Icon = EntryProblem::Icon;
    if (e->field(TitleEntry::Title).isEmpty())
        return problem(QStringLiteral("图书'书名'输入不能为空！"), Icon::Warning, -1);
    QString &klass = e->fields[TitleEntry::ClassCode];
    klass = klass.trimmed();
    if (klass.isEmpty())
        return problem(QStringLiteral("分类号不能为空，请修改后重新操作！"), Icon::Information, TitleEntry::ClassCode);
    klass = klass.toUpper();
    const std::optional<QString> pages = pagesText(e->fields[TitleEntry::Pages]);
    if (!pages)
        return problem(QStringLiteral("页数应该为数字，请修改后重新操作！"), Icon::Information, TitleEntry::Pages);
    e->fields[TitleEntry::Pages] = *pages;
    const std::optional<int> count = numbertext::wholeNumber(e->fields[TitleEntry::CopyCount]);
    if (!count || *count == 0)
        return problem(QStringLiteral("图书'册数'输入不能为零，取消该操作。"), Icon::Warning, -1);
    const QString bookNumber = e->field(TitleEntry::BookNumber);
    if (!bookNumber.isEmpty() && !numbertext::wholeNumber(bookNumber))
        return problem(QStringLiteral("无效种次号，取消该操作。"), Icon::Warning, TitleEntry::BookNumber);
    for (int i = 0; i < e->copies.size(); ++i) {
        const CopyRow &c = e->copies.at(i);
        if (c.barcode.trimmed().isEmpty())
            return problem(QStringLiteral("图书'条形码'输入不能为空，取消该操作。"), Icon::Warning, -1, i, 1);
        if (!numbertext::money(c.price))
            return problem(QStringLiteral("图书'价格'格式无效，取消该操作。"), Icon::Warning, -1, i, 3);
        const bool stored = e->mode == QLatin1String("E") && !c.copyId.trimmed().isEmpty() && i < e->oldRows;
        const QString loaded = stored ? e->loadedCopies.value(c.copyId.trimmed(), c).status : QString();
        if (c.status != loaded && (c.status == kLent || loaded == kLent))
            return problem(QStringLiteral("书册状态'借出'只能由图书流通借还设置，取消该操作。"), Icon::Warning, -1, i, 6);
    }
    return std::nullopt;
}

QString BookNumberCheck::questionText(Question q)
{
    switch (q) {
    case Question::AboveHighest:
        return QStringLiteral("该种次号大于系统自动生成的最大种次号！\r\n如果仍然要使用此种次号，将使统计不准确！\r\n"
                              "使用此种次号吗？");
    case Question::InUse:
        return QStringLiteral("此种次号在系统中已经存在！仍然要使用此种次号将使统计不准确！\r\n使用此种次号吗？");
    case Question::None:
        break;
    }
    return QString();
}

std::optional<BookNumberCheck::Question> BookNumberCheck::evaluate(Connection &conn, const QString &classCode,
                                                                   int number, int titleId, int slack)
{
    m_error.clear();
    // A title not stored yet: its save settles the number.
    if (titleId <= 0)
        return Question::None;
    // One statement (one round trip to a server): the class's highest
    // number, whether the title is stored, its stored number, and how many
    // other titles of the class have the number.
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT (%1), (SELECT COUNT(*) FROM zsk WHERE zskid = ?), "
                                  "(SELECT zch FROM zsk WHERE zskid = ?), (%2)")
                       .arg(BookNumbers::highestStatement(), BookNumbers::inUseStatement()),
                   {classCode, titleId, titleId, classCode, number, titleId}, &q)) {
        m_error = conn.errorText();
        return std::nullopt;
    }
    if (!q.next()) { // one row always, unless reading it failed
        m_error = q.lastError().text();
        return std::nullopt;
    }
    if (q.value(0).isNull())
        return Question::None;
    const qint64 highest = q.value(0).toLongLong();
    if (number > highest + slack)
        return Question::AboveHighest;
    // The highest itself (and, while typing, the next one) is taken freely,
    // whoever else has it.
    if (number >= highest)
        return Question::None;
    // A title that keeps its stored number is not asked about it, even in
    // another class.
    if (q.value(1).toLongLong() == 0 || (!q.value(2).isNull() && q.value(2).toLongLong() == number))
        return Question::None;
    return q.value(3).toLongLong() > 0 ? Question::InUse : Question::None;
}

} // namespace korvel
