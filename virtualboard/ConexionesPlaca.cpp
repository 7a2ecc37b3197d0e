#include "virtualboard/ConexionesPlaca.h"

#include "device/Pins.h"

#include <QSettings>
#include <QStandardPaths>
#include <iterator>

namespace vireo {

using sim::Pin;
using sim::Port;

namespace {

struct OpcionLcd {
    const char* texto;
    Port datos;
    bool cuatroBits;
    Port control;
    int rs; // RS, R/W and E on three consecutive bits of the control port
};
// The usual boards: the data on PORTD, the control lines on PORTE; or four bits on PORTB.
const OpcionLcd kLcd[] = {
    {"8 bits: datos RD0–RD7, RS RE0, R/W RE1, E RE2", Port::D, false, Port::E, 0},
    {"4 bits: datos RD4–RD7, RS RE0, R/W RE1, E RE2", Port::D, true, Port::E, 0},
    {"4 bits: datos RD4–RD7, RS RD1, R/W RD2, E RD3", Port::D, true, Port::D, 1},
    {"4 bits: datos RB4–RB7, RS RB1, R/W RB2, E RB3", Port::B, true, Port::B, 1},
};

struct OpcionTeclado {
    const char* texto;
    Port puerto;
};
const OpcionTeclado kTeclado[] = {
    {"filas RB0–RB3, columnas RB4–RB7", Port::B},
    {"filas RD0–RD3, columnas RD4–RD7", Port::D},
};

struct OpcionDisplays {
    const char* texto;
    Port segmentos;
    Port digitos;
    int primerDigito;
};
const OpcionDisplays kDisplays[] = {
    {"segmentos RD0–RD7, dígitos RA2–RA5", Port::D, Port::A, 2},
    {"segmentos RB0–RB7, dígitos RA2–RA5", Port::B, Port::A, 2},
    {"segmentos RD0–RD7, dígitos RB4–RB7", Port::D, Port::B, 4},
};

template <typename T, std::size_t N> QStringList Textos(const T (&opciones)[N]) {
    QStringList t;
    for (const T& o : opciones)
        t << QString::fromUtf8(o.texto);
    return t;
}

template <std::size_t N> int Acotar(int i) {
    return i >= 0 && i < int(N) ? i : 0;
}

} // namespace

QStringList ConexionesPlaca::OpcionesLcd() {
    return Textos(kLcd);
}
QStringList ConexionesPlaca::OpcionesTeclado() {
    return Textos(kTeclado);
}
QStringList ConexionesPlaca::OpcionesDisplays() {
    return Textos(kDisplays);
}

sim::BoardWiring ConexionesPlaca::Placa() const {
    sim::BoardWiring w = sim::BoardWiring::defaults();
    w.lcdOn = lcd;
    const OpcionLcd& l = kLcd[Acotar<std::size(kLcd)>(conexionLcd)];
    w.lcd.rs = {l.control, l.rs};
    w.lcd.rw = {l.control, l.rs + 1};
    w.lcd.e = {l.control, l.rs + 2};
    w.lcd.fourBit = l.cuatroBits;
    for (int i = 0; i < 8; ++i)
        w.lcd.data[std::size_t(i)] = {l.datos, i};
    w.lcdSize = lcdGrande ? sim::Hd44780::Geometry{20, 4} : sim::Hd44780::Geometry{16, 2};
    w.keypadOn = teclado;
    const Port t = kTeclado[Acotar<std::size(kTeclado)>(conexionTeclado)].puerto;
    for (int i = 0; i < 4; ++i) {
        w.keypad.rows[std::size_t(i)] = {t, i};
        w.keypad.columns[std::size_t(i)] = {t, 4 + i};
    }
    w.eepromOn = memoria;
    return w;
}

sim::SevenSegment::Wiring ConexionesPlaca::Displays() const {
    const OpcionDisplays& d = kDisplays[Acotar<std::size(kDisplays)>(conexionDisplays)];
    sim::SevenSegment::Wiring w;
    for (int i = 0; i < 8; ++i)
        w.segments[std::size_t(i)] = {d.segmentos, i};
    for (int i = 0; i < 4; ++i) {
        w.digits[std::size_t(i)] = {d.digitos, d.primerDigito + i};
        // RA4 is open drain: the boards pull it up so that it can select a digit.
        if (w.digits[std::size_t(i)] == Pin{Port::A, 4}) w.digitPullUps |= std::uint8_t(1u << i);
    }
    return w;
}

std::vector<Pin> ConexionesPlaca::PatillasDisplays() const {
    if (!displays) return {};
    const sim::SevenSegment::Wiring w = Displays();
    std::vector<Pin> p(w.segments.begin(), w.segments.end());
    p.insert(p.end(), w.digits.begin(), w.digits.end());
    return p;
}

std::optional<QString> ConexionesPlaca::Conflicto() const {
    const sim::BoardWiring placa = Placa();
    if (auto c = placa.conflict()) return c;
    struct Pieza {
        const char* nombre;
        std::vector<Pin> patillas;
    };
    const Pieza otras[] = {
        {"del LCD", placa.lcdPins()},
        {"del teclado", placa.keypadPins()},
        {"de la memoria 24LC256", placa.eepromPins()},
    };
    for (const Pin& p : PatillasDisplays())
        for (const Pieza& otra : otras)
            for (const Pin& q : otra.patillas)
                if (p == q)
                    return QStringLiteral("La patilla %1 no puede ser a la vez %2 y de los "
                                          "displays de 7 segmentos.")
                        .arg(sim::pinName(p), QString::fromUtf8(otra.nombre));
    return std::nullopt;
}

std::vector<Pin> ConexionesPlaca::PatillasAnalizador() const {
    std::vector<Pin> p;
    for (int i = 0; i < sim::kPinCount; ++i)
        if ((patillasAnalizador >> i) & 1) p.push_back(sim::allPins()[std::size_t(i)]);
    return p;
}

QString ConexionesPlaca::ArchivoPredeterminado() {
    // Beside puertos.conf, named for the program: vireoctl's virtual board is wired as the
    // window's.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vireo/placa.conf");
}

void ConexionesPlaca::Leer(const QString& archivo) {
    const ConexionesPlaca d;
    const QSettings a(archivo, QSettings::IniFormat);
    lcd = a.value(QStringLiteral("lcd/conectado"), d.lcd).toBool();
    conexionLcd = Acotar<std::size(kLcd)>(a.value(QStringLiteral("lcd/conexion"), 0).toInt());
    lcdGrande = a.value(QStringLiteral("lcd/20x4"), d.lcdGrande).toBool();
    teclado = a.value(QStringLiteral("teclado/conectado"), d.teclado).toBool();
    conexionTeclado =
        Acotar<std::size(kTeclado)>(a.value(QStringLiteral("teclado/conexion"), 0).toInt());
    memoria = a.value(QStringLiteral("memoria/conectada"), d.memoria).toBool();
    displays = a.value(QStringLiteral("displays/conectados"), d.displays).toBool();
    conexionDisplays =
        Acotar<std::size(kDisplays)>(a.value(QStringLiteral("displays/conexion"), 0).toInt());
    canales = a.value(QStringLiteral("potenciometros/canales"), d.canales).toUInt() & 0xFF;
    patillasAnalizador =
        a.value(QStringLiteral("analizador/patillas"), QVariant::fromValue(d.patillasAnalizador))
            .toULongLong() &
        kTodasLasPatillas;
    // Recording nothing is no choice: the analyzer records every pin.
    if (!patillasAnalizador) patillasAnalizador = kTodasLasPatillas;
    // A file edited by hand into two parts on one pin: the parts as they come by default.
    if (Conflicto()) *this = d;
}

bool ConexionesPlaca::Guardar(const QString& archivo) const {
    QSettings a(archivo, QSettings::IniFormat);
    a.setValue(QStringLiteral("lcd/conectado"), lcd);
    a.setValue(QStringLiteral("lcd/conexion"), conexionLcd);
    a.setValue(QStringLiteral("lcd/20x4"), lcdGrande);
    a.setValue(QStringLiteral("teclado/conectado"), teclado);
    a.setValue(QStringLiteral("teclado/conexion"), conexionTeclado);
    a.setValue(QStringLiteral("memoria/conectada"), memoria);
    a.setValue(QStringLiteral("displays/conectados"), displays);
    a.setValue(QStringLiteral("displays/conexion"), conexionDisplays);
    a.setValue(QStringLiteral("potenciometros/canales"), canales);
    a.setValue(QStringLiteral("analizador/patillas"), QVariant::fromValue(patillasAnalizador));
    a.sync();
    return a.status() == QSettings::NoError;
}

} // namespace vireo
