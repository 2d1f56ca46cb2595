#include "circulation/readers/ui/holidayfrm.h"
#include "common/ui/boxfocus.h"
#include "circulation/readers/holidays.h"
#include "common/globals.h"
#include "common/ui/listtools.h"
#include "common/ui/rowsdelete.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace korvel::circulation {

namespace {

constexpr int px(int twips) { return twips / 15; }

QTableWidgetItem *centred(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// --- the list -----------------------------------------------------------

HolidayFrm::HolidayFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("holidayfrm"));
    setWindowTitle(QStringLiteral("假期管理"));
    m_grid = makeListGrid(this, 1, 2, true);
    onEnter(m_grid, [this] { editHoliday(); });
    onKeys(m_grid, {Qt::Key_Delete}, [this] { DeleteHolidays(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &HolidayFrm::editHoliday);
    const QList<QPushButton *> buttons =
        makeButtons(this, QStringLiteral("Command1_%1"),
                    {{QStringLiteral("&A 增加"), [this] { addHoliday(); }},
                     {QStringLiteral("&D 删除"), [this] { DeleteHolidays(); }},
                     {QStringLiteral("&X 关闭"), [this] { close(); }},
                     {QStringLiteral("&E 修改"), [this] { editHoliday(); }}});
    for (int i = 0; i < 4; ++i) {
        m_cmd[i] = buttons.at(i);
        m_cmd[i]->resize(px(1200), px(400));
    }
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(11530), px(6570));
    loadData();
}

QString HolidayFrm::cell(int row, int column) const
{
    return cellText(m_grid, row, column);
}

void HolidayFrm::selectWhole(int row)
{
    m_grid->clearSelection();
    m_grid->setCurrentCell(row, 0);
    m_grid->selectRow(row);
}

void HolidayFrm::loadData()
{
    QList<HolidayRow> rows;
    Connection conn;
    if (SubLib::OpenConnection(conn) == SubLib::kOpen) {
        rows = HolidayStore(conn).list();
        SubLib::CloseConnection(conn);
    }
    m_grid->clearContents();
    m_grid->setRowCount(1);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("假期名称"), QStringLiteral("假期期限")});
    for (const HolidayRow &r : rows)
        writeRow(true, r.name, r.periodText());
    gridFix();
    selectWhole(0);
}

void HolidayFrm::writeRow(bool append, const QString &name, const QString &period)
{
    int row = m_grid->currentRow();
    if (append) {
        if (m_grid->rowCount() == 1 && cell(0, 0).isEmpty()) {
            row = 0;
        } else {
            row = m_grid->rowCount();
            m_grid->insertRow(row);
        }
    }
    if (row < 0)
        return;
    m_grid->setItem(row, 0, centred(name));
    m_grid->setItem(row, 1, centred(period));
    selectWhole(row);
}

void HolidayFrm::gridFix()
{
    m_grid->setColumnWidth(0, px(3000));
    m_grid->setColumnWidth(1, qMax(0, m_grid->width() - px(3000)));
}

void HolidayFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int top = height() - px(80) - m_cmd[0]->height();
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        m_cmd[order[i]]->move(px(120) + i * (m_cmd[0]->width() + 6), top);
    m_grid->setGeometry(0, 0, width(), qMax(0, top - px(100)));
    gridFix();
}

void HolidayFrm::openDialog(const QString &mode, const QString &name)
{
    delete m_dialog; // unsaved input in an open dialog is lost
    m_dialog = new HolidayAddFrm(this);
    m_dialog->doLeiBie = mode;
    m_dialog->doName = name;
    m_dialog->Form_Load();
    m_dialog->show();
}

void HolidayFrm::addHoliday() { openDialog(QStringLiteral("A"), QString()); }

void HolidayFrm::editHoliday()
{
    const int row = m_grid->currentRow();
    if (row < 0 || cell(row, 0).isEmpty())
        return;
    openDialog(QStringLiteral("E"), cell(row, 0));
}

void HolidayFrm::DeleteHolidays()
{
    deleteSelectedRows(m_grid, this, {holidaymsg::askDelete(), holidaymsg::promptTitle(), holidaymsg::deleteFailed()},
                       [](Connection &conn, const QStringList &names, QString *error) {
                           HolidayStore store(conn);
                           const std::optional<DeletedRows> removed = store.remove(names);
                           *error = store.errorText();
                           return removed;
                       });
}

// --- the dialog ---------------------------------------------------------

