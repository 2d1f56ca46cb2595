#include "circulation/readers/ui/jycsfrm.h"
#include "common/ui/boxfocus.h"
#include "circulation/readers/loanrules.h"
#include "common/globals.h"
#include "common/ui/listtools.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace korvel::circulation {

namespace {

constexpr int px(int twips) { return twips / 15; }
constexpr int kColumns = 14;

QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

} // namespace

// --- the list -----------------------------------------------------------

JycsFrm::JycsFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JycsFrm"));
    setWindowTitle(QStringLiteral("Korvel流通参数设定"));
    m_grid = makeListGrid(this, 1, kColumns, true);
    onEnter(m_grid, [this] { editParams(); });
    onKeys(m_grid, {Qt::Key_Delete}, [this] { DeleteParams(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &JycsFrm::editParams);
    const QList<QPushButton *> buttons =
        makeButtons(this, QStringLiteral("Command1_%1"),
                    {{QStringLiteral("&A 增加"), [this] { addParams(); }},
                     {QStringLiteral("&D 删除"), [this] { DeleteParams(); }},
                     {QStringLiteral("&X 关闭"), [this] { close(); }},
                     {QStringLiteral("&E 修改"), [this] { editParams(); }},
                     {QStringLiteral("&P 打印报表"), [this] { printParams(); }}});
    for (int i = 0; i < 5; ++i) {
        m_cmd[i] = buttons.at(i);
        m_cmd[i]->resize(px(1200), px(400));
    }
    m_counts = new QLabel(QStringLiteral("记录数："), this);
    m_counts->setObjectName(QStringLiteral("lCounts"));
    m_counts->setFont(QFont(QStringLiteral("宋体"), 10));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(11530), px(6570));
    loadData();
}

QString JycsFrm::cell(int row, int column) const
{
    return cellText(m_grid, row, column);
}

void JycsFrm::showCount()
{
    const int rows = m_grid->rowCount();
    const int n = rows == 1 && cell(0, 0).isEmpty() ? 0 : rows;
    m_counts->setText(QStringLiteral("记录数：") + QString::number(n));
}

