#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/ltmainfrm.h"
#include "circulation/losses/ui/addbookoutfrm.h"
#include "circulation/losses/ui/bookoutfrm.h"
#include "circulation/losses/ui/lossforms.h"
#include "circulation/losses/writeoffs.h"
#include "circulation/lendingdata.h"
#include "common/globals.h"
#include "common/querybuilder.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "support/documents.h"
#include "support/fakeui.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::fakeUi;
using korvel::test::lendDay;

namespace {

const QString kUnexpected = QStringLiteral("出现意外错误！详细信息如下：");

QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *item = g->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TEST(TypedDates, FourDigitYearFirstIsADate)
{
    const struct {
        const char *text;
        TypedDate::Kind kind;
        QDate date;
    } cases[] = {
        {"2003-1-5", TypedDate::Valid, QDate(2003, 1, 5)},  {"2003-01-05", TypedDate::Valid, QDate(2003, 1, 5)},
        {"2003/12/31", TypedDate::Valid, QDate(2003, 12, 31)}, {"2004-2-29", TypedDate::Valid, QDate(2004, 2, 29)},
        {"1-1-2003", TypedDate::ShortYear, {}},             {"12/31/2003", TypedDate::ShortYear, {}},
        {"03-1-5", TypedDate::ShortYear, {}},               {"abc", TypedDate::NotDate, {}},
        {"2003-02-30", TypedDate::NotDate, {}},             {"2003-13-01", TypedDate::NotDate, {}},
        {"20030105", TypedDate::NotDate, {}},               {"", TypedDate::NotDate, {}},
        {"2003-1-5-7", TypedDate::NotDate, {}},
    };
    for (const auto &c : cases) {
        const TypedDate d = readTypedDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.kind, c.kind) << c.text;
        EXPECT_EQ(d.date, c.date) << c.text;
    }
}

class WriteOffTest : public korvel::test::LendingFixture {
protected:
    void SetUp() override
    {
        LendingFixture::SetUp();
        if (IsSkipped())
            return;
        circForms().clear();
        gOperatorName = QStringLiteral("管理员");
        SubLib::setServerDateForTesting(QDateTime(lendDay(), QTime(10, 0)));
    }
    void TearDown() override
    {
        circForms().clear();
        LendingFixture::TearDown();
    }

    WriteOff entry(const QString &barcode, const QString &title = QString(), const char *price = "0")
    {
        WriteOff w;
        w.barcode = barcode;
        w.bookname = title;
        w.price = Money::parse(QString::fromLatin1(price));
        w.cause = QStringLiteral("丢失");
        w.operatorName = gOperatorName;
        w.outdate = lendDay();
        return w;
    }
    WriteOffs::Saved add(const WriteOff &w)
    {
        Connection c = connect();
        return WriteOffs(c).add(w);
    }
    int writeOffs(const QString &barcode)
    {
        return number(QStringLiteral("SELECT COUNT(*) FROM BookOut WHERE barcode = ?"), {barcode});
    }
    qint64 idOf(const QString &barcode)
    {
        return scalar(QStringLiteral("SELECT BookOutID FROM BookOut WHERE barcode = ?"), {barcode}).toLongLong();
    }
    // A write-off stored as it stands, with its own date and price.
    void stored(const QString &barcode, const QDate &day, const char *price, const char *cause = "注销",
                const char *title = "某书")
    {
        exec(QStringLiteral("INSERT INTO BookOut (bookname, author, barcode, price, cause, outdate, operater) "
                            "VALUES (?, '某人', ?, ?, ?, ?, 'op')"),
             {QString::fromUtf8(title), barcode, QString::fromLatin1(price), QString::fromUtf8(cause), date(day)});
    }
};
KORVEL_DB_TESTS(WriteOffTest);

