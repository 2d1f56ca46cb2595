#pragma once
#include "common/ui/workmainwindow.h"

namespace korvel::search {

class ZSKListFrm;

// SearchDesk's main window "Korvel图书馆管理集成系统V4.1----------图书检索":
// the search menus and toolbar over the result list. No login, no status bar.
class JsMain : public WorkMainWindow {
    Q_OBJECT
public:
    explicit JsMain(QWidget *parent = nullptr);
    ~JsMain() override;

    // The combined-conditions search: the query-condition dialog "统计条件",
    // modeless, calling the result list back.
    void LoadQuery();
    // A single-field search by key: the modal dialog AddFindFrm.
    void singleSearch(const QString &key);
    // The sort-order dialog, modeless (brought to the front when open).
    void showOrderby();
    // The result list, opened when it is not open.
    ZSKListFrm *list();
    // The open result list, or null.
    ZSKListFrm *openList() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    class QueryForward;
    QueryForward *m_forward;
};

} // namespace korvel::search
