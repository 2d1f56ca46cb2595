#pragma once
#include <QString>

namespace korvel::dbkeeper {

// `DbKeeper --sql FILE`: mends rows of an SQLite library by hand. The plain
// sqlite3 shell reads every table but cannot write the catalogue (zsk) nor
// read its fragment index, whose tokenizer "korvel_pieces" lives in the
// suite; here the library is opened as the programs open it (their
// functions and tokenizer registered, the schema left as it is).
//
// Runs the statements of `script` one after another, each in its own
// transaction as SQLite does (BEGIN … COMMIT in the script hold them
// together). The rows a statement answers go to *out, a line each, the
// columns separated by tabs (NULL as nothing). Stops at the first statement
// that fails: false with *error naming the statement and the reason. A
// script that ends inside a transaction (BEGIN without COMMIT) fails too,
// saying so. Either way the open transaction is rolled back, and *error
// names the statement that began it: what it changed is not kept.
bool runSqlScript(const QString &file, const QString &script, QString *out, QString *error);

} // namespace korvel::dbkeeper
