#include "base/MapaRegistros.h"

namespace vireo {

namespace {

// Consecutive panel rows covering consecutive addresses: address = row + desplazamiento.
struct Tramo {
    int primeraFila;
    int ultimaFila;
    int desplazamiento;
};

constexpr Tramo kTramos[] = {
    {1, 32, -1},   {33, 47, 95},  {48, 51, 97},  {52, 53, 100}, {54, 55, 104}, {56, 60, 200},
    {61, 61, 201}, {62, 67, 204}, {68, 72, 316}, {73, 73, 317}, {74, 79, 320},
};

// Column 1 of the panel, one name per row; row 0 is the header.
// clang-format off
constexpr const char* kNombres[kFilasPanel] = {
    // header
    " SFR ",
    // bank 0, rows 1-32
    "Ind.Addr", "TMR0", "PCL", "STATUS", "FSR", "PORTA", "PORTB", "PORTC",
    "PORTD", "PORTE", "PCLATH", "INTCON", "PIR1", "PIR2", "TMR1L", "TMR1H",
    "T1CON", "TMR2", "T2CON", "SSPBUF", "SSPCON", "CCPR1L", "CCPR1H", "CCP1CON",
    "RCSTA", "TXREG", "RCREG", "CCPR2L", "CCPR2H", "CCP2CON", "ADRESH", "ADCON0",
    // bank 1, rows 33-55
    "Ind.Addr", "OPTION_REG", "PCL", "STATUS", "FSR", "TRISA", "TRISB", "TRISC",
    "TRISD", "TRISE", "PCLATH", "INTCON", "PIE1", "PIE2", "PCON", "SSPCON2",
    "PR2", "SSPADD", "SSPSTAT", "TXSTA", "SPBRG", "ADRESL", "ADCON1",
    // bank 2, rows 56-67
    "Ind.Addr", "TMR0", "PCL", "STATUS", "FSR", "PORTB", "PCLATH", "INTCON",
    "EEDATA", "EEADR", "EEDATH", "EEADRH",
    // bank 3, rows 68-79
    "Ind.Addr", "OPTION_REG", "PCL", "STATUS", "FSR", "TRISB", "PCLATH", "INTCON",
    "EECON1", "EECON2", "Reserved", "Reserved",
};
// clang-format on

} // namespace

int DireccionDeFila(int fila) {
    for (const Tramo& t : kTramos)
        if (fila >= t.primeraFila && fila <= t.ultimaFila) return fila + t.desplazamiento;
    return -1;
}

int FilaDeDireccion(int direccion) {
    for (const Tramo& t : kTramos) {
        const int fila = direccion - t.desplazamiento;
        if (fila >= t.primeraFila && fila <= t.ultimaFila) return fila;
    }
    return -1;
}

const char* NombreDeFila(int fila) {
    if (fila < 0 || fila >= kFilasPanel) return "";
    return kNombres[fila];
}

QString TextoDireccionFila(int fila) {
    if (fila == 0) return TextoCabecera(0);
    const int direccion = DireccionDeFila(fila);
    if (direccion < 0) return {};
    // Two digits in bank 0 and 1, three from 0x100 on.
    return TextoHex(unsigned(direccion), 2) + QStringLiteral(" h");
}

QString TextoCabecera(int columna) {
    switch (columna) {
    case 0:
        return QStringLiteral(" Dir ");
    case 1:
        return QStringLiteral(" SFR ");
    case 2:
        return QStringLiteral(" Valor  ");
    default:
        return {};
    }
}

QString DosDigitos(const QString& texto) {
    return texto.size() == 1 ? QLatin1Char('0') + texto : texto;
}

} // namespace vireo
