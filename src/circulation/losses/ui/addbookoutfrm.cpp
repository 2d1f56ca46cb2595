#include "circulation/losses/ui/addbookoutfrm.h"
#include "common/ui/boxfocus.h"
#include "circulation/losses/writeoffs.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

using circulation::WriteOff;
using circulation::WriteOffs;
namespace msg = circulation::writeoffmsg;

namespace {
enum Box { Number = 0, Title = 1, Author = 2, Barcode = 3, Price = 4, Memo = 5, Operator = 6, Date = 7 };
}

AddBookOutFrm::AddBookOutFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddBookOutFrm"));
    setWindowTitle(QStringLiteral("藏书注销帐"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const char *labels[] = {"注销编号", "书    名", "作    者", "条 码 号", "价    格", "备    注", "登记人员", "注销日期"};
    const int limits[] = {10, 50, 20, 15, 0, 50, 0, 0};
    for (int i = 0; i < 8; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(m_text[i], limits[i]);
        // The checks run only while the dialog shows.
        watchEntryBox(m_text[i], [this, i] {
            if (isVisible())
                Text1_LostFocus(i);
        }, EntryBlanks::Keep);
    }
    m_text[Number]->setEnabled(false);
    m_text[Operator]->setEnabled(false);
    m_text[Date]->setEnabled(false);
    m_cause = new QComboBox(this);
    m_cause->setObjectName(QStringLiteral("Combo1"));
    m_cause->setEditable(true);
    m_cause->addItems(circulation::writeOffCauses());
    m_cause->setCurrentIndex(-1);

    auto *g = new QGridLayout;
    auto place = [&](QWidget *w, int label, int row, int column, int span = 1) {
        g->addWidget(new QLabel(QString::fromUtf8(labels[label]), this), row, column);
        g->addWidget(w, row, column + 1, 1, span);
    };
    place(m_text[Barcode], Barcode, 0, 0, 3);
    place(m_text[Title], Title, 1, 0, 3);
    place(m_text[Author], Author, 2, 0);
    place(m_text[Number], Number, 2, 2);
    place(m_text[Price], Price, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("注销原因"), this), 3, 2);
    g->addWidget(m_cause, 3, 3);
    place(m_text[Memo], Memo, 4, 0, 3);
    place(m_text[Operator], Operator, 5, 0);
    place(m_text[Date], Date, 5, 2);

    m_save = new QPushButton(QStringLiteral("&O 确定"), this);
    m_save->setObjectName(QStringLiteral("CmdSave"));
    m_save->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("&C 取消"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cancel->setAutoDefault(false);
    // Cancelling is no reason to check the barcode being left.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_save, &QPushButton::clicked, this, &AddBookOutFrm::CmdSave_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(buttons);
    QWidget *order[] = {m_text[Barcode], m_text[Title], m_text[Author], m_text[Price], m_cause, m_text[Memo], m_save};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void AddBookOutFrm::SetDataMode(const QString &varDataMode)
{
    m_mode = varDataMode.toUpper();
    if (m_mode == QLatin1String("A"))
        setWindowTitle(QStringLiteral("藏书注销帐-[登记注销]"));
    else if (m_mode == QLatin1String("E"))
        setWindowTitle(QStringLiteral("藏书注销帐-[查看注销]"));
    else
        setWindowTitle(QStringLiteral("藏书注销帐"));
}

void AddBookOutFrm::InfoLoad(qint64 varBookOutID)
{
    if (varBookOutID <= 0) {
        m_text[Number]->setText(QStringLiteral("0"));
        m_text[Operator]->setText(gOperatorName);
        m_text[Date]->setText(SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
        m_cause->setCurrentText(copystate::kLost);
        return;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    WriteOffs writeOffs(conn);
    WriteOff w;
    const WriteOffs::Lookup found = writeOffs.load(varBookOutID, &w);
    if (found == WriteOffs::Lookup::Failed)
        unexpectedError(writeOffs.errorText(), this);
    if (found != WriteOffs::Lookup::Found) {
        m_save->setEnabled(false);
        return;
    }
    m_text[Number]->setText(QString::number(w.id));
    m_text[Date]->setText(w.outdate.isValid() ? w.outdate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    m_text[Title]->setText(w.bookname);
    m_text[Author]->setText(w.author);
    m_text[Barcode]->setText(w.barcode);
    m_text[Price]->setText(w.price ? w.price->toString() : QString());
    m_cause->setCurrentText(w.cause);
    m_text[Operator]->setText(w.operatorName);
    m_text[Memo]->setText(w.memo);
}

void AddBookOutFrm::inform(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, msg::prompt(), this);
}

bool AddBookOutFrm::LookUpBarcode()
{
    QLineEdit *barcodeBox = m_text[Barcode];
    barcodeBox->setText(barcodeBox->text().trimmed());
    const QString barcode = barcodeBox->text();
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    WriteOffs writeOffs(conn);
    switch (writeOffs.barcodeState(barcode)) {
    case WriteOffs::BarcodeState::WrittenOff:
        inform(msg::writtenOff(barcode));
        return false;
    case WriteOffs::BarcodeState::OnLoan:
        inform(msg::onLoan(barcode));
        return false;
    case WriteOffs::BarcodeState::Failed:
        unexpectedError(writeOffs.errorText(), this);
        return false;
    case WriteOffs::BarcodeState::Free:
        break;
    }
    WriteOff copy;
    switch (writeOffs.copyInfo(barcode, &copy)) {
    case WriteOffs::Lookup::Found:
        m_text[Title]->setText(copy.bookname);
        m_text[Author]->setText(copy.author);
        m_text[Price]->setText(copy.price ? copy.price->toString() : QString());
        break;
    case WriteOffs::Lookup::Failed:
        unexpectedError(writeOffs.errorText(), this);
        return false;
    case WriteOffs::Lookup::NotFound:
        break;
    }
    return true;
}

void AddBookOutFrm::CmdSave_Click()
{
    if (m_mode == QLatin1String("A") && !LookUpBarcode())
        return;
    if (!Money::parse(m_text[Price]->text().trimmed())) {
        m_text[Price]->setFocus();
        return;
    }
    switch (SaveWriteOff()) {
    case SaveEnd::DateRefused:
        break;
    case SaveEnd::Failed:
        m_text[Title]->setFocus();
        break;
    case SaveEnd::Done:
        accept();
        break;
    }
}

bool AddBookOutFrm::checkDateBox()
{
    const QString text = m_text[Date]->text();
    if (text.isEmpty())
        return true;
    const circulation::TypedDate date = circulation::readTypedDate(text);
    if (date.kind == circulation::TypedDate::Valid)
        return true;
    inform(date.kind == circulation::TypedDate::NotDate ? msg::badDate() : msg::shortYear());
    m_text[Date]->setEnabled(true);
    m_text[Date]->setFocus();
    return false;
}

AddBookOutFrm::SaveEnd AddBookOutFrm::SaveWriteOff()
{
    if (!checkDateBox())
        return SaveEnd::DateRefused;
    if (m_mode != QLatin1String("A") && m_mode != QLatin1String("E"))
        return SaveEnd::Done;
    WriteOff w;
    w.id = m_text[Number]->text().toLongLong();
    w.bookname = m_text[Title]->text();
    w.author = m_text[Author]->text();
    w.barcode = m_text[Barcode]->text();
    w.price = Money::parse(m_text[Price]->text().trimmed());
    w.cause = m_cause->currentText();
    w.memo = m_text[Memo]->text();
    w.operatorName = m_text[Operator]->text();
    w.outdate = circulation::readTypedDate(m_text[Date]->text()).date;
    // Without a connection the dialog stays open: the open routine has
    // told why, and nothing was written.
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return SaveEnd::Failed;
    WriteOffs writeOffs(conn);
    switch (m_mode == QLatin1String("A") ? writeOffs.add(w) : writeOffs.update(w)) {
    case WriteOffs::Saved::Done:
        return SaveEnd::Done;
    case WriteOffs::Saved::WrittenOff:
        inform(msg::writtenOff(w.barcode));
        break;
    case WriteOffs::Saved::OnLoan:
        inform(msg::onLoan(w.barcode));
        break;
    case WriteOffs::Saved::Gone:
    case WriteOffs::Saved::Failed:
        unexpectedError(writeOffs.errorText(), this);
        break;
    }
    return SaveEnd::Failed;
}

void AddBookOutFrm::Text1_LostFocus(int index)
{
    if (index == Price) {
        if (!Money::parse(m_text[Price]->text().trimmed()))
            m_text[Price]->setText(QStringLiteral("0"));
    } else if (index == Barcode) {
        if (m_mode == QLatin1String("A") && !m_text[Barcode]->isReadOnly())
            LookUpBarcode();
    } else if (index == Date) {
        checkDateBox();
    }
}

} // namespace korvel
