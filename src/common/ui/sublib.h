#pragma once
#include "common/database.h"

#include <QDateTime>
#include <QString>

class QWidget;

namespace korvel::SubLib {

// Result of OpenConnection when the connection is open.
constexpr int kOpen = 1000;

// Reads the connection setting anew and opens conn on it. Returns 1000 when
// open, -1 otherwise; on the way it asks to enter the settings when none
// exist, and reports a failed open with the reason, offering the
// connection-settings dialog (a save there still gives -1: the user repeats
// the action). A stored password that cannot be restored (key file lost or
// damaged) is such a failure, without trying to connect. The first open of
// an embedded database that can only be read says so once per process.
int OpenConnection(Connection &conn);

// The connection-failure box of OpenConnection ("管理系统操作提示", Yes and
// No, information icon): the reason, and the question whether to enter the
// connection settings again (Yes shows the dialog).
void ShowConnectionFailure(const QString &reason, QWidget *parent = nullptr);

// Connection failures (isConnectionFailure(): an open of the program's
// database that failed, a statement whose session had ended) go to
// ShowConnectionFailure wherever a form would show them as an unexpected
// error (unexpectedError) or in the error-detail window
// (ShowErrorMessage), whatever way the form opened its connection. On by
// default; a program whose own routine reports its connection failures
// (RecDesk, RemoteDesk) turns it off at its start.
void setConnectionFailureBox(bool on);
// Shows detail in ShowConnectionFailure when it is a connection failure and
// the box is on; false otherwise (nothing shown).
bool connectionFailureShown(const QString &detail, QWidget *parent = nullptr);

// The database server's local date and time; the computer's clock (after a
// message with the reason) when the server cannot be asked.
QDateTime GetServerDate();

// Fixes the value GetServerDate answers, without asking the server, so that
// the date rules can be run at a chosen moment; an invalid value asks the
// server again. For tests.
void setServerDateForTesting(const QDateTime &at);

// Opens conn for grouped reports; 0 when open, otherwise a non-zero error
// number. Shows no message. (Grouping itself is done by the report layer.)
int OpenShapeConnection(Connection &conn);

// Releases conn; 0, or a non-zero number when the release failed.
int CloseConnection(Connection &conn);

// Shows the error-detail window modally with detail under title (or
// "操作失败，详细信息如下：" when title is empty); nothing when detail is empty.
void ShowErrorMessage(const QString &title, const QString &detail);

// Shows the connection-settings dialog modally; true when the user saved.
bool ShowConnectionDialog(QWidget *parent = nullptr);

} // namespace korvel::SubLib