TEST_P(WriteOffTest, AWriteOffTakesTheCopyOutUnlessWrittenOffOrOnLoan)
{
    Connection c = connect();
    WriteOffs w(c);
    WriteOff b1 = entry(QStringLiteral("B1"), QStringLiteral("手写书名"));
    EXPECT_EQ(w.barcodeState(QStringLiteral("B1")), WriteOffs::BarcodeState::Free);
    ASSERT_EQ(w.copyInfo(QStringLiteral("B1"), &b1), WriteOffs::Lookup::Found);
    EXPECT_EQ(b1.bookname, QStringLiteral("红楼梦"));
    EXPECT_EQ(b1.price->toString(), QStringLiteral("35.00"));
    ASSERT_EQ(w.add(b1), WriteOffs::Saved::Done) << w.errorText().toStdString();
    WriteOff stored;
    ASSERT_EQ(w.load(idOf(QStringLiteral("B1")), &stored), WriteOffs::Lookup::Found);
    EXPECT_EQ(stored.bookname, QStringLiteral("红楼梦"));
    EXPECT_EQ(stored.author, QStringLiteral("曹雪芹"));
    EXPECT_EQ(stored.price->toString(), QStringLiteral("35.00"));
    EXPECT_EQ(stored.outdate, lendDay());
    EXPECT_EQ(stored.operatorName, QStringLiteral("管理员"));
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("注销/0"));

    // Written off: by a BookOut row, or by the copy's state alone.
    EXPECT_EQ(w.barcodeState(QStringLiteral("B1")), WriteOffs::BarcodeState::WrittenOff);
    EXPECT_EQ(w.add(entry(QStringLiteral("B1"))), WriteOffs::Saved::WrittenOff);
    EXPECT_EQ(w.barcodeState(QStringLiteral("B4")), WriteOffs::BarcodeState::WrittenOff);
    EXPECT_EQ(writeOffs(QStringLiteral("B1")), 1);

    // On loan: refused, also by the save itself; the loan stays.
    lent(QStringLiteral("R1"), QStringLiteral("B2"), lendDay().addDays(10));
    EXPECT_EQ(w.barcodeState(QStringLiteral("B2")), WriteOffs::BarcodeState::OnLoan);
    EXPECT_EQ(w.add(entry(QStringLiteral("B2"))), WriteOffs::Saved::OnLoan);
    EXPECT_EQ(writeOffs(QStringLiteral("B2")), 0);
    EXPECT_EQ(copy(QStringLiteral("B2")), QStringLiteral("借出/0"));
    EXPECT_EQ(loans(), 1);

    // Unknown to the catalogue: the typed title, no copy changed; an
    // apostrophe is stored as typed; an edit changes the row only.
    WriteOff unknown = entry(QStringLiteral("X9"), QStringLiteral("O'Brien"), "12.5");
    EXPECT_EQ(w.copyInfo(QStringLiteral("X9"), &unknown), WriteOffs::Lookup::NotFound);
    ASSERT_EQ(w.add(unknown), WriteOffs::Saved::Done);
    WriteOff edited;
    ASSERT_EQ(w.load(idOf(QStringLiteral("X9")), &edited), WriteOffs::Lookup::Found);
    EXPECT_EQ(edited.bookname, QStringLiteral("O'Brien"));
    EXPECT_EQ(edited.price->toString(), QStringLiteral("12.50"));
    edited.cause = QStringLiteral("下落不明");
    edited.memo = QStringLiteral("找过");
    ASSERT_EQ(w.update(edited), WriteOffs::Saved::Done);
    EXPECT_EQ(scalar(QStringLiteral("SELECT cause FROM BookOut WHERE barcode = 'X9'")).toString(),
              QStringLiteral("下落不明"));
    exec(QStringLiteral("DELETE FROM BookOut WHERE barcode = 'X9'"));
    EXPECT_EQ(w.update(edited), WriteOffs::Saved::Gone);
}

TEST_P(WriteOffTest, RestorePutsTheCopyBackAndAllowsANewWriteOff)
{
    ASSERT_EQ(add(entry(QStringLiteral("B1"))), WriteOffs::Saved::Done);
    const qint64 id = idOf(QStringLiteral("B1"));
    Connection c = connect();
    WriteOffs w(c);
    ASSERT_TRUE(w.restore(id)) << w.errorText().toStdString();
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1"));
    EXPECT_EQ(writeOffs(QStringLiteral("B1")), 0);
    EXPECT_FALSE(w.restore(id));
    EXPECT_EQ(w.add(entry(QStringLiteral("B1"))), WriteOffs::Saved::Done);
}

