#include "common/excel/excelexport.h"
#include "common/settings.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/brandlink.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/frmlook.h"
#include "common/ui/workingfrm.h"
#include "support/fakeui.h"
#include "support/startpicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::fakeUi;

namespace {

int px(int twips) { return qRound(twips / 15.0); }

ExcelExport smallExport()
{
    ExcelExport e;
    e.title = QStringLiteral("读者资料一览表");
    e.columns = {{QStringLiteral("读者证号"), 15}, {QStringLiteral("姓名"), 15}};
    return e;
}

void readerRow(qint64 i, QVariantList *row)
{
    *row << QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')) << QStringLiteral("读者%1").arg(i + 1);
}

WorkingFrm *openWorkingFrm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("WorkingFrm") && w->isVisible())
            return static_cast<WorkingFrm *>(w);
    return nullptr;
}

} // namespace

TEST(WorkingFrmTest, StartsEmptyOnTopAndCancelOnlyDisablesItsButton)
{
    QWidget owner;
    WorkingFrm frm(&owner);
    frm.start();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("输出数据到excel"));
    EXPECT_TRUE(frm.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(frm.isModal());
    EXPECT_EQ(frm.findChild<QLabel *>(QStringLiteral("labAll"))->text(), QStringLiteral("0"));
    EXPECT_EQ(frm.findChild<QLabel *>(QStringLiteral("labTo"))->text(), QStringLiteral("0"));
    EXPECT_FALSE(frm.findChild<QProgressBar *>(QStringLiteral("showBar"))->isVisible());
    EXPECT_TRUE(frm.findChild<QLabel *>(QStringLiteral("Label3"))->isVisible());

    auto *quit = frm.findChild<QPushButton *>(QStringLiteral("cmdQuit"));
    ASSERT_TRUE(quit->isEnabled());
    EXPECT_FALSE(frm.cancelRequested());
    quit->click();
    EXPECT_FALSE(quit->isEnabled());
    quit->click();  // a disabled button: no further effect
    EXPECT_FALSE(quit->isEnabled());
    EXPECT_TRUE(frm.cancelRequested());
    EXPECT_TRUE(frm.isVisible());  // it stops nothing by itself

    // Neither Esc nor the window manager closes it; the export does.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&frm, &esc);
    frm.close();
    EXPECT_TRUE(frm.isVisible());
    frm.finish();
    EXPECT_FALSE(frm.isVisible());
}

