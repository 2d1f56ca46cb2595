// CatDesk's banded reports, each on the paper it names: printed from its
// preview, the preview, the printer dialog and the PDF hold that paper, no
// column reaches beyond it, and the longest value of each bounded column is
// printed whole. (The page-shaped forms print without a dialog: the card in
// test_cardprinting, the holdings by class in test_catstatistics.)
#include "cataloguing/holdings/cataloguebrowser.h"
#include "cataloguing/holdings/holdingsquery.h"
#include "cataloguing/labels/spinelabels.h"
#include "cataloguing/printing/newbooks.h"
#include "cataloguing/workstation/fundstatistics.h"
#include "common/ui/report/reportprinter.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <QPrinter>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

TEST(CatDeskReportPapers, EachReportPrintsWholeOnItsPaper)
{
    const QString owner = QStringLiteral("青萝市图书馆");
    const QVariant amount = kLongestAmount, date = kLongestDate;
    // The fund statistics are laid out on the printer's set-up paper: A4
    // portrait here.
    QPrinter &printer = programPrinter();
    const QPageLayout setUp = printer.pageLayout();
    const auto restore = qScopeGuard([&] { printer.setPageLayout(setUp); });
    printer.setPageLayout(pageLayoutOf(Paper::a4()));
    expectEachOnItsPaper({
        {"资金统计", FundStatistics::report(owner), kA4Portrait,
         {{"isbn", kLongestIsbn}, {"price", amount}, {"amount", amount}, {"catatime", date}}},
        {"典藏统计表", HoldingsList::report(owner, 1), kA4Landscape, {{"barcode", kLongestBarcode}, {"price", amount}}},
        {"编目统计表", CatalogueBrowser::report(owner), kA4Portrait, {{"price", amount}, {"amount", amount}}},
        {"新书通报", NewBookBulletin::printNewBook(owner), kA4Portrait, {{"pubdate", QStringLiteral("2026-12-17")}}},
        {"书标 三列", labels::spineLabelReport(3), kLabels149x250,
         {{"FL3", QStringLiteral("TP311.1302")}, {"DZ3", QStringLiteral("1234:2")}}},
        {"书标 四列", labels::spineLabelReport(4), kLabels177x267,
         {{"FL4", QStringLiteral("TP311.1302")}, {"DZ4", QStringLiteral("1234:2")}}},
    });
}
