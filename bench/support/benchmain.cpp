#include "support/benchmain.h"

#include "common/globals.h"
#include "common/schema.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace korvel::bench {

BenchHome::BenchHome()
{
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
}

QString openGenerated(const char *name, const BenchConfig &cfg, const QList<TableFiller> &fillers)
{
    installSchema();
    QString error;
    const QString setting = prepareDatabase(cfg, fillers, &error);
    if (setting.isEmpty())
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
    gConnectionString = setting;
    return setting;
}

int runBenchmarks(int *argc, char **argv, const BenchConfig &cfg)
{
    benchmark::AddCustomContext("backend", cfg.backendName().toStdString());
    benchmark::AddCustomContext("titles", std::to_string(cfg.titles));
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace korvel::bench