TEST(WorkingFrmTest, OneRowExportEndsWithOneAndAFullBar)
{
    QTemporaryDir dir;
    WorkingFrm frm;
    frm.start();
    FunctionRowSource rows(1, readerRow);
    const ExportResult r = ExcelWriter::write(smallExport(), rows, dir.filePath(QStringLiteral("one.xlsx")), &frm);
    ASSERT_EQ(r.outcome, ExportOutcome::Written) << r.error.toStdString();
    EXPECT_EQ(frm.findChild<QLabel *>(QStringLiteral("labAll"))->text(), QStringLiteral("1"));
    EXPECT_EQ(frm.findChild<QLabel *>(QStringLiteral("labTo"))->text(), QStringLiteral("1"));
    auto *bar = frm.findChild<QProgressBar *>(QStringLiteral("showBar"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 100);
    EXPECT_FALSE(frm.findChild<QLabel *>(QStringLiteral("Label3"))->isVisible());
}

TEST(WorkingFrmTest, PressingCancelWhileRowKIsWrittenStopsAfterItAndLeavesNoFile)
{
    // The click arrives while row k is being written; the check before row
    // k + 1 sees it, so k rows are done and the workbook is thrown away.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readers.xlsx"));
    fakeUi().files.push_back(path);
    const qint64 k = 3;
    int labToAtCancel = -1;
    FunctionRowSource rows(10, [&](qint64 i, QVariantList *row) {
        readerRow(i, row);
        if (i + 1 == k) {
            WorkingFrm *frm = openWorkingFrm();
            ASSERT_NE(frm, nullptr);
            QTimer::singleShot(0, frm->findChild<QPushButton *>(QStringLiteral("cmdQuit")), &QPushButton::click);
        }
        if (i + 1 == k + 1)
            labToAtCancel = 0;  // never reached
    });
    const ExportResult r = exportToExcel(nullptr, smallExport(), rows, ExcelTarget{true, QStringLiteral("读者.xlsx")});
    EXPECT_EQ(r.outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(r.rowsWritten, k);
    EXPECT_EQ(labToAtCancel, -1);
    EXPECT_EQ(openWorkingFrm(), nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(fakeUi().urls.empty());
    EXPECT_TRUE(fakeUi().messages.empty());
}

TEST(WorkingFrmTest, ExportRunnerOpensTheWorkbookOrSaysWhy)
{
    QTemporaryDir dir;

    // Written under the title and the day in the documents folder, for the
    // owner only, and opened with the desktop's program; a second export
    // that day takes the next free name.
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    FunctionRowSource two(2, readerRow);
    ExportResult r = exportToExcel(nullptr, smallExport(), two);
    ASSERT_EQ(r.outcome, ExportOutcome::Written);
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    const QString written = fakeUi().urls[0].toLocalFile();
    EXPECT_EQ(written, documents.filePath(QStringLiteral("读者资料一览表_%1.xlsx").arg(day)));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_EQ(QFile::permissions(written) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(fakeUi().messages.empty());

    // No program opens it: the message names the file, which stays.
    fakeUi().openUrlResult = false;
    FunctionRowSource again(2, readerRow);
    ASSERT_EQ(exportToExcel(nullptr, smallExport(), again).outcome, ExportOutcome::Written);
    const QString second = documents.filePath(QStringLiteral("读者资料一览表_%1(2).xlsx").arg(day));
    EXPECT_EQ(fakeUi().urls.back(), QUrl::fromLocalFile(second));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("无法打开Excel文件，文件已保存为：\n") + second);
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(QFile::exists(written));
    QFile::remove(written);
    QFile::remove(second);
    fakeUi().reset();

    // A chosen name gets its extension.
    fakeUi().files.push_back(dir.filePath(QStringLiteral("名单")));
    FunctionRowSource one(1, readerRow);
    ASSERT_EQ(exportToExcel(nullptr, smallExport(), one, {true, {}}).outcome, ExportOutcome::Written);
    EXPECT_EQ(fakeUi().urls.back(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("名单.xlsx"))));

    // The file dialog cancelled: nothing happens.
    fakeUi().reset();
    FunctionRowSource unused(1, readerRow);
    EXPECT_EQ(exportToExcel(nullptr, smallExport(), unused, {true, {}}).outcome, ExportOutcome::Cancelled);
    EXPECT_TRUE(fakeUi().messages.empty());

    // No rows: the window is gone before the message.
    FunctionRowSource none(0, readerRow);
    EXPECT_EQ(exportToExcel(nullptr, smallExport(), none).outcome, ExportOutcome::NoRows);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("没有符合条件的记录！"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_TRUE(fakeUi().urls.empty());

    // A file that cannot be written says so.
    fakeUi().files.push_back(dir.filePath(QStringLiteral("missing/folder/x.xlsx")));
    FunctionRowSource three(3, readerRow);
    EXPECT_EQ(exportToExcel(nullptr, smallExport(), three, {true, {}}).outcome, ExportOutcome::Failed);
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_TRUE(fakeUi().messages[1].text.startsWith(QStringLiteral("出现意外错误！详细信息如下：\n无法写入文件")))
        << fakeUi().messages[1].text.toStdString();
    EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));
    EXPECT_EQ(fakeUi().messages[1].icon, MsgIcon::Information);
    EXPECT_TRUE(fakeUi().urls.empty());
}

TEST(FrmLookTest, ResizingTheMainWindowKeepsTheLayout)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    QMdiSubWindow *sub = FrmLook::showIn(area);
    main.show();
    auto *look = qobject_cast<FrmLook *>(sub->widget());
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(look->findChild<QLabel *>(QStringLiteral("lMain"))->text(),
              QStringLiteral("Korvel图书馆管理集成系统V4.1(专业版)"));
    EXPECT_FALSE(look->findChild<QLabel *>(QStringLiteral("imgMain"))->pixmap().isNull());
    auto *check = look->findChild<QCheckBox *>(QStringLiteral("Check1"));
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());

    // The picture of a main window opened at its designed size (BuyDesk's
    // and SerialDesk's 786 × 480 leave 786 × 386 under their menus and
    // tool bars), of a small and of a large screen.
    for (QSize size : {QSize(786, 386), QSize(1024, 768), QSize(800, 600), QSize(1600, 1000)}) {
        main.resize(size);
        QApplication::processEvents();
        const QRect pic = look->findChild<QWidget *>(QStringLiteral("Picture1"))->geometry();
        EXPECT_EQ(pic, QRect(QPoint(0, 0), area->viewport()->size())) << size.width();
        const QRect title = look->findChild<QLabel *>(QStringLiteral("lMain"))->geometry();
        const QRect img = look->findChild<QLabel *>(QStringLiteral("imgMain"))->geometry();
        const QRect web = look->findChild<QLabel *>(QStringLiteral("labWeb"))->geometry();
        const QRect mail = look->findChild<QLabel *>(QStringLiteral("labMail"))->geometry();
        const QRect box = check->geometry();
        const QRect logo = look->findChild<QLabel *>(QStringLiteral("Image1"))->geometry();
        const QRect brand = look->findChild<QLabel *>(QStringLiteral("Label1"))->geometry();
        EXPECT_EQ(title.left(), (pic.width() - title.width()) / 2);
        EXPECT_EQ(title.top(), px(1200));
        EXPECT_EQ(img.left(), px(200));
        EXPECT_EQ(img.top(), pic.height() - img.height() - px(200));
        EXPECT_EQ(web.left(), pic.width() - web.width() - px(220));
        // 5880 twips down, or higher where the check box would come over it.
        EXPECT_EQ(web.top(), std::min(px(5880), box.top() - px(200) - web.height())) << size.width();
        EXPECT_EQ(mail.top(), web.top());
        EXPECT_EQ(mail.left(), web.left() - mail.width() - px(300));
        EXPECT_EQ(box.left(), mail.left());
        EXPECT_EQ(box.top(), pic.height() - box.height() - px(200));
        EXPECT_EQ(logo.left(), mail.left());
        EXPECT_EQ(logo.top() + logo.height(), mail.top() - px(200));
        EXPECT_EQ(brand.left(), logo.left() + logo.width());
        EXPECT_EQ(brand.top() + brand.height(), mail.top() - px(200));
        EXPECT_TRUE(korvel::test::startPictureClashes(&main).isEmpty())
            << size.width() << "×" << size.height() << ": " << qPrintable(korvel::test::startPictureClashes(&main).join(u' '));
    }

    // Another child window stays in front of the picture.
    auto *other = area->addSubWindow(new QWidget);
    other->show();
    area->setActiveSubWindow(sub);
    QApplication::processEvents();
    const QList<QMdiSubWindow *> order = area->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(order.first(), sub);
}

