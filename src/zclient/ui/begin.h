#pragma once
#include "common/folders.h"
#include "common/padding.h"
#include "zclient/localstore.h"

#include <QString>

class QPushButton;
class QWidget;
class QTableWidget;
class QTableWidgetItem;

namespace korvel {
class Connection;
class ProgramStart;
} // namespace korvel

namespace korvel::zclient {

// The routines of RemoteDesk's module `begin` that need the user: opening
// the local store and the start. AddBackslash (common/folders.h),
// PadNumber (common/padding.h), SqlQuote and FileExists (localstore.h) are
// the shared ones.
using korvel::AddBackslash;
using korvel::PadNumber;

// The results of OpenLocalStore.
inline constexpr int kStoreOpen = 0;
inline constexpr int kStoreNotOpen = 999;

// begin.OpenLocalStore: kStoreOpen with conn open on "qvserver.dll";
// kStoreNotOpen after "找不到库文件。请检查当前路径下系统文件是否丢失！" (the
// file is missing) or "连接数据库失败！请重新操作！详细信息如下：" and the
// reason (title "操作提示").
int OpenLocalStore(Connection &conn, QWidget *parent = nullptr);

// The start (Main) before the main window: one instance (start keeps the
// lock while it lives), and the local store made when it is missing. False
// when the program must end.
bool startRemoteDesk(ProgramStart &start);

// RemoteDesk's message-list window "报告清单" with text, modal; its save
// appends to errorlog.txt.
void showMessageList(const QString &text, QWidget *parent = nullptr);

// The messages of RemoteDesk: information icon, title "操作提示".
void tell(const QString &text, QWidget *parent = nullptr);
// The unexpected-error message of the handlers (korvel::unexpectedError,
// under `title`: "操作提示" for the toolbar and the search form's tree,
// empty for the program's title), and "出现以外错误！详细信息如下：", CR LF
// and the detail for the popup menus.
void tellUnexpected(const QString &detail, QWidget *parent = nullptr, const QString &title = QString());
void tellPopupError(const QString &detail, QWidget *parent = nullptr);
// A Yes/No question with No the default (information icon, "操作提示");
// true for Yes.
bool askYesDefaultNo(const QString &text, QWidget *parent = nullptr);

// A push button of a RemoteDesk window (not pressed by Enter elsewhere).
QPushButton *pushButton(QWidget *parent, const QString &objectName, const QString &text);

// The record grids of the search form and the store list: the columns
// 正题名, ISBN, 责任说明, 出版社 and the hidden marc (2500, 1300, 1100, 2000,
// 0 twips), one empty row, the current cell light yellow.
void initRecordGrid(QTableWidget *grid);
// rows × 5 texts in the grid's rows (an empty list leaves one empty row).
void fillRecordGrid(QTableWidget *grid, const QList<QStringList> &rows);
// The texts of row's five columns.
QStringList recordGridRow(const QTableWidget *grid, int row);
// Marks the first cell of a row that holds a note in place of a record (a
// diagnostic of the server): red, and known as such to isNoRecord.
void markNoRecord(QTableWidgetItem *item);
bool isNoRecord(const QTableWidgetItem *item);

} // namespace korvel::zclient
