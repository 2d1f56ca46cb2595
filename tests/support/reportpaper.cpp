#include "support/reportpaper.h"
#include "common/report/reportlayout.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "support/documents.h"
#include "support/fakeui.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace korvel::test {

namespace {

QString bandName(const Report &r, const ReportBand *band)
{
    if (band == &r.reportHeader)
        return QStringLiteral("report header");
    if (band == &r.pageHeader)
        return QStringLiteral("page header");
    if (band == &r.detail)
        return QStringLiteral("detail");
    if (band == &r.pageFooter)
        return QStringLiteral("page footer");
    if (band == &r.reportFooter)
        return QStringLiteral("report footer");
    return QStringLiteral("group band");
}

QString itemName(const ReportItem &item)
{
    switch (item.kind) {
    case ReportItem::Kind::Label: return item.text;
    case ReportItem::Kind::Field: return QStringLiteral("[%1]").arg(item.field);
    case ReportItem::Kind::Function: return QStringLiteral("total of [%1]").arg(item.field);
    case ReportItem::Kind::Line: return QStringLiteral("rule");
    case ReportItem::Kind::Box: return QStringLiteral("box");
    }
    return QString();
}

QString squeezed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

PdfContent readPdf(const QString &path)
{
    PdfContent out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int pageIndex = -1;
    for (const QString &line : html.split(u'\n')) {
        const auto pm = page.match(line);
        if (pm.hasMatch()) {
            if (++pageIndex == 0)
                out.firstPage = QSizeF(pm.captured(1).toDouble(), pm.captured(2).toDouble());
            continue;
        }
        const auto wm = word.match(line);
        if (wm.hasMatch())
            out.words.append({wm.captured(5), wm.captured(1).toDouble(), wm.captured(2).toDouble(),
                              wm.captured(3).toDouble(), wm.captured(4).toDouble(), pageIndex});
    }
    return out;
}

bool isPaper(const QSizeF &size, const PaperSize &paper)
{
    return std::abs(size.width() - paper.width) <= 1 && std::abs(size.height() - paper.height) <= 1;
}

QString pointsText(const QSizeF &size)
{
    return QStringLiteral("%1 × %2 pt").arg(qRound(size.width())).arg(qRound(size.height()));
}

PrintedReport printFromPreview(const Report &report, const ReportData &data, const QString &path,
                               PrinterDialog dialog)
{
    return printPreview(showReportPreview(nullptr, report, data), path, dialog);
}

ReportPreviewFrm *newestPreview()
{
    ReportPreviewFrm *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportPreviewFrm *>(w); p && p->isVisible())
            found = p;  // windows are listed in the order they were made
    return found;
}

PrintedReport printPreview(ReportPreviewFrm *preview, const QString &path, PrinterDialog dialog)
{
    PrintedReport out;
    if (!preview)
        return out;
    QFile::remove(path);
    const size_t dialogsBefore = fakeUi().printerPapers.size();
    {
        const ProgramPrinterToPdf toPdf(path);
        const ReportLayout &layout = preview->layout();
        const PageFrame &frame = layout.frame();
        out.previewPaper = QSizeF(frame.width / 20.0, frame.height / 20.0);
        if (layout.pageCount() > 0) {
            const Report &shown = layout.report();
            for (const PlacedBand &pb : layout.pages().first().bands) {
                for (const ReportItem &item : pb.band->items) {
                    const QRect r = ReportLayout::itemRect(pb, item);
                    if (r.left() < 0 || r.top() < 0 || r.left() + r.width() > frame.width
                        || r.top() + r.height() > frame.height)
                        out.offPage << bandName(shown, pb.band) + QStringLiteral(": ") + itemName(item);
                    if (pb.band == &shown.detail && item.kind == ReportItem::Kind::Field
                        && !out.fieldBoxes.contains(item.field.toLower()))
                        out.fieldBoxes.insert(item.field.toLower(), {r, item.format});
                }
            }
        }
        const auto seamAnswer = fakeUi().printerDialogHandler;
        if (dialog == PrinterDialog::Qt)
            fakeUi().printerDialogHandler = [](QPrinter *printer) {
                QPrintDialog qtDialog(printer);
                qtDialog.show();
                qtDialog.accept();
                return true;
            };
        if (QAction *print = preview->findChild<QAction *>(QStringLiteral("cmdPrint")))
            print->trigger();
        fakeUi().printerDialogHandler = seamAnswer;
        delete preview;
    }
    if (fakeUi().printerPapers.size() > dialogsBefore)
        out.dialogPaper = fakeUi().printerPapers.at(dialogsBefore).fullRect(QPageLayout::Point).size();
    out.pdf = readPdf(path);
    out.printed = !out.pdf.firstPage.isEmpty();
    return out;
}

