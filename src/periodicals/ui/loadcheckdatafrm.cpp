#include "periodicals/ui/loadcheckdatafrm.h"
#include "periodicals/subscriptions.h"
#include "common/database.h"
#include "common/issn.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

namespace korvel::periodicals {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
constexpr int kTwip = 15; // twips per pixel
} // namespace

loadCheckDatafrm::loadCheckDatafrm(QWidget *form, SubscriptionEntry *entry)
    : QDialog(form), m_form(form), m_entry(entry)
{
    setObjectName(QStringLiteral("loadCheckDatafrm"));
    setWindowTitle(QStringLiteral("期刊征订查询"));
    setModal(true);
    if (form) {
        const QRect g = form->geometry();
        setGeometry(g.x(), g.y() + 400 / kTwip, g.width(), g.height());
    } else {
        resize(6795 / kTwip, 3480 / kTwip);
    }

    m_grid = new QTableWidget(1, 7, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setHorizontalHeaderLabels(QStringLiteral("IDs|期刊名称|征订编号|ISSN|出 版 社|类 型|数 量").split(QLatin1Char('|')));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setFixedHeight(350 / kTwip);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { gridPopup(m_grid->viewport()->mapToGlobal(p)); });
    m_grid->selectRow(0);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_issn = new QRadioButton(QStringLiteral("ISSN(&1)"), m_frame);
    m_issn->setObjectName(QStringLiteral("Option1_1"));
    m_title = new QRadioButton(QStringLiteral("期刊名称(&2)"), m_frame);
    m_title->setObjectName(QStringLiteral("Option1_0"));
    m_text = new QLineEdit(m_frame);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->installEventFilter(this);
    m_issn->setChecked(true);
    for (QRadioButton *o : {m_issn, m_title})
        connect(o, &QRadioButton::clicked, m_text, [this] { m_text->setFocus(); });
    m_frame->setFixedHeight(450 / kTwip);
    m_issn->setGeometry(100 / kTwip, 60 / kTwip, 1200 / kTwip, 330 / kTwip);
    m_title->setGeometry(1400 / kTwip, 60 / kTwip, 1500 / kTwip, 330 / kTwip);
    m_text->setGeometry(3000 / kTwip, 60 / kTwip, 2000 / kTwip, 330 / kTwip);

    const char *captions[4] = {"&A  确定", "&N  新增", "&C  套录", "&X  取消"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_buttons[i]->resize(1095 / kTwip, 400 / kTwip);
    }
    m_buttons[1]->setEnabled(false);
    m_buttons[2]->setEnabled(false);
    connect(m_buttons[0], &QPushButton::clicked, this, &loadCheckDatafrm::search);
    connect(m_buttons[1], &QPushButton::clicked, this, &loadCheckDatafrm::addNew);
    connect(m_buttons[2], &QPushButton::clicked, this, &loadCheckDatafrm::copySelected);
    connect(m_buttons[3], &QPushButton::clicked, this, &QDialog::reject);
    // Alt+1 and Alt+2 choose their option (access keys) and go to the box.
    setTabOrder(m_issn, m_title);
    setTabOrder(m_title, m_text);
    setTabOrder(m_text, m_buttons[0]);
}

bool loadCheckDatafrm::byTitle() const
{
    return m_title->isChecked();
}

void loadCheckDatafrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int bh = m_buttons[0]->height();
    const int top = h - bh - 40 / kTwip;
    const int lefts[3] = {0, 1200 / kTwip, 3000 / kTwip};
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->move(lefts[i], top);
    m_buttons[3]->move(w - m_buttons[3]->width() - 100 / kTwip, top);
    m_frame->setGeometry(0, top - m_frame->height() - 50 / kTwip, w, m_frame->height());
    m_text->resize(qMax(0, m_frame->width() - m_text->x() - 100 / kTwip), m_text->height());
    m_grid->setGeometry(0, 0, w, qMax(0, m_frame->y() - 30 / kTwip));
    setWidths();
}