TEST(FrmLookTest, LinksOpenTheMakersAddressesAndLightUpUnderTheMouse)
{
    saveSetting(QStringLiteral("Korvel"), QStringLiteral("Brand"), QStringLiteral("Web"),
                QStringLiteral("https://maker.example.cn/"));
    saveSetting(QStringLiteral("Korvel"), QStringLiteral("Brand"), QStringLiteral("Mail"),
                QStringLiteral("help@maker.example.cn"));
    FrmLook look;
    auto *web = look.findChild<BrandLink *>(QStringLiteral("labWeb"));
    auto *mail = look.findChild<BrandLink *>(QStringLiteral("labMail"));
    ASSERT_TRUE(web && mail);
    EXPECT_EQ(web->text(), QStringLiteral("https://maker.example.cn/"));
    EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(0, 0, 128));

    web->activate();
    mail->activate();
    ASSERT_EQ(fakeUi().urls.size(), 2u);
    EXPECT_EQ(fakeUi().urls[0], QUrl(QStringLiteral("https://maker.example.cn/")));
    EXPECT_EQ(fakeUi().urls[1], QUrl(QStringLiteral("mailto:help@maker.example.cn")));
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // No browser: the message for the web link only.
    fakeUi().openUrlResult = false;
    mail->activate();
    EXPECT_TRUE(fakeUi().messages.empty());
    web->activate();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("浏览器没有正确安装或其它错误。"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("登录错误"));
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Critical);

    // Red and underlined under the mouse; back over the picture, normal again.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(web, &enter);
    EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(web->font().underline());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(look.findChild<QWidget *>(QStringLiteral("Picture1")), &move);
    EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_FALSE(web->font().underline());
}

