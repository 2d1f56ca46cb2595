#pragma once
#include "cataloguing/copycat/copycatsettings.h"

#include <QList>
#include <QString>

namespace korvel::zclient {

// RemoteDesk's settings, in the per-user store (application "RemoteDesk").
// None has a built-in host or address: an installation that offers the
// suite's own cataloguing service puts them in.
//   [Setting] ServiceHost       the host that marks the service's entry of
//                               the server list
//   [Setting] TestProbeTerm     the term of the connection test
//   [Setting] LocalStorePassword  kept for older installations; the store
//                               is protected by its file's permissions
//   [Setting] ServiceEndpoints1Host … ServiceEndpoints3Host, and …Port,
//             …Database, …User, …Password (clear or protected for the user)
namespace remotesettings {

QString application();

QString serviceHost();
// The three endpoints of the service, in the order they are tried. Absent
// ports are "2100", "2100" and "210"; the third user is "public" when absent.
QList<RemoteServer> serviceEndpoints();
// The probe term; "青萝软件有限公司" when absent.
QString testProbeTerm();
QString localStorePassword();

} // namespace remotesettings
} // namespace korvel::zclient
