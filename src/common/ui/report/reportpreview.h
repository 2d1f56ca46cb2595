#pragma once
#include "common/report/report.h"
#include "common/report/reportdata.h"
#include "common/report/reportlayout.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace korvel {

class ReportPageView;

// The preview window of a report. The report is laid out once on the
// program printer's page; only the page on screen is drawn, so a report of
// thousands of pages shows its first page as soon as it is laid out.
// Printing from it prints every page on the program's printer.
class ReportPreviewFrm : public QDialog {
    Q_OBJECT
public:
    ReportPreviewFrm(Report report, ReportData data, QWidget *parent = nullptr);
    ~ReportPreviewFrm() override;

    int pageCount() const;
    int currentPage() const { return m_page; }   // 0-based
    void showPage(int index);                     // clamped to the pages there are
    double zoom() const { return m_zoom; }        // 1.0: the paper at its size on screen
    void setZoom(double zoom);

    const ReportLayout &layout() const { return *m_layout; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateControls();
    void printAll();

    struct Content {
        Report report;
        ReportData data;
    };
    std::unique_ptr<Content> m_content;     // the layout points into it
    std::optional<ReportLayout> m_layout;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QToolBar *m_bar = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pagesLabel = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

} // namespace korvel