TEST_P(WriteOffTest, FindMatchesContainedTextIgnoringCaseAndTheDateAsText)
{
    stored(QStringLiteral("C2"), QDate(2024, 3, 9), "1", "注销", "Data Science");
    stored(QStringLiteral("C1"), QDate(2024, 3, 9), "2", "丢失");
    stored(QStringLiteral("C3"), QDate(2024, 4, 1), "3", "注销", "100%纯棉");
    stored(QStringLiteral("C0"), QDate(2023, 12, 30), "4", "注销");
    Connection c = connect();
    const struct {
        const char *choice;
        const char *text;
        const char *barcodes; // in the find's order; "-" no filter at all
    } cases[] = {
        {"条码号", "%", "C0 C1 C2 C3"},       {"注销日期", "2024-03", "C1 C2"}, {"书名", "data", "C2"},
        {"书名", "100%纯", "C3"},             {"注销原因", "丢", "C1"},         {"条码号", "c_", "C0 C1 C2 C3"},
        {"作者", "某", "C0 C1 C2 C3"},        {"书名", "'", ""},                {"出版社", "x", "-"},
    };
    for (const auto &t : cases) {
        const std::optional<SqlWhere> f =
            WriteOffs::findFilter(c.dialect(), QString::fromUtf8(t.choice), QString::fromUtf8(t.text));
        if (QLatin1String(t.barcodes) == QLatin1String("-")) {
            EXPECT_FALSE(f) << t.choice;
            continue;
        }
        ASSERT_TRUE(f) << t.choice;
        QList<QStringList> rows;
        ASSERT_TRUE(WriteOffs(c).list(*f, WriteOffs::findOrder(), &rows));
        QStringList found;
        for (const QStringList &r : rows)
            found << r.at(4);
        EXPECT_EQ(found.join(QLatin1Char(' ')), QString::fromUtf8(t.barcodes)) << t.choice << " " << t.text;
    }
}

TEST_P(WriteOffTest, TheRegisterListsFindsAndRestoresThroughItsForms)
{
    BookOutFrm frm;
    auto *grid = frm.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    auto *count = frm.findChild<QLabel *>(QStringLiteral("iRec"));
    ASSERT_TRUE(grid && count);
    EXPECT_EQ(grid->rowCount(), 23);
    EXPECT_EQ(count->text(), QStringLiteral("0"));

    // Empty: nothing to print or export, a blank row does nothing.
    frm.PrintWriteOffs();
    frm.ExportWriteOffs();
    EXPECT_EQ(fakeUi().texts(), QStringList({QStringLiteral("没有需要打印的信息！"), QStringLiteral("没有需要输出的信息！")}));
    grid->setCurrentCell(0, 0);
    frm.RestoreWriteOff();
    frm.EditWriteOff();
    EXPECT_TRUE(fakeUi().dialogsShown.empty());

    // A new write-off through the dialog: its defaults, the barcode's
    // copy, then the save; the list reloads.
    fakeUi().dialogHandlers[QStringLiteral("AddBookOutFrm")] = [](QDialog *d) {
        auto *dlg = static_cast<AddBookOutFrm *>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("藏书注销帐-[登记注销]"));
        EXPECT_EQ(dlg->box(0)->text(), QStringLiteral("0"));
        EXPECT_EQ(dlg->box(6)->text(), QStringLiteral("管理员"));
        EXPECT_EQ(dlg->box(7)->text(), QStringLiteral("2024-03-05"));
        EXPECT_EQ(dlg->findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("丢失"));
        EXPECT_FALSE(dlg->box(6)->isEnabled());
        EXPECT_FALSE(dlg->box(7)->isEnabled());
        dlg->box(3)->setText(QStringLiteral("B1"));
        dlg->Text1_LostFocus(3);
        EXPECT_EQ(dlg->box(1)->text(), QStringLiteral("红楼梦"));
        dlg->box(1)->setText(QStringLiteral("改过的书名"));
        dlg->CmdSave_Click();
        return dlg->result();
    };
    frm.AddWriteOff();
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("红楼梦"));
    EXPECT_EQ(cell(grid, 0, 5), QStringLiteral("35.00"));
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("2024-03-05"));
    EXPECT_EQ(frm.rowId(0), idOf(QStringLiteral("B1")));
    EXPECT_EQ(frm.rowId(1), 0);
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("注销/0"));

    // A double-click opens it for viewing, barcode locked.
    fakeUi().dialogHandlers[QStringLiteral("AddBookOutFrm")] = [](QDialog *d) {
        auto *dlg = static_cast<AddBookOutFrm *>(d);
        EXPECT_EQ(dlg->dataMode(), QStringLiteral("E"));
        EXPECT_TRUE(dlg->box(3)->isReadOnly());
        EXPECT_EQ(dlg->box(3)->text(), QStringLiteral("B1"));
        return int(QDialog::Rejected);
    };
    grid->setCurrentCell(0, 3);
    frm.EditWriteOff();
    EXPECT_EQ(fakeUi().dialogsShown.size(), 2u);

    // The find's filter holds through the restore's reload.
    stored(QStringLiteral("C1"), QDate(2024, 3, 9), "1");
    frm.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("b"));
    frm.FindWriteOff();
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    grid->setCurrentCell(0, 0);
    fakeUi().messages.clear();
    frm.RestoreWriteOff();
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1"));
    EXPECT_FALSE(frm.savedWhere().isEmpty());
    frm.loadData({}, {});
    EXPECT_EQ(count->text(), QStringLiteral("1"));

    // A restore that cannot run says so.
    exec(QStringLiteral("ALTER TABLE BookOut RENAME TO BookOutGone"));
    grid->setCurrentCell(0, 0);
    frm.RestoreWriteOff();
    EXPECT_TRUE(fakeUi().lastText().startsWith(kUnexpected)) << fakeUi().lastText().toStdString();
}

