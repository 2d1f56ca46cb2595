#include "cataloguing/copycat/remotesearch.h"

#include "cataloguing/copycat/zoom/remoterecord.h"
#include "cataloguing/copycat/zoom/zoomconnection.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "cataloguing/copycat/zoom/zoomresultset.h"
#include "common/marc/marctext.h"

#include <functional>

namespace korvel {

namespace {

using namespace zoom;

const QString kCrLf = QStringLiteral("\r\n");

QString unexpected(const QString &description)
{
    return QStringLiteral("发生意外错误！详细信息如下：") + kCrLf + description;
}

QString describe(const ZoomError &e)
{
    return QStringLiteral("%1 (%2) %3").arg(e.description(), e.source(), e.arguments().join(QLatin1Char(' ')))
        .trimmed();
}

// The error state of a connection as the forms show it.
QString connectionFailure(const QString &prefix, const ZoomConnection &c)
{
    return prefix + kCrLf + QString::number(c.ErrorCode()) + QLatin1Char(' ') + c.ErrorMessage()
           + QStringLiteral(" (") + c.AdditionalInfo() + QLatin1Char(')');
}

// A connection to target with its options; nullptr with *problem set when
// the target cannot be addressed.
std::shared_ptr<ZoomConnection> connectionTo(const RemoteServer &target, QString *problem)
{
    if (target.host.trimmed().isEmpty()) {
        *problem = QStringLiteral("没有设置服务器的地址。");
        return nullptr;
    }
    bool ok = false;
    const int port = target.port.trimmed().toInt(&ok);
    if (!ok) {
        *problem = QStringLiteral("端口号“%1”不是数值。").arg(target.port);
        return nullptr;
    }
    auto c = ZoomFactory().CreateZoomConnection(target.host.trimmed(), port);
    c->SetOption(QStringLiteral("user"), target.user);
    c->SetOption(QStringLiteral("pass"), target.password);
    c->SetOption(QStringLiteral("databaseName"), target.database);
    c->SetOption(QStringLiteral("preferredRecordSyntax"), QStringLiteral("Unimarc"));
    c->SetOption(QStringLiteral("elementSetName"), QStringLiteral("F"));
    return c;
}

// Runs the search on target; fetch (when given) reads the result set.
RemoteOutcome run(const RemoteServer &target, const QString &query, const QString &failurePrefix,
                  const std::function<void(ZoomResultSet &, RemoteOutcome *)> &fetch)
{
    RemoteOutcome out;
    out.message = remotesearch::refusal(target, query);
    if (!out.message.isEmpty()) {
        out.kind = RemoteOutcome::Kind::Refused;
        return out;
    }
    std::shared_ptr<ZoomConnection> c;
    std::shared_ptr<ZoomQuery> q;
    try {
        QString problem;
        c = connectionTo(target, &problem);
        if (!c) {
            out.kind = RemoteOutcome::Kind::Unexpected;
            out.message = unexpected(problem);
            return out;
        }
        q = ZoomFactory().CreateZoomQuery(query);
    } catch (const ZoomError &e) {
        out.kind = RemoteOutcome::Kind::Unexpected;
        out.message = unexpected(describe(e));
        return out;
    }
    std::shared_ptr<ZoomResultSet> rs;
    try {
        rs = c->Search(*q);
    } catch (const ZoomError &) {
        out.kind = RemoteOutcome::Kind::Failed;
        out.message = connectionFailure(failurePrefix, *c);
        return out;
    }
    out.kind = RemoteOutcome::Kind::Hits;
    if (!fetch)
        return out;
    try {
        fetch(*rs, &out);
    } catch (const ZoomError &e) {
        // The hit count and the records fetched before stay.
        out.kind = RemoteOutcome::Kind::Unexpected;
        out.message = unexpected(describe(e));
    }
    return out;
}

} // namespace

namespace remotesearch {

QString searchFailurePrefix()
{
    return QStringLiteral("连接远程服务器失败！详细信息如下: ");
}

QString testFailurePrefix()
{
    return QStringLiteral("连接失败！详细信息如下: ");
}

QString refusal(const RemoteServer &target, const QString &query)
{
    const auto quoted = [](const QStringList &letters) {
        return QStringLiteral("“") + letters.join(QStringLiteral("”、“")) + QStringLiteral("”");
    };
    const std::pair<QString, const QString *> named[] = {{QStringLiteral("检索词"), &query},
                                                         {QStringLiteral("服务器地址"), &target.host},
                                                         {QStringLiteral("用户名"), &target.user},
                                                         {QStringLiteral("数据库名"), &target.database}};
    for (const auto &[what, text] : named) {
        const QStringList letters = marc::lettersNotCarried(*text, marc::Encoding::Gbk);
        if (!letters.isEmpty())
            return QStringLiteral("%1中的%2不能用GBK编码发送给远程服务器，没有进行检索。").arg(what, quoted(letters));
    }
    if (!marc::carries(target.password, marc::Encoding::Gbk))
        return QStringLiteral("密码中有不能用GBK编码发送给远程服务器的字符，没有进行检索。");
    return QString();
}

QString isbnQuery(const QString &text)
{
    return QStringLiteral("@attr 1=7 ") + ZoomQuery::pqfTerm(text.trimmed());
}

QString titleQuery(const QString &text)
{
    return QStringLiteral("@attr 1=4 ") + ZoomQuery::pqfTerm(text.trimmed());
}

QString testQuery()
{
    return titleQuery(QStringLiteral("青萝软件有限公司"));
}

int shownCount(const QString &limitText, int hitCount)
{
    bool ok = false;
    const int limit = limitText.trimmed().toInt(&ok);
    return ok && limit < hitCount ? qMax(0, limit) : hitCount;
}

QString normalisedLimit(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? text.trimmed() : QStringLiteral("10");
}

RemoteOutcome search(const RemoteServer &target, const QString &query, const QString &limitText,
                     const QString &failurePrefix)
{
    return run(target, query, failurePrefix, [&limitText](ZoomResultSet &rs, RemoteOutcome *out) {
        out->hitCount = rs.GetSize();
        if (out->hitCount == 0) {
            out->kind = RemoteOutcome::Kind::NoHits;
            return;
        }
        const int n = shownCount(limitText, out->hitCount);
        for (int i = 0; i < n; ++i) {
            const std::shared_ptr<ZoomRecord> record = rs.GetRecord(i);
            RemoteHit hit;
            hit.syntax = record->GetRecordSyntax();
            const ZoomRecord::Diagnostic d = record->GetDiagnostic();
            if (d.code != 0) {
                hit.diagnostic = d.code;
                hit.diagnosticMessage = d.message;
                hit.diagnosticInfo = d.info;
            } else {
                hit.rendered = record->RenderRecord();
                const RecordSummary summary = recordSummary(hit.rendered);
                hit.title = summary.title;
                hit.isbn = summary.isbn;
                hit.author = summary.author;
                hit.publisher = summary.publisher;
            }
            out->hits << hit;
        }
    });
}

QString missingRecordsMessage(const QList<RemoteHit> &hits)
{
    QStringList kinds;   // each diagnostic (or the empty record) once, in order
    QList<int> counts;
    bool syntax = false; // a diagnostic about the syntax asked for
    int missing = 0;
    for (const RemoteHit &h : hits) {
        if (h.hasRecord())
            continue;
        ++missing;
        QString kind = h.diagnostic == 0 ? QStringLiteral("记录是空的")
                                         : QString::number(h.diagnostic) + QLatin1Char(' ') + h.diagnosticMessage;
        if (!h.diagnosticInfo.isEmpty())
            kind += QStringLiteral(" (") + h.diagnosticInfo + QLatin1Char(')');
        syntax = syntax || h.diagnostic == 238 || h.diagnostic == 239;
        const qsizetype at = kinds.indexOf(kind);
        if (at < 0) {
            kinds << kind;
            counts << 1;
        } else {
            ++counts[at];
        }
    }
    if (missing == 0)
        return QString();
    QString text = QStringLiteral("服务器没有给出其中%1条记录：").arg(missing);
    for (qsizetype i = 0; i < kinds.size(); ++i)
        text += kCrLf + kinds[i] + QStringLiteral("（%1条）").arg(counts[i]);
    if (syntax)
        text += kCrLf + QStringLiteral("该服务器不能以所要求的UNIMARC格式给出这些记录。");
    return text;
}

RemoteOutcome test(const RemoteServer &target, const QString &query)
{
    return run(target, query, testFailurePrefix(), {});
}

} // namespace remotesearch

QString RemoteHit::note() const
{
    if (hasRecord())
        return QString();
    if (diagnostic == 0)
        return QStringLiteral("服务器给出的记录是空的（记录格式：%1）").arg(zoom::formatName(zoom::RecordFormat::NotMarc, syntax));
    QString text = QStringLiteral("服务器未给出记录：%1 %2").arg(diagnostic).arg(diagnosticMessage);
    if (!diagnosticInfo.isEmpty())
        text += QStringLiteral(" (") + diagnosticInfo + QLatin1Char(')');
    return text;
}

RemoteOutcome BuiltInChain::search(const QString &query, const QString &limitText)
{
    const auto one = [&](const RemoteServer &e) {
        return remotesearch::search(e, query, limitText, remotesearch::testFailurePrefix());
    };
    if (m_remembered) {
        RemoteOutcome out = one(*m_remembered);
        if (out.kind == RemoteOutcome::Kind::Failed || out.kind == RemoteOutcome::Kind::Unexpected)
            m_remembered.reset();
        return out;
    }
    RemoteOutcome out;
    for (const RemoteServer &e : m_endpoints) {
        out = one(e);
        if (out.kind == RemoteOutcome::Kind::Hits) {
            m_remembered = e;
            return out;
        }
        if (out.kind == RemoteOutcome::Kind::Refused)
            return out;
    }
    return out;
}

RemoteOutcome BuiltInChain::test(const QString &query)
{
    if (m_remembered)
        return remotesearch::test(*m_remembered, query);
    RemoteOutcome out;
    for (const RemoteServer &e : m_endpoints) {
        out = remotesearch::test(e, query);
        if (out.kind == RemoteOutcome::Kind::Hits) {
            m_remembered = e;
            return out;
        }
        if (out.kind == RemoteOutcome::Kind::Refused)
            return out;
    }
    return out;
}

} // namespace korvel
