// Program read and write against the paced virtual board, as the ratio of the time taken to
// the wire time of the bytes that crossed the line (bytes × 10 bits ÷ 38400 baud).
// Measured twice: through the library (Protocolo on the transport) and by running vireoctl,
// whose figure includes the start of the process. The goal is 1.02 or less.

#include "link/Canal.h"
#include "link/Protocolo.h"
#include "memory/IntelHex.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vireo;

namespace {

// Five rounds, so median() returns the third-smallest ratio of each measure.
constexpr int kRounds = 5;

// Discards every notice Protocolo sends, so none shows during the timed exchanges.
class SilentAvisos : public Avisos {
public:
    void Caja(const QString&, const QString&) override {}
    void Mensaje(const QString&) override {}
    void Error(const QString&) override {}
};

// Counts the bytes that cross the line in both directions.
class CountingTransport : public ByteTransport {
public:
    // count refers to a counter owned by the caller, which resets and reads it between exchanges;
    // every other call passes straight to inner.
    CountingTransport(std::unique_ptr<ByteTransport> inner, qint64& count)
        : inner_(std::move(inner)), count_(count) {}
    bool open() override { return inner_->open(); }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    // Counts each write attempt before knowing whether the inner transport accepted it.
    bool writeByte(std::uint8_t b) override {
        ++count_;
        return inner_->writeByte(b);
    }
    ReadResult readByte(std::uint8_t& b, int timeoutMs) override {
        const ReadResult r = inner_->readByte(b, timeoutMs);
        // Only a byte that arrived counts; a read that times out adds nothing.
        if (r == ReadResult::Byte) ++count_;
        return r;
    }
    bool setRts(bool high) override { return inner_->setRts(high); }
    void purgeInput() override { inner_->purgeInput(); }
    OpenError lastOpenError() const override { return inner_->lastOpenError(); }
    QString deviceName() const override { return inner_->deviceName(); }

private:
    std::unique_ptr<ByteTransport> inner_;
    qint64& count_;
};

// Each byte takes 10 bit times at 38400 baud, so 3840 bytes make exactly 1 s.
double wireSeconds(qint64 bytes) {
    return double(bytes) * 10.0 / 38400.0;
}

// Sorts its own copy of v; for an even size it returns the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// bytes holds the last round's count; ratios gets one entry per round.
struct Measure {
    qint64 bytes = 0;
    std::vector<double> ratios;
};

// Runs vireoctl on the virtual board with the given arguments; success needs a normal exit with
// code 0 within 60 s.
bool runVireoctl(const QStringList& args, const QString& statePath) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool uses the same state file as the library run, and inherited pacing or fault settings
    // are dropped so they do not reach it.
    env.insert(QStringLiteral("VIREO_VIRTUAL_STATE"), statePath);
    env.remove(QStringLiteral("VIREO_VIRTUAL_PACING"));
    env.remove(QStringLiteral("VIREO_VIRTUAL_FAULTS"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VIREOCTL_PATH),
            QStringList{QStringLiteral("--device"), QStringLiteral("virtual")} + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void report(const char* what, const Measure& m) {
    std::printf(
        "%-28s %6lld bytes  wire %.3f s  ratio median %.4f  (min %.4f, max %.4f, %zu runs)\n", what,
        static_cast<long long>(m.bytes), wireSeconds(m.bytes), median(m.ratios),
        *std::min_element(m.ratios.begin(), m.ratios.end()),
        *std::max_element(m.ratios.begin(), m.ratios.end()), m.ratios.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString statePath = dir.filePath(QStringLiteral("placa.estado"));
    const QString hexPath = dir.filePath(QStringLiteral("programa.hex"));
    const QString readPath = dir.filePath(QStringLiteral("leido.hex"));

    // A full user area of varied words, 6 and 27 among them so that escapes travel too.
    auto memoria = std::make_unique<Memoria>();
    // A fixed seed gives the same image each run, so byte counts compare across runs.
    QRandomGenerator random(1234);
    // 4092 words of two bytes each; the high byte stays below 0x40, so each word fits in 14 bits.
    for (int i = 0; i < 8184; i += 2) {
        memoria->ImagenPrograma[i] = std::uint8_t(random.bounded(0x40));
        memoria->ImagenPrograma[i + 1] = std::uint8_t(random.bounded(0x100));
    }
    // Called on the image before each GuardarHex, here and after the read.
    ImagenATablaHex(*memoria);
    if (!GuardarHex(*memoria, hexPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(hexPath));
        return 1;
    }

    SilentAvisos avisos;
    Measure libWrite, libRead, ctlWrite, ctlRead;
    for (int round = 0; round < kRounds; ++round) {
        qint64 count = 0;
        // The factory ignores its argument and wraps a new VirtualBoardTransport on the shared
        // state file, so every byte bumps count.
        Canal canal([&](int) {
            VirtualBoardOptions options;
            options.statePath = statePath;
            return std::make_unique<CountingTransport>(
                std::make_unique<VirtualBoardTransport>(options), count);
        });
        Protocolo protocolo(canal, *memoria, avisos);
        if (!canal.AbrirPuerto(1)) {
            std::fprintf(stderr, "the virtual board does not open\n");
            return 1;
        }

        QElapsedTimer timer;
        // Reset after opening, so only the write's own bytes count.
        count = 0;
        timer.start();
        const int written = protocolo.EscribirPrograma();
        double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!written) {
            std::fprintf(stderr, "program write failed\n");
            return 1;
        }
        libWrite.bytes = count;
        // Example: 8000 bytes give 2.083 s of wire time, and an exchange taking 2.10 s gives a
        // ratio of 1.008.
        libWrite.ratios.push_back(seconds / wireSeconds(count));

        count = 0;
        timer.start();
        const int read = protocolo.VolcarPrograma();
        // The read's time includes saving the read program as a hex file.
        ImagenATablaHex(*memoria);
        const bool saved = GuardarHex(*memoria, readPath);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!read || !saved) {
            std::fprintf(stderr, "program read failed\n");
            return 1;
        }
        libRead.bytes = count;
        libRead.ratios.push_back(seconds / wireSeconds(count));
        // Closed before vireoctl runs against the same state file.
        canal.CerrarPuerto();

        // The same exchanges by the tool, process start included.
        timer.start();
        if (!runVireoctl({QStringLiteral("write-prog"), hexPath}, statePath)) {
            std::fprintf(stderr, "vireoctl write-prog failed\n");
            return 1;
        }
        // The tool's bytes are not counted here, so its time is set against the library's byte
        // count for the same exchange.
        ctlWrite.ratios.push_back(double(timer.nsecsElapsed()) / 1e9 / wireSeconds(libWrite.bytes));
        timer.start();
        if (!runVireoctl({QStringLiteral("read-prog"), readPath}, statePath)) {
            std::fprintf(stderr, "vireoctl read-prog failed\n");
            return 1;
        }
        ctlRead.ratios.push_back(double(timer.nsecsElapsed()) / 1e9 / wireSeconds(libRead.bytes));
    }
    // Copied only so report() prints the byte and wire figures.
    ctlWrite.bytes = libWrite.bytes;
    ctlRead.bytes = libRead.bytes;

    report("write-prog (library)", libWrite);
    report("read-prog (library)", libRead);
    report("write-prog (vireoctl)", ctlWrite);
    report("read-prog (vireoctl)", ctlRead);
    return 0;
}