HolidayAddFrm::HolidayAddFrm(HolidayFrm *list)
    : QDialog(list, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_list(list)
{
    setObjectName(QStringLiteral("holidayaddFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(4230), px(2385));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(6, 2, width() - 12, 104);
    const QString labels[3] = {QStringLiteral("假期名称："), QStringLiteral("开始日期："), QStringLiteral("结束日期：")};
    const int limits[3] = {20, 10, 10};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(labels[i], frame);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setGeometry(8, 12 + i * 30, 70, 24);
        m_text1[i] = new QLineEdit(frame);
        m_text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_text1[i]->setGeometry(80, 12 + i * 30, 170, 24);
        setTypingLimit(m_text1[i], limits[i]);
    }
    watchEntryBox(m_text1[0], [this] { lookUpName(); });
    watchEntryBox(m_text1[1]);
    watchEntryBox(m_text1[2]);
    const QString buttons[3] = {QStringLiteral("&A 保存增加"), QStringLiteral("&S 保存"), QStringLiteral("&X 关闭")};
    for (int i = 0; i < 3; ++i) {
        m_cmd[i] = new QPushButton(buttons[i], frame->parentWidget());
        m_cmd[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_cmd[i]->setAutoDefault(false);
        m_cmd[i]->setGeometry(8 + i * 90, 116, 84, 28);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    QWidget::setTabOrder(m_text1[0], m_text1[1]);
    QWidget::setTabOrder(m_text1[1], m_text1[2]);
    QWidget::setTabOrder(m_text1[2], m_cmd[0]);
    QWidget::setTabOrder(m_cmd[0], m_cmd[1]);
    QWidget::setTabOrder(m_cmd[1], m_cmd[2]);
}

void HolidayAddFrm::Form_Load()
{
    if (doLeiBie == QLatin1String("E"))
        LoadFromList();
    else
        setWindowTitle(QStringLiteral("假期管理-添加"));
}

void HolidayAddFrm::LoadFromList()
{
    setWindowTitle(QStringLiteral("假期管理-修改"));
    const int row = m_list->grid1()->currentRow();
    auto cell = [this, row](int column) { return cellText(m_list->grid1(), row, column); };
    m_text1[0]->setText(cell(0));
    m_text1[1]->setText(cell(1).mid(0, 10));
    m_text1[2]->setText(cell(1).mid(15, 10));
}

void HolidayAddFrm::lookUpName()
{
    const QString name = m_text1[0]->text();
    if (name.isEmpty() || (doLeiBie == QLatin1String("E") && name == doName))
        return;
    Connection conn;
    if (!conn.open(gConnectionString))
        return;
    if (HolidayStore(conn).nameTaken(name) <= 0)
        return;
    msgBox(holidaymsg::nameTaken(name), MsgButtons::Ok, MsgIcon::Warning, holidaymsg::promptTitle(), this);
    m_text1[0]->clear();
    QTimer::singleShot(0, m_text1[0], [this] { m_text1[0]->setFocus(); });
}

bool HolidayAddFrm::ValidateHoliday()
{
    const HolidayCheck c = checkHoliday(m_text1[0]->text(), m_text1[1]->text(), m_text1[2]->text());
    if (c.passed()) {
        m_first = c.first;
        m_last = c.last;
        return true;
    }
    msgBox(c.message, MsgButtons::Ok, c.exclamation ? MsgIcon::Warning : MsgIcon::Information,
           holidaymsg::promptTitle(), this);
    switch (c.focus) {
    case HolidayFocus::None: break;
    case HolidayFocus::Name: m_text1[0]->setFocus(); break;
    case HolidayFocus::First: m_text1[1]->setFocus(); break;
    case HolidayFocus::Last: m_text1[2]->setFocus(); break;
    }
    return false;
}

void HolidayAddFrm::Command1_Click(int index)
{
    if (index == 2) {
        close();
        return;
    }
    if (!ValidateHoliday())
        return;
    if (doLeiBie == QLatin1String("A"))
        SaveNewHoliday(index);
    else if (doLeiBie == QLatin1String("E"))
        SaveEditedHoliday(index);
}

bool HolidayAddFrm::save(bool adding, int index)
{
    const QString name = m_text1[0]->text().trimmed();
    Connection conn;
    if (!conn.open(gConnectionString)) {
        SubLib::ShowErrorMessage(holidaymsg::saveFailed(), conn.errorText());
        return false;
    }
    HolidayStore store(conn);
    const HolidayChange r = adding ? store.add(name, m_first, m_last) : store.update(doName, name, m_first, m_last);
    conn.close();
    if (r.kind == HolidayChange::Duplicate) {
        msgBox(holidaymsg::nameTaken(name), MsgButtons::Ok, MsgIcon::Warning, holidaymsg::promptTitle(), this);
        m_text1[0]->clear();
        m_text1[0]->setFocus();
        return false;
    }
    if (r.kind == HolidayChange::Failed) {
        SubLib::ShowErrorMessage(holidaymsg::saveFailed(), r.error);
        return false;
    }
    m_list->writeRow(adding, name, HolidayRow{name, holidayCode(m_first, m_last)}.periodText());
    if (index == 1) {
        close();
        return false;
    }
    return true;
}

void HolidayAddFrm::restartAdding()
{
    for (QLineEdit *e : m_text1)
        e->clear();
    m_text1[0]->setFocus();
}

void HolidayAddFrm::SaveNewHoliday(int index)
{
    if (save(true, index))
        restartAdding();
}

void HolidayAddFrm::SaveEditedHoliday(int index)
{
    if (!save(false, index))
        return;
    doLeiBie = QStringLiteral("A");
    setWindowTitle(QStringLiteral("假期管理-添加"));
    restartAdding();
}

void HolidayAddFrm::done(int result)
{
    doLeiBie.clear();
    doName.clear();
    QDialog::done(result);
}

} // namespace korvel::circulation
