#include "circulation/losses/ui/lostmangeraddfrm.h"
#include "common/ui/boxfocus.h"
#include "circulation/fines/finedesk.h"
#include "circulation/losses/writeoffs.h"
#include "common/database.h"
#include "common/ui/glistfrm.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

using circulation::FineDesk;
using circulation::LostBooks;
namespace msg = circulation::lostmsg;

namespace {
enum Box { Card = 0, Name = 1, Barcode = 2, Title = 3, Amount = 4, Date = 5 };
const QString kAddCaption = QStringLiteral("丢失登记-->增加");
} // namespace

LostMangerAddfrm::LostMangerAddfrm(const QString &mode, const QStringList &row, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      m_mode(mode)
{
    setObjectName(QStringLiteral("lostMangerAddfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    const char *labels[] = {"读者证号：", "读者姓名：", "条 形 码：", "书    名：", "应罚金额：", "登记日期："};
    for (int i = 0; i < 6; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        // The checks run only while the window shows.
        watchEntryBox(m_text[i], [this, i] {
            if (isVisible())
                Text1_LostFocus(i);
        }, EntryBlanks::Keep);
        if (i <= Amount)
            connect(m_text[i], &QLineEdit::textChanged, this, [this] { m_lookedUp = false; });
    }
    m_text[Amount]->setEnabled(false);
    m_pick = new QPushButton(QStringLiteral("?"), this);
    m_pick->setObjectName(QStringLiteral("Command2"));
    m_pick->setToolTip(QStringLiteral("书册信息列表"));
    m_pick->setFocusPolicy(Qt::NoFocus);
    connect(m_pick, &QPushButton::clicked, this, &LostMangerAddfrm::pickLoan);

    auto *g = new QGridLayout;
    auto label = [&](int i) {
        auto *l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        return l;
    };
    g->addWidget(label(Card), 0, 0);
    g->addWidget(m_text[Card], 0, 1);
    g->addWidget(label(Name), 0, 2);
    g->addWidget(m_text[Name], 0, 3);
    g->addWidget(label(Barcode), 1, 0);
    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(m_text[Barcode], 1);
    barcodeRow->addWidget(m_pick);
    g->addLayout(barcodeRow, 1, 1, 1, 3);
    g->addWidget(label(Title), 2, 0);
    g->addWidget(m_text[Title], 2, 1, 1, 3);
    g->addWidget(label(Amount), 3, 0);
    g->addWidget(m_text[Amount], 3, 1);
    g->addWidget(label(Date), 3, 2);
    g->addWidget(m_text[Date], 3, 3);

    const char *captions[] = {"&A  保存增加", "&S  保存", "&X  关闭"};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Closing is no reason to look up the box being left.
    m_buttons[2]->setFocusPolicy(Qt::NoFocus);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(buttons);

    if (m_mode == QLatin1String("E")) {
        setWindowTitle(QStringLiteral("丢失登记-->修改"));
        loadFromList(row);
        for (int i = Card; i <= Amount; ++i)
            m_text[i]->setEnabled(false);
    } else {
        setWindowTitle(kAddCaption);
        m_text[Date]->setText(SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    m_lookedUp = false;
}

void LostMangerAddfrm::loadFromList(const QStringList &row)
{
    auto at = [&row](int c) { return c < row.size() ? row.at(c) : QString(); };
    m_text[Card]->setText(at(3));
    m_text[Name]->setText(at(4));
    m_text[Barcode]->setText(at(0));
    m_text[Title]->setText(at(1));
    m_text[Amount]->setText(at(5));
    m_text[Date]->setText(at(6));
    m_key = {at(3), at(0)};
}

void LostMangerAddfrm::warn(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Warning, msg::prompt(), this);
}

void LostMangerAddfrm::focusBox(int index)
{
    if (m_text[index]->isEnabled())
        m_text[index]->setFocus();
}

void LostMangerAddfrm::clearBoxes(int last)
{
    for (int i = Card; i <= last; ++i)
        m_text[i]->clear();
}

bool LostMangerAddfrm::checkDate()
{
    const circulation::TypedDate date = circulation::readTypedDate(m_text[Date]->text());
    if (date.kind == circulation::TypedDate::Valid)
        return true;
    msgBox(date.kind == circulation::TypedDate::NotDate ? msg::badDate() : msg::shortYear(), MsgButtons::Ok,
           MsgIcon::Information, msg::prompt(), this);
    m_text[Date]->setEnabled(true);
    m_text[Date]->setFocus();
    return false;
}

void LostMangerAddfrm::Text1_LostFocus(int index)
{
    QLineEdit *box = m_text[index];
    const QString trimmed = box->text().trimmed();
    if (trimmed != box->text()) {
        const bool was = m_lookedUp;
        box->setText(trimmed);
        m_lookedUp = was; // trimming is no change of the value
    }
    if (trimmed.isEmpty())
        return;
    if (index == Date) {
        checkDate();
        return;
    }
    if (index > Title || m_lookedUp)
        return;
    if (index == Card || index == Name) {
        Connection conn;
        if (SubLib::OpenConnection(conn) != SubLib::kOpen)
            return;
        FineDesk desk(conn);
        QString found;
        const FineDesk::Lookup r =
            index == Card ? desk.readerName(trimmed, &found) : desk.readerByName(trimmed, &found);
        if (r == FineDesk::Lookup::Failed) {
            unexpectedError(desk.errorText(), this);
            return;
        }
        if (r == FineDesk::Lookup::NotFound) {
            warn(index == Card ? QStringLiteral("无效读者证号，取消该操作。") : QStringLiteral("无效读者姓名，取消该操作。"));
            box->clear();
            focusBox(index);
            return;
        }
        m_text[index == Card ? Name : Card]->setText(found);
        checkLoan();
        return;
    }
    lookUpLoan(index);
}

void LostMangerAddfrm::checkLoan()
{
    if (m_text[Barcode]->text().isEmpty()) {
        m_lookedUp = true;
        return;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    switch (desk.readerHasLoan(m_text[Card]->text(), m_text[Barcode]->text())) {
    case FineDesk::Lookup::Found:
        m_lookedUp = true;
        break;
    case FineDesk::Lookup::NotFound:
        warn(QStringLiteral("该读者并不存在此书刊的节阅信息。"));
        m_text[Barcode]->clear();
        focusBox(Barcode);
        break;
    case FineDesk::Lookup::Failed:
        unexpectedError(desk.errorText(), this);
        break;
    }
}

void LostMangerAddfrm::lookUpLoan(int index)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    const QString text = m_text[index]->text();
    circulation::FineLoan loan;
    const FineDesk::Lookup r = index == Barcode ? desk.loanByBarcode(text, &loan) : desk.loanByTitle(text, &loan);
    if (r == FineDesk::Lookup::Failed) {
        unexpectedError(desk.errorText(), this);
        return;
    }
    if (r == FineDesk::Lookup::NotFound) {
        warn(index == Barcode ? QStringLiteral("此条形码不存在 或 不存在借阅信息。")
                              : QStringLiteral("此图书名不存在 或 不存在借阅信息。"));
        clearBoxes(Amount);
        focusBox(index);
        return;
    }
    const std::optional<circulation::FineAmount> amount =
        desk.causeAmount(loan.barcode, circulation::FineCause::Loss);
    if (!amount && !desk.errorText().isEmpty()) {
        unexpectedError(desk.errorText(), this);
        return;
    }
    m_text[Card]->setText(loan.readerCode);
    m_text[Name]->setText(loan.name);
    m_text[Barcode]->setText(loan.barcode);
    m_text[Title]->setText(loan.bookName);
    m_text[Amount]->setText(amount ? amount->due.toString() : QString());
    m_lookedUp = true;
}

void LostMangerAddfrm::pickLoan()
{
    if (m_mode == QLatin1String("E") || m_text[Card]->text().isEmpty())
        return;
    auto *list = new gListfrm(this);
    list->pTxt = m_text[Barcode];
    list->tForm = this;
    if (!list->loadData(LostBooks::loanPickSql(), {m_text[Card]->text()})) {
        unexpectedError(list->errorText(), this);
        delete list;
        return;
    }
    list->show();
}

bool LostMangerAddfrm::validateInput()
{
    for (int i = Card; i <= Date; ++i) {
        if (m_text[i]->text().trimmed().isEmpty()) {
            warn(msg::invalidInput());
            focusBox(i);
            return false;
        }
    }
    if (!checkDate())
        return false;
    if (m_mode != QLatin1String("A"))
        return true;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    LostBooks books(conn);
    bool found = false;
    if (books.exists({m_text[Card]->text(), m_text[Barcode]->text()}, &found) != LostBooks::Result::Done) {
        unexpectedError(books.errorText(), this);
        return false;
    }
    if (found) {
        warn(msg::duplicate());
        clearBoxes(Amount);
        focusBox(Card);
        return false;
    }
    return true;
}

void LostMangerAddfrm::Command1_Click(int index)
{
    if (index == 2) {
        close();
        return;
    }
    if (!validateInput())
        return;
    if (m_mode == QLatin1String("A"))
        insertRegistration(index);
    else if (m_mode == QLatin1String("E"))
        updateRegistration(index);
}

void LostMangerAddfrm::insertRegistration(int button)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    LostBooks books(conn);
    circulation::LostRegistration r;
    r.readercode = m_text[Card]->text();
    r.name = m_text[Name]->text();
    r.barcode = m_text[Barcode]->text();
    r.bookname = m_text[Title]->text();
    const std::optional<Money> amount = Money::parse(m_text[Amount]->text());
    r.createdate = circulation::readTypedDate(m_text[Date]->text()).date;
    const LostBooks::Result result = amount ? (r.amount = *amount, books.add(&r)) : LostBooks::Result::Failed;
    if (result == LostBooks::Result::Duplicate) {
        warn(msg::duplicate());
        clearBoxes(Amount);
        focusBox(Card);
        return;
    }
    if (result != LostBooks::Result::Done) {
        warn(msg::saveFailed());
        return;
    }
    emit registrationAdded({r.barcode, r.bookname, r.readunit, r.readercode, r.name, m_text[Amount]->text(),
                            m_text[Date]->text()});
    if (button == 1) {
        close();
        return;
    }
    clearBoxes(Amount);
    focusBox(Card);
}

void LostMangerAddfrm::updateRegistration(int button)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    LostBooks books(conn);
    if (books.redate(m_key, circulation::readTypedDate(m_text[Date]->text()).date) != LostBooks::Result::Done) {
        warn(msg::saveFailed());
        return;
    }
    emit registrationRedated(m_key, m_text[Date]->text());
    if (button == 1) {
        close();
        return;
    }
    setAddMode();
}

void LostMangerAddfrm::setAddMode()
{
    m_mode = QStringLiteral("A");
    m_key = {};
    setWindowTitle(kAddCaption);
    clearBoxes(Amount);
    for (int i = Card; i <= Title; ++i)
        m_text[i]->setEnabled(true);
    focusBox(Card);
}

} // namespace korvel
