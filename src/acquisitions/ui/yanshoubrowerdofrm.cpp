#include "acquisitions/ui/yanshoubrowerdofrm.h"
#include "common/ui/boxfocus.h"
#include "acquisitions/acceptance.h"
#include "acquisitions/orderentry.h"
#include "common/ui/browsewindow.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/isbn.h"
#include "common/ui/uiseam.h"
#include "common/ui/textguard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace korvel::acquisitions {

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kCaption = QStringLiteral("验收明细资料");
constexpr int kFields = AcceptanceStore::kFields;

const char16_t *const kFieldLabels[kFields] = {u"书  名：", u"作  者：", u"出版者：", u"  ISBN：", u"征订号：",
                                               u"页  码：", u"文献类型：", u"作品语种：", u"出版日期：", u"册 数：",
                                               u"价 格：", u"版 本：", u"尺 寸："};

// The browser columns a save refreshes, and the fields they show.
const std::pair<int, int> kBrowserCells[] = {{1, 0}, {2, 1}, {3, 11}, {4, AcceptanceStore::kPrice},
                                             {5, AcceptanceStore::kCopies}};

} // namespace

YanShouBrowerdofrm::YanShouBrowerdofrm(BrowseWindow *browser) : QDialog(browser), m_browser(browser)
{
    setObjectName(QStringLiteral("YanShouBrowerdofrm"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(8415 / 15, 3540 / 15);

    auto *left = new QGridLayout;
    auto *right = new QGridLayout;
    for (int i = 0; i < kFields; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(e, AcceptanceStore::fieldLimit(i));
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, i] {
            if (addType != 10)
                return;
            m_changed[i] = true;
            m_save->setEnabled(true);
        });
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        m_fields << e;
        QGridLayout *g = i <= 8 ? left : right;
        const int row = i <= 8 ? i : i - 9;
        g->addWidget(new QLabel(QString::fromUtf16(kFieldLabels[i]), this), row, 0);
        g->addWidget(e, row, 1);
    }
    QFont song(QStringLiteral("宋体"));
    song.setPointSize(12);
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label2_%1").arg(i));
        l->setFont(song);
        right->addWidget(l, 4 + i, 0, 1, 2);
        m_labels << l;
    }
    auto *panels = new QHBoxLayout;
    panels->addLayout(left, 3);
    panels->addLayout(right, 2);

    auto *strip = new QHBoxLayout;
    const char16_t *const nav[] = {u"|<", u"<<", u">>", u">|"};
    const char16_t *const tips[] = {u"第一条记录(Alt+F)", u"向前一条记录(Alt+P)", u"向后一条记录(Alt+N)",
                                    u"最后一条记录(Alt+L)"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(nav[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setToolTip(QString::fromUtf16(tips[i]));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { navigate(i); });
        strip->addWidget(b);
        m_nav << b;
    }
    strip->addStretch();
    m_save = new QPushButton(QStringLiteral("&S   保存"), this);
    m_save->setObjectName(QStringLiteral("Command2_0"));
    m_save->setAutoDefault(false);
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    auto *close = new QPushButton(QStringLiteral("&X   关闭"), this);
    close->setObjectName(QStringLiteral("Command2_1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { closeDetail(); });
    strip->addWidget(m_save);
    strip->addWidget(close);

    auto *all = new QVBoxLayout(this);
    all->addLayout(panels);
    all->addLayout(strip);
    installEventFilter(this);
    clearChanged();
    showEmpty();
}

void YanShouBrowerdofrm::clearChanged()
{
    m_changed = QList<bool>(kFields, false);
}

void YanShouBrowerdofrm::showEmpty()
{
    addType = 0;
    doIDs = 0;
    m_save->setEnabled(false);
    for (QLineEdit *e : m_fields)
        e->clear();
    clearChanged();
    m_labels[0]->setText(QStringLiteral("预定日期"));
    m_labels[1]->setText(QStringLiteral("验收日期"));
    m_labels[2]->setText(QStringLiteral("验 收 员"));
    setWindowTitle(kCaption + QStringLiteral("--空"));
}

void YanShouBrowerdofrm::loadDate(qint64 iDs)
{
    addType = 0;
    Connection conn;
    AcceptanceStore store(conn);
    std::optional<std::optional<AcceptanceStore::Line>> line;
    if (!conn.open(gConnectionString) || !(line = store.read(iDs))) {
        const QString error = conn.isOpen() ? store.errorText() : conn.errorText();
        showEmpty();
        unexpectedErrorCritical(error, this);
        return;
    }
    if (!*line) {
        for (QLineEdit *e : m_fields)
            e->clear();
        m_labels[0]->setText(QStringLiteral("预定日期"));
        m_labels[1]->setText(QStringLiteral("验收日期"));
        m_labels[2]->setText(QStringLiteral("验 收 员"));
        setWindowTitle(kCaption + QStringLiteral("--空"));
        doIDs = iDs;
        return;
    }
    const AcceptanceStore::Line &l = **line;
    doIDs = iDs;
    for (int i = 0; i < kFields; ++i)
        m_fields[i]->setText(l.fields.value(i));
    clearChanged();
    m_labels[0]->setText(QStringLiteral("预定日期 ") + l.ordered);
    m_labels[1]->setText(QStringLiteral("验收日期 ") + l.received);
    m_labels[2]->setText(QStringLiteral("验 收 员 ") + l.receiver);
    setWindowTitle(kCaption + QStringLiteral("--批号:") + l.batch + QStringLiteral(";来源:") + l.supplier);
    addType = 10;
}

void YanShouBrowerdofrm::refuse(int i)
{
    m_fields[i]->clear();
    QTimer::singleShot(0, m_fields[i], [e = m_fields[i]] { e->setFocus(); });
}

void YanShouBrowerdofrm::fieldLeft(int i)
{
    if (addType != 10)
        return;
    QLineEdit *e = m_fields[i];
    const QString text = e->text().trimmed();
    if (text != e->text())
        e->setText(text);
    if (text.isEmpty())
        return;
    Connection conn;
    OrderStore store(conn);
    auto failed = [&] {
        unexpectedErrorCritical(conn.isOpen() ? store.errorText() : conn.errorText(), this);
    };
    if (i == AcceptanceStore::kIsbn) {
        const QString verdict = checkISBNExact(text);
        if (verdict != QLatin1String("yes")
            && msgBox(verdict + QStringLiteral("\r\n") + QStringLiteral("是否使用该错误的ISBN号？(y/n)"),
                      MsgButtons::YesNo, MsgIcon::Information, kPrompt, this)
                != MsgResult::Yes) {
            refuse(i);
            return;
        }
        if (isbnPrefix(text).isEmpty())
            return;
        if (!conn.open(gConnectionString))
            return failed();
        if (const auto publisher = store.publisherOfIsbn(text))
            m_fields[AcceptanceStore::kPublisher]->setText(publisher->publisher);
        else if (!store.errorText().isEmpty())
            failed();
        return;
    }
    if (i == AcceptanceStore::kPages || i == AcceptanceStore::kCopies || i == AcceptanceStore::kPrice) {
        if (const auto shown = acceptanceNumberText(i, text)) {
            if (*shown != text)
                e->setText(*shown);
        } else {
            msgBox(invalidNumberText(), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
            refuse(i);
        }
        return;
    }
    if (i == AcceptanceStore::kDocClass || i == AcceptanceStore::kLanguage) {
        const CodeKind kind = i == AcceptanceStore::kDocClass ? CodeKind::DocumentType : CodeKind::Language;
        if (!conn.open(gConnectionString))
            return failed();
        const std::optional<bool> known = store.codeExists(kind, text);
        if (!known)
            return failed();
        if (*known)
            return;
        if (msgBox(missingCodeQuestion(kind, text), MsgButtons::YesNo, MsgIcon::Critical, kPrompt, this)
            != MsgResult::Yes) {
            refuse(i);
            return;
        }
        if (!store.addCode(kind, text))
            failed();
    }
}

bool YanShouBrowerdofrm::save()
{
    QStringList texts;
    for (QLineEdit *e : m_fields)
        texts << e->text();
    QString message;
    const int refused = validateAcceptance(texts, &message);
    if (refused >= 0) {
        msgBox(message, MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
        m_fields[refused]->setFocus();
        return false;
    }
    QList<int> changed;
    for (int i = 0; i < kFields; ++i)
        if (m_changed[i])
            changed << i;
    if (!changed.isEmpty()) {
        Connection conn;
        AcceptanceStore store(conn);
        int rows = -1;
        if (!conn.open(gConnectionString) || (rows = store.update(doIDs, changed, texts)) < 0) {
            unexpectedErrorCritical(conn.isOpen() ? store.errorText() : conn.errorText(), this);
            return false;
        }
        if (rows == 0) {
            msgBox(QStringLiteral("该验收资料已不存在，修改未能保存！"), MsgButtons::Ok, MsgIcon::Critical, kPrompt,
                   this);
        } else if (BrowseGrid *g = m_browser->grid(); iRow >= 1 && iRow <= g->rowCount()) {
            for (const auto &[column, f] : kBrowserCells) {
                QString shown = texts[f];
                if (f == AcceptanceStore::kPrice || f == AcceptanceStore::kCopies)
                    shown = acceptanceNumberText(f, shown).value_or(shown);
                g->setCellText(iRow - 1, column, shown);
            }
            g->setCurrentCell(iRow - 1, 0);
            g->selectRow(iRow - 1);
        }
    }
    m_save->setEnabled(false);
    clearChanged();
    return true;
}

bool YanShouBrowerdofrm::pendingChanges()
{
    if (!m_changed.contains(true))
        return true;
    if (msgBox(QStringLiteral("该采购验收已经发生修改，是否保存修改？"), MsgButtons::YesNo, MsgIcon::Information,
               kPrompt, this)
        != MsgResult::Yes)
        return true;
    return save();
}

void YanShouBrowerdofrm::navigate(int index)
{
    if (!pendingChanges())
        return;
    BrowseGrid *g = m_browser->grid();
    const int rows = g->rowCount() + 1;  // the header counted, as the rows are numbered from 1
    int target = 1;
    switch (index) {
    case 0: target = 1; break;
    case 1: target = iRow - 1; break;
    case 2: target = iRow + 1; break;
    default: target = rows - 1; break;
    }
    if (target < 1)
        target = 0;
    if (target > rows - 1)
        target = rows;
    iRow = target;
    const QString key = target >= 1 && target <= rows - 1 ? m_browser->keyCell(target - 1) : QString();
    if (key.isEmpty())
        showEmpty();
    else
        loadDate(key.toLongLong());
    const int shown = std::clamp(target, 1, std::max(1, rows - 1)) - 1;
    if (shown < g->rowCount()) {
        g->setCurrentCell(shown, 0);
        g->selectRow(shown);
        g->scrollTo(g->model()->index(shown, 0), QAbstractItemView::PositionAtTop);
    }
}

void YanShouBrowerdofrm::closeDetail()
{
    if (!pendingChanges())
        return;
    accept();
}

void YanShouBrowerdofrm::done(int r)
{
    addType = 0;
    doIDs = 0;
    iRow = 0;
    QDialog::done(r);
}

bool YanShouBrowerdofrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->modifiers() == Qt::AltModifier) {
            const int keys[] = {Qt::Key_F, Qt::Key_P, Qt::Key_N, Qt::Key_L};
            for (int i = 0; i < 4; ++i)
                if (k->key() == keys[i]) {
                    navigate(i);
                    return true;
                }
        }
    }
    const int i = m_fields.indexOf(qobject_cast<QLineEdit *>(watched));
    if (i >= 0) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_fields[i], &QLineEdit::selectAll);
        else if (leavesBox(event))
            fieldLeft(i);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel::acquisitions
