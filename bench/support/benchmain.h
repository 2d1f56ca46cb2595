#pragma once
// The common start and end of a benchmark over the generated database.
#include "support/benchdb.h"

#include <QTemporaryDir>

namespace korvel::bench {

// Keeps the benchmark's settings in a throw-away home while it lives.
class BenchHome {
public:
    BenchHome();

private:
    QTemporaryDir m_dir;
};

// Installs the schema and makes, or reuses, the database that `fillers`
// fill; sets gConnectionString and returns the connection setting. On a
// failure it prints the reason after `name` and returns "".
QString openGenerated(const char *name, const BenchConfig &cfg, const QList<TableFiller> &fillers);

// Runs the registered benchmarks, with the backend and size as context.
int runBenchmarks(int *argc, char **argv, const BenchConfig &cfg);

} // namespace korvel::bench