TEST_P(WriteOffTest, TheEntryDialogRefusesWithAReasonAndStaysOpen)
{
    lent(QStringLiteral("R1"), QStringLiteral("B2"), lendDay().addDays(10));
    ASSERT_EQ(add(entry(QStringLiteral("B1"))), WriteOffs::Saved::Done);
    auto newEntry = [](const QString &barcode) {
        auto *dlg = new AddBookOutFrm;
        dlg->SetDataMode(QStringLiteral("a"));
        dlg->InfoLoad(0);
        dlg->box(3)->setText(barcode);
        return dlg;
    };
    const struct {
        const char *barcode;
        const char *message;
    } refused[] = {{"B1", "条形码B1对应的图书已经注销!"}, {"B2", "条形码B2对应的图书已经借出，不能注销！"}};
    for (const auto &r : refused) {
        std::unique_ptr<AddBookOutFrm> dlg(newEntry(QString::fromLatin1(r.barcode)));
        fakeUi().messages.clear();
        dlg->CmdSave_Click();
        EXPECT_EQ(fakeUi().lastText(), QString::fromUtf8(r.message));
        EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
        EXPECT_NE(dlg->result(), QDialog::Accepted);
    }
    EXPECT_EQ(writeOffs(QStringLiteral("B1")), 1);
    EXPECT_EQ(writeOffs(QStringLiteral("B2")), 0);

    // Prices are read strictly when the box is left; 12.5 is stored 12.50.
    std::unique_ptr<AddBookOutFrm> dlg(newEntry(QStringLiteral("X1")));
    for (const char *typed : {"abc", "1,000", ""}) {
        dlg->box(4)->setText(QString::fromLatin1(typed));
        dlg->Text1_LostFocus(4);
        EXPECT_EQ(dlg->box(4)->text(), QStringLiteral("0")) << typed;
    }
    dlg->box(4)->setText(QStringLiteral("12.5"));
    dlg->Text1_LostFocus(4);
    dlg->box(1)->setText(QStringLiteral("无此书"));
    dlg->CmdSave_Click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Money::fromDecimalVariant(scalar(QStringLiteral("SELECT price FROM BookOut WHERE barcode = 'X1'")))->toString(),
              QStringLiteral("12.50"));

    // An edit of a row deleted meanwhile and a check that cannot run both
    // tell the reason; the dialog stays open.
    std::unique_ptr<AddBookOutFrm> edit(new AddBookOutFrm);
    edit->SetDataMode(QStringLiteral("E"));
    edit->InfoLoad(idOf(QStringLiteral("X1")));
    EXPECT_EQ(edit->box(4)->text(), QStringLiteral("12.50"));
    exec(QStringLiteral("DELETE FROM BookOut WHERE barcode = 'X1'"));
    edit->CmdSave_Click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(kUnexpected));
    EXPECT_NE(edit->result(), QDialog::Accepted);
    std::unique_ptr<AddBookOutFrm> gone(new AddBookOutFrm);
    gone->SetDataMode(QStringLiteral("E"));
    gone->InfoLoad(idOf(QStringLiteral("B1")) + 100);
    EXPECT_FALSE(gone->findChild<QWidget *>(QStringLiteral("CmdSave"))->isEnabled());

    exec(QStringLiteral("ALTER TABLE BookOut RENAME TO BookOutGone"));
    std::unique_ptr<AddBookOutFrm> broken(newEntry(QStringLiteral("B6")));
    broken->CmdSave_Click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(kUnexpected)) << fakeUi().lastText().toStdString();
    EXPECT_EQ(copy(QStringLiteral("B6")), QStringLiteral("库本/1"));
}

