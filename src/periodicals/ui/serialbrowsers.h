#pragma once
#include "periodicals/browsers.h"
#include "common/report/report.h"
#include "common/ui/browsewindow.h"
#include "common/ui/findfrm.h"
#include "common/ui/report/reportpreview.h"

#include <QPointer>
#include <functional>

namespace korvel::periodicals {

class Mainfrm;

// The find dialog of SerialDesk: the FDict sets offered for each doType
// ("qk", "qkfkbrower", "ysbrower", "wzbrower", "qkgq") and the field kinds
// by caption.
Findfrm *newSerialFindfrm(QWidget *parent = nullptr);

// What SerialDesk's browse windows share: the filter and order in force,
// the find dialog, deletes in one transaction after one question, prints
// into a report window, and failures shown as "出现意外错误！…" with the
// rows kept.
class SerialBrowser : public BrowseWindow, public FindTarget {
    Q_OBJECT
public:
    SerialBrowser(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    SqlWhere total_Where() const override { return m_where; }
    QString orderby_String() const { return m_orderBy; }
    void loadGridData(const SqlWhere &iiWhere, const QString &iiOrderBy) override;

    // The report window of the last print (null when none is open).
    ReportPreviewFrm *reportWindow() const { return m_report; }
    // The last print's report and rows (for tests and the report window).
    const Report &lastReport() const { return m_lastReport; }
    const ReportData &lastReportData() const { return m_lastData; }

protected:
    // The window's list for the clauses; nothing with the store's error.
    virtual std::optional<GridRows> query(SerialBrowseStore &store, const SqlWhere &where, const QString &orderBy) = 0;

    // Runs fn on a new connection; a failure is shown and false returned.
    bool withStore(const std::function<bool(SerialBrowseStore &)> &fn);
    // Shows the find dialog for doType, reporting to this window.
    void find(const QString &doType);
    // The delete pattern: one question over the selection, then one
    // transaction; the rows leave the grid after the commit, and rows found
    // gone are told.
    void deleteSelected(const QString &line1, const QString &line2,
                        const std::function<std::optional<DeletedRows>(SerialBrowseStore &, const QList<qint64> &)> &remove);
    // Shows the report on the rows when there is at least one.
    void showReport(const Report &report, const std::optional<ReportData> &data);
    // The numeric key of the current row (0 when empty).
    qint64 currentKey() const;
    Mainfrm *mainFrm() const;

    SqlWhere m_where;
    QString m_orderBy;

private:
    QPointer<ReportPreviewFrm> m_report;
    Report m_lastReport;
    ReportData m_lastData;
};

// 期刊订购浏览: subscriptions.
class YuDingBrowerfrm : public SerialBrowser {
    Q_OBJECT
public:
    explicit YuDingBrowerfrm(QWidget *parent = nullptr);
    void runCommand(int index) override;
    void showDetails();
    void deleteSubscriptions();
    void printSubscriptions();
protected:
    std::optional<GridRows> query(SerialBrowseStore &s, const SqlWhere &w, const QString &o) override;
};

// 期刊验收浏览: check-in totals per subscription.
class YanShouBrowerfrm : public SerialBrowser {
    Q_OBJECT
public:
    explicit YanShouBrowerfrm(QWidget *parent = nullptr);
    void runCommand(int index) override;
protected:
    std::optional<GridRows> query(SerialBrowseStore &s, const SqlWhere &w, const QString &o) override;
};

// 期刊分刊浏览: the issues of one subscription (doQKidS) or, as the query
// browser qkFKbrowerMXfrm, those of a query.
class qkfkBrowerfrm : public SerialBrowser {
    Q_OBJECT
public:
    explicit qkfkBrowerfrm(QWidget *parent = nullptr, bool queryBrowser = false);
    qint64 doQKidS = 0;
    // The child browser's load of doQKidS.
    void loadGridData();
    using SerialBrowser::loadGridData;
    void runCommand(int index) override;
protected:
    std::optional<GridRows> query(SerialBrowseStore &s, const SqlWhere &w, const QString &o) override;
private:
    bool m_query;
};

class qkFKbrowerMXfrm : public qkfkBrowerfrm {
    Q_OBJECT
public:
    explicit qkFKbrowerMXfrm(QWidget *parent = nullptr) : qkfkBrowerfrm(parent, true) {}
};

// 分刊目录浏览: the articles of one issue (doFKidS) or, as the query browser
// qkContentBrowerMXfrm, those of a query.
class qkContentBrowerfrm : public SerialBrowser {
    Q_OBJECT
public:
    explicit qkContentBrowerfrm(QWidget *parent = nullptr, bool queryBrowser = false);
    qint64 doFKidS = 0;
    void loadGridData();
    using SerialBrowser::loadGridData;
    void runCommand(int index) override;
protected:
    std::optional<GridRows> query(SerialBrowseStore &s, const SqlWhere &w, const QString &o) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
private:
    int editCommand() const { return m_query ? 4 : 1; }
    bool m_query;
};

class qkContentBrowerMXfrm : public qkContentBrowerfrm {
    Q_OBJECT
public:
    explicit qkContentBrowerMXfrm(QWidget *parent = nullptr) : qkContentBrowerfrm(parent, true) {}
};

// 过期期刊装订浏览: bindings.
class writeoffBrowerfrm : public SerialBrowser {
    Q_OBJECT
public:
    explicit writeoffBrowerfrm(QWidget *parent = nullptr);
    void runCommand(int index) override;
protected:
    std::optional<GridRows> query(SerialBrowseStore &s, const SqlWhere &w, const QString &o) override;
};

// Registers the five browsers the main window opens in serialForms().
void registerSerialBrowsers();

} // namespace korvel::periodicals