void JycsFrm::loadData()
{
    QList<LoanRuleRow> rows;
    Connection conn;
    if (conn.open(gConnectionString))
        rows = LoanRuleStore(conn).list();
    m_grid->clearContents();
    m_grid->setRowCount(qMax(1, int(rows.size())));
    m_grid->setHorizontalHeaderLabels(
        QStringLiteral("读者类型|可借天数|可借册数|超期罚款|污损罚款|丢失罚款|续借次数|续借天数|过期可借|无证借书|"
                       "预借天数|预借册数|文艺类可借册数|理科类可借册数")
            .split(QLatin1Char('|')));
    for (int r = 0; r < rows.size(); ++r) {
        const LoanRuleTexts &t = rows.at(r).rules;
        const QString cells[kColumns] = {rows.at(r).readerclass, t.daycount, t.bookcount, t.fine, t.defile, t.lost,
                                         t.recount, t.reday, yesNo(t.ifcanre), yesNo(t.wuzheng), t.orderday,
                                         t.ordercount, t.acount, t.bcount};
        for (int c = 0; c < kColumns; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    showCount();
    gridFix();
    // The second row by default, else the row of the type to reselect.
    int current = m_grid->rowCount() > 1 ? 1 : 0;
    if (!publicReaderclass.isEmpty())
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (cell(r, 0) == publicReaderclass) {
                current = r;
                break;
            }
    m_grid->clearSelection();
    m_grid->setCurrentCell(current, 0);
    m_grid->selectRow(current);
}

void JycsFrm::gridFix()
{
    const int width = m_grid->width() * 15;
    const int rowHeight = qMax(1, m_grid->rowHeight(0) * 15);
    const bool fits = (m_grid->height() * 15 - 350) / rowHeight > m_grid->rowCount();
    const double unit = (width - (fits ? 80 : 300)) / 13.0;
    for (int c = 0; c < kColumns; ++c) {
        double w = unit;
        if (c == 0 || c == 10 || c == 11)
            w += 150;
        if (c >= 12)
            w = 0;
        m_grid->setColumnWidth(c, qRound(w / 15));
        m_grid->setColumnHidden(c, c >= 12);
    }
}

void JycsFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int top = height() - px(80) - m_cmd[0]->height();
    const int order[5] = {0, 1, 3, 2, 4};
    for (int i = 0; i < 5; ++i)
        m_cmd[order[i]]->move(px(120) + i * (m_cmd[0]->width() + 6), top);
    m_counts->setGeometry(m_cmd[4]->geometry().right() + 12, top, 200, m_cmd[0]->height());
    m_grid->setGeometry(0, 0, width(), qMax(0, top - px(100)));
    gridFix();
}

void JycsFrm::addParams()
{
    JycsAddFrm d(this, this);
    d.doLeiBie = QStringLiteral("A");
    d.Form_Load();
    ui().execDialog(&d);
}

void JycsFrm::editParams()
{
    const int row = m_grid->currentRow();
    if (row < 0 || cell(row, 0).isEmpty())
        return;
    JycsAddFrm d(this, this);
    d.doLeiBie = QStringLiteral("E");
    publicReaderclass = cell(row, 0);
    d.iReaderClass = publicReaderclass;
    d.Form_Load();
    ui().execDialog(&d);
}

void JycsFrm::DeleteParams()
{
    deleteSelectedRows(m_grid, this, {rulemsg::askDelete(), rulemsg::promptTitle(), rulemsg::deleteFailed()},
                       [](Connection &conn, const QStringList &types, QString *error) {
                           LoanRuleStore store(conn);
                           const std::optional<DeletedRows> removed = store.remove(types);
                           *error = store.errorText();
                           return removed;
                       });
    showCount();
}

void JycsFrm::printParams()
{
    if (cell(0, 0).trimmed().isEmpty() && cell(0, 1).trimmed().isEmpty()) {
        msgBox(rulemsg::nothingToPrint(), MsgButtons::Ok, MsgIcon::Information, rulemsg::promptTitle(), this);
        return;
    }
    msgBox(rulemsg::paperHint(), MsgButtons::Ok, MsgIcon::Information, rulemsg::promptTitle(), this);
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const QList<LoanRuleRow> rows = LoanRuleStore(conn).list();
    SubLib::CloseConnection(conn);
    if (rows.isEmpty()) {
        msgBox(rulemsg::nothingToPrint(), MsgButtons::Ok, MsgIcon::Information, rulemsg::promptTitle(), this);
        return;
    }
    showReportPreview(this, ltcsPrint(), ltcsPrintData(rows));
}

// --- the dialog ---------------------------------------------------------

JycsAddFrm::JycsAddFrm(JycsFrm *list, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_list(list)
{
    setObjectName(QStringLiteral("JycsAddFrm"));
    setWindowTitle(QStringLiteral("流通参数设置"));
    setFixedSize(px(8280), px(4365));
    const QFont big(QStringLiteral("宋体"), 15, QFont::Bold);
    auto *line1 = new QLabel(QStringLiteral("参数设置是图书馆正常流通的重要前提，请慎重填写！"), this);
    line1->setFont(big);
    line1->setStyleSheet(QStringLiteral("color: red"));
    line1->setGeometry(8, 4, width() - 16, 24);
    auto *line2 = new QLabel(QStringLiteral("（设置流通参数前，需要先添加读者类型）"), this);
    line2->setFont(big);
    line2->setStyleSheet(QStringLiteral("color: teal"));
    line2->setGeometry(8, 28, width() - 16, 24);

    const QFont font(QStringLiteral("宋体"), 10);
    auto caption = [this, &font](const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->setFont(font);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(x, y, 140, 22);
        return l;
    };
    const int row0 = 62, step = 27;
    caption(QStringLiteral("读者类型："), 8, row0);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setGeometry(150, row0, 110, 22);
    enterMovesOn(m_combo);
    const char *captions[11] = {"可借天数(天)：",   "可借册数(册)：",   "超期罚款(元/天)：", "污损罚款(倍)：",
                                "丢失罚款(倍)：",   "可续借次数(次)：", "可续借天数(天)：",  "可预借天数(天)：",
                                "可预借册数(册)：", "文艺类可借册数(册)：", "理科类可借册数(册)："};
    for (int i = 0; i < 11; ++i) {
        const bool left = i < 5;
        const int x = left ? 8 : 280;
        const int y = left ? row0 + (i + 1) * step : row0 + (i - 5) * step;
        QLabel *l = caption(QString::fromUtf8(captions[i]), x, y);
        m_text1[i] = new QLineEdit(this);
        m_text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_text1[i]->setAlignment(Qt::AlignCenter);
        m_text1[i]->setFont(font);
        m_text1[i]->setGeometry(x + 142, y, 110, 22);
        watchEntryBox(m_text1[i], [this, i] { checkBox(i); });
        if (i >= 9) {
            l->hide();
            m_text1[i]->hide();
        }
    }
    for (int i = 0; i < 2; ++i) {
        m_check1[i] = new QCheckBox(i == 0 ? QStringLiteral("有过期书刊时还可以借书") : QStringLiteral("可以无证借书"), this);
        m_check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        m_check1[i]->setFont(font);
        m_check1[i]->setGeometry(330, row0 + (4 + i) * step, 220, 22);
        enterMovesOn(m_check1[i]);
    }
    const QString buttons[3] = {QStringLiteral("&A 保存增加"), QStringLiteral("&S  保存"), QStringLiteral("&X  关闭")};
    for (int i = 0; i < 3; ++i) {
        m_cmd[i] = new QPushButton(buttons[i], this);
        m_cmd[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_cmd[i]->setAutoDefault(false);
        m_cmd[i]->setGeometry(120 + i * 130, height() - 40, 110, 30);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    QList<QWidget *> order{m_combo};
    for (int i = 0; i < 9; ++i)
        order << m_text1[i];
    order << m_check1[0] << m_check1[1] << m_cmd[0] << m_cmd[1] << m_cmd[2];
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void JycsAddFrm::Form_Load()
{
    LoadReaderTypes();
    if (doLeiBie == QLatin1String("E")) {
        LoadParams();
        m_text1[0]->setFocus();
        return;
    }
    setWindowTitle(QStringLiteral("流通参数设置----流通参数添加"));
    clearBoxes();
    m_combo->setFocus();
}

void JycsAddFrm::clearBoxes()
{
    for (int i = 0; i < 11; ++i)
        m_text1[i]->setText(i >= 9 ? QStringLiteral("0") : QString());
    m_check1[0]->setChecked(false);
    m_check1[1]->setChecked(false);
}

void JycsAddFrm::LoadReaderTypes()
{
    m_combo->clear();
    Connection conn;
    if (conn.open(gConnectionString))
        m_combo->addItems(LoanRuleStore(conn).readerTypes());
    m_combo->setCurrentIndex(-1);
}

void JycsAddFrm::LoadParams()
{
    setWindowTitle(QStringLiteral("流通参数设置----修改【") + iReaderClass + QStringLiteral("】的流通参数"));
    m_cmd[0]->setEnabled(false);
    m_combo->setEnabled(false);
    clearBoxes();
    const int row = m_list ? m_list->grid1()->currentRow() : -1;
    auto listCell = [this, row](int column) { return m_list ? cellText(m_list->grid1(), row, column) : QString(); };
    // A type no longer among the reader types is shown all the same.
    QString type = listCell(0);
    if (type.isEmpty())
        type = iReaderClass;
    if (m_combo->findText(type) < 0)
        m_combo->addItem(type);
    m_combo->setCurrentIndex(m_combo->findText(type));
    Connection conn;
    if (conn.open(gConnectionString))
        if (const std::optional<LoanRuleTexts> rules = LoanRuleStore(conn).load(iReaderClass)) {
            const QStringList texts = loanRuleBoxTexts(*rules);
            for (int i = 0; i < 11; ++i)
                m_text1[i]->setText(texts.at(i));
        }
    m_check1[0]->setChecked(listCell(8) == QStringLiteral("是"));
    m_check1[1]->setChecked(listCell(9) == QStringLiteral("是"));
}

bool JycsAddFrm::CheckInput()
{
    auto refuse = [this](const QString &message, QWidget *focus) {
        msgBox(message, MsgButtons::Ok, MsgIcon::Warning, rulemsg::promptTitle(), this);
        focus->setFocus();
        return false;
    };
    const QString type = m_combo->currentText();
    if (type.isEmpty())
        return refuse(rulemsg::noType(), m_combo);
    if (doLeiBie == QLatin1String("A")) {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            SubLib::ShowErrorMessage(rulemsg::saveFailed(), conn.errorText());
            return false;
        }
        LoanRuleStore store(conn);
        const int has = store.hasRules(type);
        if (has < 0) {
            SubLib::ShowErrorMessage(rulemsg::saveFailed(), store.errorText());
            return false;
        }
        if (has > 0)
            return refuse(rulemsg::exists(type), m_combo);
    }
    QStringList boxes;
    for (QLineEdit *e : m_text1)
        boxes << e->text();
    int bad = -1;
    if (!readLoanRules(boxes, false, false, &bad)) {
        m_text1[bad]->clear();
        return refuse(rulemsg::badBox(), m_text1[bad]);
    }
    return true;
}

void JycsAddFrm::Command1_Click(int index)
{
    if (index == 2) {
        reject();
        return;
    }
    if (!CheckInput())
        return;
    if (doLeiBie == QLatin1String("A"))
        InsertParams(index);
    else if (doLeiBie == QLatin1String("E") && !m_combo->currentText().isEmpty())
        UpdateParams(index);
}

void JycsAddFrm::InsertParams(int index) { saveParams(true, index); }

void JycsAddFrm::UpdateParams(int index) { saveParams(false, index); }

void JycsAddFrm::saveParams(bool adding, int index)
{
    QStringList boxes;
    for (QLineEdit *e : m_text1)
        boxes << e->text();
    const std::optional<LoanRules> rules =
        readLoanRules(boxes, m_check1[0]->isChecked(), m_check1[1]->isChecked(), nullptr);
    if (!rules)
        return;
    const QString type = adding ? m_combo->currentText() : iReaderClass;
    Connection conn;
    if (!conn.open(gConnectionString)) {
        SubLib::ShowErrorMessage(rulemsg::saveFailed(), conn.errorText());
        return;
    }
    LoanRuleStore store(conn);
    auto refuse = [this](const QString &message) {
        msgBox(message, MsgButtons::Ok, MsgIcon::Warning, rulemsg::promptTitle(), this);
    };
    // An edit whose row went meanwhile pushes nothing; the question comes
    // before the save's transaction, so that no lock waits on the answer.
    if (!adding && store.hasRules(type) == 0) {
        refuse(rulemsg::missing(type));
        return;
    }
    const int readers = store.hasReaders(type);
    const bool push = readers != 0
                      && msgBox(rulemsg::askPush(), MsgButtons::YesNo, MsgIcon::Information, rulemsg::promptTitle(),
                                this) == MsgResult::Yes;
    const LoanRuleSave s = store.save(adding, type, *rules, push);
    conn.close();
    switch (s.kind) {
    case LoanRuleSave::Saved: break;
    case LoanRuleSave::Duplicate: refuse(rulemsg::exists(type)); return;
    case LoanRuleSave::Missing: refuse(rulemsg::missing(type)); return;
    case LoanRuleSave::Failed: SubLib::ShowErrorMessage(rulemsg::saveFailed(), s.error); return;
    }
    if (m_list) {
        m_list->publicReaderclass = type;
        m_list->loadData();
    }
    if (index == 1) {
        accept();
        return;
    }
    clearBoxes();
    m_combo->setCurrentIndex(-1);
    m_combo->setFocus();
}

void JycsAddFrm::done(int result)
{
    doLeiBie.clear();
    iReaderClass.clear();
    QDialog::done(result);
}

void JycsAddFrm::checkBox(int box)
{
    QLineEdit *e = m_text1[box];
    if (loanRuleBoxAccepts(box, e->text()))
        return;
    msgBox(rulemsg::badNumber(), MsgButtons::Ok, MsgIcon::Warning, rulemsg::promptTitle(), this);
    e->clear();
    QTimer::singleShot(0, e, [e] { e->setFocus(); });
}

} // namespace korvel::circulation
