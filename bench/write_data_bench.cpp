// Times corvane::writeData exchanges with one port; prints each call's duration in
// microseconds, one per line, for bench/run to compare with a pyserial peer.
#include "serial/SerialExchange.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>

namespace {

struct BenchArgs {
    QString port;
    quint64 timeoutMs = 50;
    QString data;
    int repetitions = 10;
    qsizetype expectBytes = -1; // reply length every call must have; -1 checks nothing
    bool stream = false;        // read as a streamed call does: the bytes counted and dropped, no reply text made
};

bool parsePairs(const QStringList &args, BenchArgs &out);

bool parse(const QStringList &args, BenchArgs &out)
{
    QStringList rest = args;
    if (const qsizetype at = rest.indexOf(QStringLiteral("--stream")); at > 0) {
        out.stream = true;
        rest.removeAt(at);
    }
    return parsePairs(rest, out);
}

bool parsePairs(const QStringList &args, BenchArgs &out)
{
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString &name = args[i];
        const QString &value = args[i + 1];
        bool ok = true;
        if (name == "--port")
            out.port = value;
        else if (name == "--timeout")
            out.timeoutMs = value.toULongLong(&ok);
        else if (name == "--data")
            out.data = value;
        else if (name == "--reps")
            out.repetitions = value.toInt(&ok);
        else if (name == "--expect-bytes")
            out.expectBytes = value.toLongLong(&ok);
        else
            ok = false;
        if (!ok)
            return false;
    }
    return !out.port.isEmpty() && args.size() % 2 == 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchArgs args;
    if (!parse(app.arguments(), args)) {
        std::fprintf(stderr, "usage: write_data_bench --port PATH [--timeout MS] [--data HEX] [--reps N] [--expect-bytes N] [--stream]\n");
        return 2;
    }
    for (int i = 0; i < args.repetitions; ++i) {
        auto start = std::chrono::steady_clock::now();
        corvane::Result<qsizetype> read = args.stream
            ? corvane::streamData(args.port, args.timeoutMs, args.data, [](const QByteArray &) {})
            : [&]() -> corvane::Result<qsizetype> {
                  corvane::Result<QString> reply = corvane::writeData(args.port, args.timeoutMs, args.data);
                  if (!reply)
                      return corvane::Failure{reply.error()};
                  return reply.value().size() / 2;
              }();
        auto took = std::chrono::steady_clock::now() - start;
        if (!read) {
            std::fprintf(stderr, "write_data_bench: %s\n", qPrintable(read.error()));
            return 1;
        }
        // A short reply would make a call look fast for the wrong reason.
        qsizetype bytes = read.value();
        if (args.expectBytes >= 0 && bytes != args.expectBytes) {
            std::fprintf(stderr, "write_data_bench: expected %lld reply bytes, got %lld\n",
                         static_cast<long long>(args.expectBytes), static_cast<long long>(bytes));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    }
    return 0;
}