void loadCheckDatafrm::setWidths()
{
    const int gw = m_grid->width() * kTwip; // in twips
    const int wide = gw * 1000 / 6915;
    const int narrow = qRound(gw * 750.0 / 6915);
    const int rowHeight = qMax(1, m_grid->rowHeight(0) * kTwip);
    const bool fits = (m_grid->height() * kTwip - 350) / rowHeight > m_grid->rowCount() - 1;
    const int flexible = qMax(0, (gw - 2 * wide - 2 * narrow - (fits ? 80 : 360)) / 2);
    const int widths[7] = {0, flexible, wide, wide, flexible, narrow, narrow};
    for (int c = 0; c < 7; ++c) {
        m_grid->setColumnWidth(c, widths[c] / kTwip);
        m_grid->setColumnHidden(c, c == 0);
    }
}

void loadCheckDatafrm::search()
{
    QString text = m_text->text().trimmed();
    if (text != m_text->text())
        m_text->setText(text);
    if (text.isEmpty()) {
        msgBox(QStringLiteral("请输入查询条件，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
        m_text->setFocus();
        return;
    }
    if (!byTitle()) {
        text = normalizeISSN(text);
        m_text->setText(text);
        const QString check = checkISSN(text);
        if (check != QStringLiteral("yes")
            && msgBox(check + QStringLiteral("\r\n是否使用该错误的ISSN号？(y/n)"), MsgButtons::YesNo,
                      MsgIcon::Information, kPrompt, this)
                   != MsgResult::Yes) {
            m_text->setFocus();
            return;
        }
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    SubscriptionStore store(conn);
    const std::optional<QList<SubscriptionHit>> hits = store.search(byTitle(), text);
    if (!hits) {
        unexpectedErrorCritical(store.errorText(), this);
        return;
    }
    if (hits->isEmpty()) {
        addNew();
        return;
    }
    m_grid->clearContents();
    m_grid->setRowCount(hits->size());
    for (int r = 0; r < hits->size(); ++r) {
        const SubscriptionHit &h = hits->at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(h.id)));
        for (int c = 0; c < h.cells.size(); ++c) {
            auto *item = new QTableWidgetItem(h.cells.at(c));
            if (c == 1 || c == 2 || c == 4)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c + 1, item);
        }
    }
    m_buttons[1]->setEnabled(true);
    m_buttons[2]->setEnabled(true);
    setWidths();
    m_grid->selectRow(0);
    m_grid->setFocus();
}

void loadCheckDatafrm::addNew()
{
    if (m_form) {
        m_entry->beginNewSubscription();
        m_entry->setField(byTitle() ? Name : Issn, m_text->text());
    }
    accept();
}

void loadCheckDatafrm::copySelected()
{
    if (!m_buttons[2]->isEnabled())
        return;
    const int row = m_grid->currentRow() < 0 ? 0 : m_grid->currentRow();
    const QTableWidgetItem *key = m_grid->item(row, 0);
    if (!key || key->text().isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    SubscriptionStore store(conn);
    const std::optional<QStringList> fields = store.read(key->text().toLongLong());
    if (!fields) {
        if (store.errorText().isEmpty())
            msgBox(QStringLiteral("数据操作过程中错误，取消该操作。"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
        else
            unexpectedErrorCritical(store.errorText(), this);
        return;
    }
    if (m_form) {
        m_entry->beginNewSubscription();
        // The amount last, so the stored one stands even where it differs
        // from price × count.
        for (int f = 0; f < kSubscriptionFields; ++f) {
            if (f != Amount)
                m_entry->setField(f, fields->at(f));
        }
        m_entry->setField(Amount, fields->at(Amount));
    }
    accept();
}

void loadCheckDatafrm::gridPopup(const QPoint &globalPos)
{
    const int choice = ui().popupMenu(this, {QStringLiteral("&C  套录"), QStringLiteral("-"), QStringLiteral("&X  取消")},
                                      globalPos);
    if (choice == 1)
        copySelected();
    else if (choice == 3)
        reject();
}

bool loadCheckDatafrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_text, &QLineEdit::selectAll);
        else if (event->type() == QEvent::FocusOut && m_text->text() != m_text->text().trimmed())
            m_text->setText(m_text->text().trimmed());
        else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void loadCheckDatafrm::done(int result)
{
    QDialog::done(result);
    if (m_form)
        m_entry->focusFirstField();
}

} // namespace korvel::periodicals