TEST(FrmLookTest, WebLinkOpensOnlyWebAddresses)
{
    // A setting that names a program or a local file is not handed to the desktop.
    for (const char *setting : {"/usr/bin/xterm", "file:///etc/passwd", "javascript:alert(1)"}) {
        fakeUi().reset();
        BrandLink link(BrandLink::Kind::Web, QString::fromLatin1(setting));
        link.activate();
        EXPECT_TRUE(fakeUi().urls.empty()) << setting;
        ASSERT_EQ(fakeUi().messages.size(), 1u) << setting;
        EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("登录错误"));
    }
    fakeUi().reset();
    BrandLink bare(BrandLink::Kind::Web, QStringLiteral("www.maker.example.cn"));
    bare.activate();
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    EXPECT_EQ(fakeUi().urls[0].scheme(), QStringLiteral("http"));
}

TEST(AboutFrmTest, ShowsTheBrandSettingsAndClosesOnEscOrItsButton)
{
    saveSetting(QStringLiteral("Korvel"), QStringLiteral("Brand"), QStringLiteral("Maker"), QStringLiteral("测试软件厂"));
    saveSetting(QStringLiteral("Korvel"), QStringLiteral("Brand"), QStringLiteral("Telephone"), QStringLiteral("0571-1234567"));
    for (bool useEsc : {true, false}) {
        AboutFrm about;
        about.show();
        EXPECT_EQ(about.windowTitle(), QStringLiteral("关于系统"));
        EXPECT_EQ(about.palette().color(QPalette::Window), QColor(255, 192, 192));
        EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("labMaker"))->text(), QStringLiteral("测试软件厂"));
        EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("labProduct"))->text(),
                  QStringLiteral("【Korvel图书馆管理系统4.1】"));
        EXPECT_TRUE(about.findChild<QLabel *>(QStringLiteral("labSupport"))->text().contains(QStringLiteral("0571-1234567")));
        auto *ok = about.findChild<QPushButton *>(QStringLiteral("Command1"));
        EXPECT_EQ(ok->text(), QStringLiteral(" 确定( &Q ) "));
        if (useEsc) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&about, &esc);
        } else {
            ok->click();
        }
        EXPECT_FALSE(about.isVisible()) << (useEsc ? "Esc" : "Command1");
    }

    // Long numbers and addresses stand whole inside the box.
    for (const char *key : {"Telephone", "Fax", "Mail"})
        saveSetting(QStringLiteral("Korvel"), QStringLiteral("Brand"), QString::fromLatin1(key),
                    QStringLiteral("0571-88886666-8001 转 9999（工作日）@example.cn"));
    {
        AboutFrm about;
        about.show();
        for (const QLabel *l : about.findChildren<QLabel *>()) {
            EXPECT_TRUE(about.rect().contains(l->geometry())) << l->objectName().toStdString();
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
        }
        const QRect ok = about.findChild<QPushButton *>(QStringLiteral("Command1"))->geometry();
        EXPECT_TRUE(about.rect().contains(ok));
    }

    int shown = 0;
    fakeUi().dialogHandlers[QStringLiteral("AboutFrm")] = [&](QDialog *) { ++shown; return 0; };
    AboutFrm::showModal(nullptr);
    EXPECT_EQ(shown, 1);
}

// The closable picture (its 确定 at the bottom right) keeps its parts apart
// at every size a main window gives it.
TEST(FrmLookTest, TheClosablePictureKeepsItsPartsApart)
{
    for (QSize size : {QSize(786, 386), QSize(1024, 768), QSize(800, 600), QSize(1600, 1000)}) {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        FrmLook::showClosableIn(area, QStringLiteral("RecDesk"));
        main.resize(size);
        main.show();
        QApplication::processEvents();
        EXPECT_TRUE(korvel::test::startPictureClashes(&main).isEmpty())
            << size.width() << "×" << size.height() << ": " << qPrintable(korvel::test::startPictureClashes(&main).join(u' '));
    }
}