TEST_P(WriteOffTest, TheLedgerPrintsTheYearCountAndSum)
{
    stored(QStringLiteral("C1"), QDate(2023, 3, 9), "12.50");
    stored(QStringLiteral("C2"), QDate(2023, 4, 1), "35.00");
    Connection c = connect();
    ReportData data;
    ASSERT_TRUE(WriteOffs(c).ledgerRows({}, &data));
    const QString pdf = m_dir.filePath(QStringLiteral("ledger.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(WriteOffs::ledgerReport(QStringLiteral("2024年度")), data, pdf, &error))
        << error.toStdString();
    const QStringList lines = korvel::test::pdfLines(pdf);
    const QString text = lines.join(QLatin1Char('\n'));
    for (const char *expected : {"藏书注销帐", "2024年度", "12.50", "35.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    const QStringList total = lines.filter(QStringLiteral("合计："));
    ASSERT_EQ(total.size(), 1) << text.toStdString();
    EXPECT_TRUE(total[0].contains(QRegularExpression(QStringLiteral("合计：\\s*2\\s.*47\\.50$"))))
        << total[0].toStdString();

    // The window prints with today's server year.
    BookOutFrm frm;
    ReportPreviewFrm *preview = frm.PrintWriteOffs();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->windowTitle().contains(QStringLiteral("2024年度"))) << preview->windowTitle().toStdString();
    delete preview;
}

TEST_P(WriteOffTest, TheExportWritesPricesAsNumbersAndSplitsSheets)
{
    const korvel::test::SmallSheets sheetsOfFive(5);  // 50,000 in the programs
    stored(QStringLiteral("C1"), QDate(2024, 3, 9), "12.50");
    auto exported = [](BookOutFrm &frm, const QStringList &cells) {
        fakeUi().urls.clear();
        frm.ExportWriteOffs();
        EXPECT_EQ(fakeUi().urls.size(), 1u);
        if (fakeUi().urls.empty())
            return QJsonObject();
        const QString path = fakeUi().urls[0].toLocalFile();
        const QJsonObject book = korvel::test::readWorkbook(path, cells);
        QFile::remove(path);
        return book;
    };
    {
        BookOutFrm frm;
        const QJsonObject book = exported(frm, {QStringLiteral("A1"), QStringLiteral("D3"), QStringLiteral("D4"),
                                                QStringLiteral("A4")});
        const QJsonObject s = book[QStringLiteral("sheets")].toArray()[0].toObject();
        EXPECT_EQ(s[QStringLiteral("merges")].toArray(), QJsonArray({QStringLiteral("A1:E2")}));
        EXPECT_EQ(korvel::test::workbookCell(book, 0, QStringLiteral("A1"))[QStringLiteral("v")].toString(),
                  QStringLiteral("藏书注销帐"));
        EXPECT_EQ(korvel::test::workbookCell(book, 0, QStringLiteral("D3"))[QStringLiteral("v")].toString(),
                  QStringLiteral("价格"));
        const QJsonObject price = korvel::test::workbookCell(book, 0, QStringLiteral("D4"));
        // An amount is a number the sheet can add up, shown with two decimals.
        EXPECT_EQ(price[QStringLiteral("v")].toDouble(), 12.5);
        EXPECT_EQ(price[QStringLiteral("type")].toString(), QStringLiteral("float"));
        EXPECT_EQ(price[QStringLiteral("fmt")].toString(), QStringLiteral("0.00"));
        EXPECT_EQ(korvel::test::workbookCell(book, 0, QStringLiteral("A4"))[QStringLiteral("v")].toString(),
                  QStringLiteral("某书"));
    }
    // Six rows: the last one in Sheet2, row 2.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
                        "INSERT INTO BookOut (bookname, barcode, price, cause) SELECT 'T', 'C' || i, 1, '注销' FROM n"));
    BookOutFrm frm;
    const QJsonObject book = exported(frm, {QStringLiteral("C2")});
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
    EXPECT_EQ(sheets[1].toObject()[QStringLiteral("maxRow")].toInt(), 2);
    EXPECT_FALSE(korvel::test::workbookCell(book, 1, QStringLiteral("C2"))[QStringLiteral("v")].toString().isEmpty());
}

TEST_P(WriteOffTest, TheMainWindowOpensTheRegisterMaximised)
{
    registerLossForms();
    LtMainFrm main;
    QAction *entry = main.findChild<QAction *>(QStringLiteral("mnuBookOut"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    QWidget *frm = main.openForm(QStringLiteral("BookOutFrm"));
    ASSERT_NE(qobject_cast<BookOutFrm *>(frm), nullptr);
    EXPECT_TRUE(frm->parentWidget()->isMaximized());
    entry->trigger();
    EXPECT_EQ(main.openForm(QStringLiteral("BookOutFrm")), frm);
}
