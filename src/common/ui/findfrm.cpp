#include "common/ui/findfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/uiseam.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>

namespace korvel {

Findfrm::Findfrm(QHash<QString, QStringList> setsByType, KindOf kindOf, QWidget *parent)
    : QueryFrm(parent), m_sets(std::move(setsByType)), m_kindOf(std::move(kindOf))
{
    setObjectName(QStringLiteral("Findfrm"));
    setWindowTitle(QStringLiteral("查找资料"));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("Command1_1"))) {
        disconnect(ok, &QPushButton::clicked, nullptr, nullptr);
        connect(ok, &QPushButton::clicked, this, &Findfrm::findData);
    }
    for (auto *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

void Findfrm::loadFields()
{
    m_loaded = true;
    const QStringList sets = m_sets.value(doType);
    QStringList columns, captions, types;
    if (!sets.isEmpty()) {
        Connection conn;
        QSqlQuery q;
        QStringList marks;
        QVariantList values;
        for (const QString &s : sets) {
            marks << QStringLiteral("?");
            values << s;
        }
        if (conn.open(gConnectionString)
            && conn.exec(QStringLiteral("SELECT DbName, FieldName, CnName FROM FDict WHERE DbName IN (%1)")
                             .arg(marks.join(QLatin1Char(','))),
                         values, &q)) {
            static const QString words[] = {QStringLiteral("字符"), QStringLiteral("数字"), QStringLiteral("日期")};
            while (q.next()) {
                const QString caption = q.value(2).toString();
                columns << q.value(1).toString();
                captions << caption;
                const int kind = m_kindOf ? m_kindOf(caption) : 0;
                types << words[kind >= 0 && kind <= 2 ? kind : 0];
            }
        } else {
            unexpectedError(conn.errorText(), this);
        }
    }
    LoadCombo(columns.join(QLatin1Char(',')), captions.join(QLatin1Char(',')), types.join(QLatin1Char(',')));
}

void Findfrm::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        loadFields();
    QueryFrm::showEvent(event);
}

void Findfrm::findData()
{
    const SqlWhere condition = builder().where();
    const QString order = builder().orderBy();
    if (condition.isEmpty() && order.isEmpty())
        return;
    FindTarget *t = target;
    if (t) {
        SqlWhere where;
        if (condition.isEmpty()) {
            where = t->total_Where();
        } else if (const SqlWhere fixture = t->fixture_Where(); !fixture.isEmpty()) {
            where.text = fixture.text + QStringLiteral(" AND (") + condition.text + QLatin1Char(')');
            where.values = fixture.values + condition.values;
        } else {
            where.text = QStringLiteral(" Where ") + condition.text;
            where.values = condition.values;
        }
        t->loadGridData(where, order.isEmpty() ? QString() : QStringLiteral(" Order By ") + order);
    }
    accept();
}

void Findfrm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QueryFrm::keyPressEvent(event);
}

void Findfrm::done(int result)
{
    doType.clear();
    m_loaded = false;
    QueryFrm::done(result);
}

} // namespace korvel
