#pragma once
// CNMARC records for the MARC benchmarks: GBK, made by our writer.
#include <QByteArray>

namespace korvel::bench {

// A catalogue record of a usual size (about 700 bytes), varied by i.
QByteArray makeRecord(int i);
// Records first to first + n - 1, each followed by CR LF.
QByteArray makeFile(int n, int first = 0);

} // namespace korvel::bench