ReportData sampleRows(const Report &report, const QVariantMap &values, int rows)
{
    QStringList fields;
    QList<QVariant> samples;
    const auto add = [&](const QString &field) {
        if (field.isEmpty() || fields.contains(field, Qt::CaseInsensitive))
            return;
        fields << field;
        QVariant v;
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                v = it.value();
        samples << v;
    };
    for (const ReportGroup &g : report.groups)
        add(g.keyField);
    for (const ReportBand *band : {&report.reportHeader, &report.pageHeader, &report.detail, &report.pageFooter,
                                   &report.reportFooter})
        for (const ReportItem &item : band->items)
            if (item.kind == ReportItem::Kind::Field || item.kind == ReportItem::Kind::Function)
                add(item.field);
    for (const ReportGroup &g : report.groups)
        for (const ReportBand *band : {&g.header, &g.footer})
            for (const ReportItem &item : band->items)
                if (item.kind == ReportItem::Kind::Field || item.kind == ReportItem::Kind::Function)
                    add(item.field);
    // Fields the test names that no item binds still go into the data.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!fields.contains(it.key(), Qt::CaseInsensitive)) {
            fields << it.key();
            samples << it.value();
        }
    ReportData data(fields);
    for (int r = 0; r < rows; ++r)
        data.addRow(samples);
    return data;
}

QString cutValue(const PrintedReport &printed, const QString &field, const QString &text)
{
    const auto box = printed.fieldBoxes.constFind(field.toLower());
    if (box == printed.fieldBoxes.constEnd())
        return QStringLiteral("no field %1 on the first detail row").arg(field);
    const QRect &rect = box->rect;
    const double left = rect.left() / 20.0, right = (rect.left() + rect.width()) / 20.0;
    const double top = rect.top() / 20.0, bottom = (rect.top() + rect.height()) / 20.0;
    QList<PdfWord> line;
    for (const PdfWord &w : printed.pdf.words) {
        const double middle = (w.yMin + w.yMax) / 2;
        const double centre = (w.xMin + w.xMax) / 2;
        if (w.page == 0 && middle >= top && middle <= bottom && centre > left && centre < right)
            line << w;
    }
    std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.xMin < b.xMin; });
    QStringList shown;
    double from = right, to = left;
    for (const PdfWord &w : line) {
        shown << w.text;
        from = std::min(from, w.xMin);
        to = std::max(to, w.xMax);
    }
    const QString joined = shown.join(u' ');
    if (squeezed(joined) != squeezed(text))
        return joined.isEmpty() ? QStringLiteral("nothing") : joined;
    return outsideBox(joined, from, to, left, right, QStringLiteral("pt"));
}

void expectPrintedOn(const PrintedReport &printed, const PaperSize &paper, const QVariantMap &longest)
{
    ASSERT_TRUE(printed.printed) << "no PDF";
    EXPECT_TRUE(isPaper(printed.previewPaper, paper)) << "preview " << qPrintable(pointsText(printed.previewPaper));
    EXPECT_TRUE(isPaper(printed.dialogPaper, paper)) << "dialog " << qPrintable(pointsText(printed.dialogPaper));
    EXPECT_TRUE(isPaper(printed.pdf.firstPage, paper)) << "PDF " << qPrintable(pointsText(printed.pdf.firstPage));
    EXPECT_TRUE(printed.offPage.isEmpty()) << "beyond the paper: " << qPrintable(printed.offPage.join(QStringLiteral("; ")));
    for (auto it = longest.begin(); it != longest.end(); ++it) {
        const auto box = printed.fieldBoxes.constFind(it.key().toLower());
        if (box == printed.fieldBoxes.constEnd()) {
            ADD_FAILURE() << "no field " << qPrintable(it.key()) << " on the detail row";
            continue;
        }
        const QString text = formatReportValue(it.value(), box->format);
        const QString cut = cutValue(printed, it.key(), text);
        EXPECT_TRUE(cut.isEmpty()) << qPrintable(it.key()) << " " << qPrintable(text) << " printed as " << qPrintable(cut);
    }
}

void expectEachOnItsPaper(const QList<ReportPaperRow> &rows)
{
    QTemporaryDir dir;
    for (const ReportPaperRow &row : rows) {
        SCOPED_TRACE(row.name);
        fakeUi().reset();
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        expectPrintedOn(printFromPreview(row.report, sampleRows(row.report, row.longest), pdf), row.paper, row.longest);
    }
}

PdfContent printPageForm(const std::function<void()> &print, const QString &path)
{
    QFile::remove(path);
    {
        const ProgramPrinterToPdf toPdf(path);
        print();
    }
    return readPdf(path);
}

} // namespace korvel::test
